#pragma once
// The units a painted toolbar measures in: the window's character cell in
// pixels and its backing scale. Kept as a value so that layouts are plain
// functions of it; all zero while the toolbar has no window.

#include "mac/shell/window_units.h"

class LMacWindow;

struct LToolBarUnits {
    float charWidth = 0;
    float charHeight = 0;
    double scale = 1.0;

    // Character units in pixels, as the window maps them.
    int X(float units) const { return LPixelsFromCharacterUnits(units, charWidth); }
    int Y(float units) const { return LPixelsFromCharacterUnits(units, charHeight); }
    // Points in pixels, truncated.
    int Points(int points) const { return LPixelsFromPointsTruncated(points, scale); }
    int DialogUnits(int units) const { return LPixelsFromDialogUnits(units, scale); }
    bool IsSet() const { return charWidth > 0 && charHeight > 0; }

    // The window's units; zero for no window.
    static LToolBarUnits Of(const LMacWindow* window);
};
