#pragma once
// The screens of the display in the Parts' global space, and the screen pixel
// space of the window layer: one space over all screens in device pixels,
// origin at the top-left corner of the primary screen, y growing downward;
// screens right of or below the primary continue at the primary's pixel
// width or height in their own scale.
//
// The conversions are plain arithmetic over a screen list, so they are
// tested over tables of monitor layouts; the live list comes from the
// display's monitors.

#include <vector>

#include "mac/shell/native_geometry.h"
#include "platform/ui/geometry.h"
#include "platform/ui/screens.h"

// The display's monitors as screens: the primary first, frames in the
// global space (bottom-left corner of the primary at 0, 0, y upward).
std::vector<LScreenInfo> LScreensFromMonitors(const std::vector<zephon::ui::Monitor>& monitors);

// Between the toolkit's root space (top-left, y downward) and the global
// space, given the primary monitor's root geometry.
LNativeRect LGlobalRectFromRoot(const zephon::ui::Rect& root, const zephon::ui::Rect& primary);
zephon::ui::Rect LRootRectFromGlobal(const LNativeRect& global, const zephon::ui::Rect& primary);

// A pixel rectangle to points: the screen that holds it, else the one that
// overlaps it most (the earlier on a tie), else the primary. *screen gets
// the chosen index, -1 without screens (then the rectangle is empty).
LNativeRect LConvertScreenRectPixelsToPoints(LScreenList screens, const LNativeRect& pixels, int* screen);

// Points to pixels in the given screen's scale; a negative screen takes the
// first screen that holds the rectangle's bottom-left corner, else the
// primary. Empty without screens.
LNativeRect LConvertScreenRectPointsToPixels(LScreenList screens, const LNativeRect& points, int screen);

// The live screens of the display (empty without one) and the root geometry
// of the primary monitor.
class LNativeScreens {
public:
    static std::vector<LScreenInfo> Current();
    static zephon::ui::Rect PrimaryRootGeometry();
    // The screen of the key window, else the primary; -1 without screens.
    static int MainScreenIndex();
    // The screen holding most of the global rectangle; -1 when none meets it.
    static int ScreenOfRect(LScreenList screens, const LNativeRect& global);
};
