#pragma once
// LCocoaSliderCellImpl: the cell of a track bar. It shows the value tip under
// the knob while the user drags, draws the tick marks as hairlines below the
// bar and, in the dark theme, draws the bar and the knob itself. Main thread
// only.

#include <memory>
#include <vector>

#include "mac/controls/sliders/slider_cell_dark.h"
#include "mac/shell/native_geometry.h"

class LCocoaTooltipImpl;
class LCocoaTrackBarImpl;

// One tick hairline, in the track bar's points.
struct LSliderTickLine {
    double x1, y1, x2, y2;
};
// The hairlines of `count` marks under (or, for a vertical bar, beside) the
// bar: mark i stands where the knob's middle stands at value i / (count - 1)
// of the range, 6 points off the bar and kTickLength long.
std::vector<LSliderTickLine> LSliderTickLines(const LNativeRect& bar, double knobLength, int count);

class LCocoaSliderCellImpl {
public:
    static constexpr double kTickLength = 4;

    // init: the value tip with an empty text and the bubble shape.
    explicit LCocoaSliderCellImpl(LCocoaTrackBarImpl* controlView);
    ~LCocoaSliderCellImpl();
    LCocoaSliderCellImpl(const LCocoaSliderCellImpl&) = delete;
    LCocoaSliderCellImpl& operator=(const LCocoaSliderCellImpl&) = delete;

    LCocoaTrackBarImpl* controlView() const { return controlView_; }
    bool isEnabled() const;

    void startTracking();
    // Tracking ends and the tip is hidden.
    void stopTracking();
    bool isTracking() const { return bTracking; }
    // While tracking: the tip shows the value (an integer) under the middle
    // of the knob's lower edge.
    void updatetooltip();
    LCocoaTooltipImpl& valueTip() const { return *sliderValueTooltip; }

    // The hairlines in a context of the track bar's points.
    void drawTickMarks(CGContext& ctx) const;

    LNativeRect knobBounds() const { return knobBounds_; }
    void setKnobBounds(const LNativeRect& bounds) { knobBounds_ = bounds; }

    // LCocoaSliderCellImpl(LDarkTheme): in the theme the knob stands 5
    // points lower than the platform's, and the bar and the knob are ours.
    LNativeRect knobRectFlipped(bool flipped) const;
    void drawBarInside(CGContext& ctx, const LNativeRect& rect, bool flipped) const;
    // Draws the knob into k and records k as the knob's bounds.
    void drawKnob(CGContext& ctx, const LNativeRect& k);
    void setGradientStartingColorEndingColor(LGuiColor first, LGuiColor second);
    void enableHueFilling(bool on) { filling_.hue = on; }
    const LSliderCellDarkFilling& filling() const { return filling_; }

private:
    LCocoaTrackBarImpl* controlView_;
    std::unique_ptr<LCocoaTooltipImpl> sliderValueTooltip;
    bool bTracking = false;
    LNativeRect knobBounds_{};
    LSliderCellDarkFilling filling_;
};
