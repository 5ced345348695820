/*
 * Computes the tick-mark hairlines and drives a track bar's cell: the value tip shown during a
 * drag, the ticks drawn over the platform slider, and the dark-theme bar and knob. startTracking
 * and stopTracking bracket a drag, and updatetooltip does nothing outside them. drawKnob and
 * updatetooltip both store a knob rectangle in knobBounds_, and the tip is then placed against it.
 */
#include "mac/controls/sliders/cocoa_slider_cell_impl.h"

#include <cstdio>

#include "mac/controls/dark_theme/dark_theme_images.h"
#include "mac/controls/sliders/cocoa_track_bar_impl.h"
#include "mac/controls/tips/cocoa_tooltip_impl.h"
#include "platform/ui/controls/tip_panel.h"
#include "platform/ui/thread_check.h"

namespace {

constexpr double kTickGap = 6;

CGRect CGRectOf(const LNativeRect& r) {
    return zephon::paint::MakeRect(r.origin.x, r.origin.y, r.size.width, r.size.height);
}

}  // namespace

std::vector<LSliderTickLine> LSliderTickLines(const LNativeRect& bar, double knobLength, int count) {
    std::vector<LSliderTickLine> lines;
    if (count <= 0) return lines;
    const bool vertical = bar.size.height > bar.size.width;
    // Marks begin half a knob in, so the first and last line up with the knob's centre at either
    // end. For example, x 0, width 100, knob 10 and count 3 give start 5, travel 90 and marks at
    // 5, 50 and 95.
    const double start = (vertical ? bar.origin.y : bar.origin.x) + knobLength / 2;
    const double travel = (vertical ? bar.size.height : bar.size.width) - knobLength;
    for (int i = 0; i < count; ++i) {
        // One mark stands in the middle.
        const double at = start + (count == 1 ? travel / 2 : travel * i / (count - 1));
        if (vertical) {
            const double x = bar.origin.x + bar.size.width + kTickGap;
            lines.push_back({x, at, x + LCocoaSliderCellImpl::kTickLength, at});
        } else {
            // Horizontal marks hang below the bar, starting 6 points past its lower edge and
            // running 4 points down.
            const double y = bar.origin.y + bar.size.height + kTickGap;
            lines.push_back({at, y, at, y + LCocoaSliderCellImpl::kTickLength});
        }
    }
    return lines;
}

LCocoaSliderCellImpl::LCocoaSliderCellImpl(LCocoaTrackBarImpl* controlView)
    : controlView_(controlView), sliderValueTooltip(std::make_unique<LCocoaTooltipImpl>("", true)) {}

LCocoaSliderCellImpl::~LCocoaSliderCellImpl() { zephon::ui::AssertMainThread(); }

bool LCocoaSliderCellImpl::isEnabled() const { return controlView_->isEnabled(); }

void LCocoaSliderCellImpl::startTracking() { bTracking = true; }

void LCocoaSliderCellImpl::stopTracking() {
    bTracking = false;
    sliderValueTooltip->hide();
}

void LCocoaSliderCellImpl::updatetooltip() {
    zephon::ui::AssertMainThread();
    // Outside a drag the tip stays as stopTracking left it.
    if (!bTracking) return;
    LCocoaTooltipImpl& tip = *sliderValueTooltip;
    // The tip is hidden and re-parented on every update, so it follows the control's current
    // window.
    tip.hide();
    tip.setParentWindow(controlView_->window());
    char text[32];
    // The value is truncated to a long before formatting, so 42.9 shows as 42 and -3.7 as -3.
    std::snprintf(text, sizeof text, "%ld", long(controlView_->doubleValue()));
    tip.setText(text);
    // The knob where it is drawn now.
    setKnobBounds(controlView_->isDarkThemeEnabled() ? knobRectFlipped(true) : controlView_->platformKnobRect());
    zephon::ui::Point origin;
    // If there is no root origin, the tip stays hidden.
    if (!controlView_->rootOrigin(origin)) return;
    const double x = origin.x + knobBounds_.origin.x + knobBounds_.size.width / 2;
    const double y = origin.y + knobBounds_.origin.y + knobBounds_.size.height;
    // Example: a root origin of (100, 50) and a knob at x 20, width 10, y 0, height 20 give the
    // anchor (125, 70). A tip 40 wide then moves to (105, 70), centred under the knob.
    tip.platformPanel().MoveTo(zephon::ui::Point{x - tip.platformPanel().Width() / 2, y});
    tip.show();
}

void LCocoaSliderCellImpl::drawTickMarks(CGContext& ctx) const {
    const LNativeRect bar = controlView_->platformBarRect();
    const LNativeRect knob = controlView_->platformKnobRect();
    const bool vertical = bar.size.height > bar.size.width;
    const double knobLength = vertical ? knob.size.height : knob.size.width;
    for (const LSliderTickLine& line : LSliderTickLines(bar, knobLength, controlView_->numberOfTickMarks())) {
        ctx.SaveGState();
        // Width 0 and antialiasing off are set for each line, and the save and restore around them
        // keep these settings out of later drawing.
        ctx.SetLineWidth(0);
        ctx.SetShouldAntialias(false);
        ctx.SetRGBStrokeColor(64 / 255.0, 64 / 255.0, 64 / 255.0, 1.0);
        ctx.BeginPath();
        ctx.MoveToPoint(line.x1, line.y1);
        ctx.AddLineToPoint(line.x2, line.y2);
        ctx.StrokePath();
        ctx.RestoreGState();
    }
}

// The flipped argument is ignored. Outside the dark theme the platform's rectangle comes back
// unchanged.
LNativeRect LCocoaSliderCellImpl::knobRectFlipped(bool) const {
    const LNativeRect platform = controlView_->platformKnobRect();
    if (!controlView_->isDarkThemeEnabled()) return platform;
    const CGRect k = LSliderCellDarkKnobPlace(CGRectOf(platform));
    return LMakeRect(k.origin.x, k.origin.y, k.size.width, k.size.height);
}

void LCocoaSliderCellImpl::drawBarInside(CGContext& ctx, const LNativeRect& rect, bool) const {
    LSliderCellDarkDrawBar(ctx, CGRectOf(rect), filling_, isEnabled());
}

void LCocoaSliderCellImpl::drawKnob(CGContext& ctx, const LNativeRect& k) {
    // Without the image the bar keeps the platform's knob, which GTK draws.
    if (controlView_->isDarkThemeEnabled())
        LSliderCellDarkDrawKnob(ctx, CGRectOf(k), LDarkThemeSharedImage(kDarkThemeImageSlider), isEnabled());
    // The rectangle is recorded even when nothing was drawn, so knobBounds follows the last
    // rectangle passed in.
    setKnobBounds(k);
}

void LCocoaSliderCellImpl::setGradientStartingColorEndingColor(LGuiColor first, LGuiColor second) {
    filling_.first = first;
    filling_.second = second;
}
