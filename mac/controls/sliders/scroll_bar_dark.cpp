/*
 * Draws scroll bars in the dark theme as a grey track in a darker frame, plus a rounded lighter
 * knob while the bar is enabled. Both the view entry point and the scroll-host callback fill an
 * LScrollBarDarkLook from the owning window (enabled state, backing scale, character width in
 * pixels) and hand it to one drawing routine. That routine turns the platform's knob, given in
 * points, into backing pixels through LDarkThemeScrollBarKnob. LDarkThemeScrollHostInstall
 * registers the host callback so that scroll-view hosts draw through the same routine.
 */
#include "mac/controls/sliders/scroll_bar_dark.h"

#include "mac/controls/dark_theme/dark_theme_draw.h"
#include "mac/controls/sliders/cocoa_scroll_bar_impl.h"
#include "mac/shell/custom_cocoa_scroll_view.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/window.h"

RECT LDarkThemeScrollBarKnob(const RECT& track, const CGRect& knobPoints, double scale, float quarterUnit) {
    CGRect k = knobPoints;
    // A scale of 1 or below leaves the points as pixels. At scale 2, a knob at x 3 with width 10
    // becomes x 6 with width 20.
    if (scale > 1) {
        k.origin.x *= scale;
        k.origin.y *= scale;
        k.size.width *= scale;
        k.size.height *= scale;
    }
    // Scaling comes first and the int32_t casts truncate afterwards, so fractional pixels are
    // dropped at both edges.
    RECT knob{int32_t(k.origin.x), int32_t(k.origin.y), int32_t(k.origin.x + k.size.width),
              int32_t(k.origin.y + k.size.height)};
    // The inset across is the quarter unit truncated: a character width of 7 pixels gives 1.75, so
    // the inset is 1.
    const int a = int(quarterUnit);
    // A square track counts as horizontal, because the height must be strictly greater than the
    // width.
    const bool vertical = (track.bottom - track.top) > (track.right - track.left);
    if (vertical) {
        knob.left += a;
        knob.right -= a;
        knob.top += 1;
        knob.bottom -= 1;
    } else {
        knob.top += a;
        knob.bottom -= a;
        knob.left += 1;
        knob.right -= 1;
    }
    return knob;
}

void LDarkThemeScrollBarDraw(CGContext& ctx, const RECT& rect, const LScrollBarDarkLook& look) {
    LDarkThemeFill(ctx, rect, LGuiColorAlpha(64, 64, 64, 255));
    LDarkThemeDrawFrame(ctx, rect, LGuiColor(32, 32, 32));
    // A disabled bar shows only the track and frame, with no knob.
    if (!look.enabled) return;
    // The same quarter character is the corner radius as a float and, truncated, the inset across.
    const float a = 0.25f * look.charWidthPixels;
    const RECT knob = LDarkThemeScrollBarKnob(rect, look.knob, look.scale, a);
    LDarkThemeFillRounded(ctx, knob, LGuiColorAlpha(100, 100, 100, 255), a);
    LDarkThemeDrawFrameRounded(ctx, knob, LGuiColor(48, 48, 48), a);
}

void LDarkThemeScrollBarDraw(CGContext* ctx, LNativeView* view, const RECT& rect) {
    if (ctx == nullptr || view == nullptr) return;
    LMacWindow* window = LMacWindow::GetControlParent(view);
    if (window == nullptr || !window->IsWindowValid()) return;
    LScrollBarDarkLook look;
    look.enabled = view->isEnabled();
    look.scale = window->GetBackingScaleFactor();
    look.charWidthPixels = window->GetCharWidthPixels();
    // Only a LCocoaScrollBarImpl supplies a knob; any other view keeps the zero knob from the
    // default look.
    if (auto* bar = dynamic_cast<LCocoaScrollBarImpl*>(view)) {
        const LNativeRect k = bar->rectForPartKnob();
        look.knob = zephon::paint::MakeRect(k.origin.x, k.origin.y, k.size.width, k.size.height);
    }
    LDarkThemeScrollBarDraw(*ctx, rect, look);
}

namespace {

bool ScrollHostScrollerDraw(CGContext& ctx, LNativeView* host, const RECT& rect, const LNativeRect& knob,
                            bool enabled) {
    LMacWindow* window = LMacWindow::GetControlParent(host);
    // Nothing is drawn when the host lies in no valid window, and false is returned.
    if (window == nullptr || !window->IsWindowValid()) return false;
    LScrollBarDarkLook look;
    // The knob shows only when both the caller's flag and the host view are enabled.
    look.enabled = enabled && host->isEnabled();
    look.knob = zephon::paint::MakeRect(knob.origin.x, knob.origin.y, knob.size.width, knob.size.height);
    look.scale = window->GetBackingScaleFactor();
    look.charWidthPixels = window->GetCharWidthPixels();
    LDarkThemeScrollBarDraw(ctx, rect, look);
    return true;
}

}  // namespace

void LDarkThemeScrollHostInstall() { LSetScrollHostScrollerDraw(ScrollHostScrollerDraw); }
