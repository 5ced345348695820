#pragma once
// The dark look of a scroll bar, in backing pixels (y down): a grey track in
// a darker frame and, while the bar is enabled, a rounded light knob inset a
// quarter character across and a pixel along.

#include "library/foundation/rectangle.h"
#include "mac/paint/cg_types.h"

class LNativeView;

// The knob in backing pixels: the platform's knob in points, times the
// scale when that is above 1, truncated, then inset across by
// quarterUnit (0.25 character units in pixels) and along by 1. Vertical
// when the track is higher than wide.
RECT LDarkThemeScrollBarKnob(const RECT& track, const CGRect& knobPoints, double scale, float quarterUnit);

struct LScrollBarDarkLook {
    bool enabled = true;
    CGRect knob{};          // the platform's knob, in points
    double scale = 1;       // the window's backing scale
    float charWidthPixels = 8;
};
void LDarkThemeScrollBarDraw(CGContext& ctx, const RECT& rect, const LScrollBarDarkLook& look);
// The view's look (LCocoaScrollBarImpl); nothing when it lies in no valid
// window.
void LDarkThemeScrollBarDraw(CGContext* ctx, LNativeView* view, const RECT& rect);
// The scroll bars of scroll-view hosts in the dark theme are drawn with
// this look from now on (LSetScrollHostScrollerDraw).
void LDarkThemeScrollHostInstall();
