#pragma once
// The dark drawing of the views that keep no painter: the group box's frame
// and title, and the separator line. Each by-view form finds the view's
// window and its measures, then draws with the by-measure form, which needs
// no window. Rectangles in backing pixels, y down.

#include "library/foundation/rectangle.h"
#include "mac/paint/cg_types.h"

class LGuiFont;
class LNativeView;

struct LDarkGroupGeometry {
    RECT outer;  // grey 100, below the title
    RECT inner;  // grey 32, one pixel inside
    RECT title;
};
// titleHeight is the title's measured height: the frame starts one pixel
// below it; the title box is that high, inset by titleInset from the left.
LDarkGroupGeometry LDarkThemeGroupLayout(const RECT& rect, int titleHeight, int titleInset);

// The frame (corners of the radius), the shadowed title in grey 205 and,
// when disabled, the veil over the whole rectangle.
void LDarkThemeGroupPaint(CGContext& ctx, const RECT& rect, const char* title, const LGuiFont& font, int radius,
                          int titleInset, bool enabled);
// Nothing without a valid window; radius 0.5 and inset 1 character unit of
// the view's window, the view's font.
void LDarkThemeGroupDraw(CGContext* ctx, LNativeView* view, const RECT& rect, const char* title);

// A grey 32 line along the top and a grey 100 line two pixels below it, and
// the veil over the rectangle when veiled.
void LDarkThemeHLinePaint(CGContext& ctx, const RECT& rect, bool veiled);
// Veiled only when the view has a valid window and is disabled.
void LDarkThemeHLineDraw(CGContext* ctx, LNativeView* view, const RECT& rect);
