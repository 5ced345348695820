#pragma once
// LCocoaTrackBarImpl: a slider (track bar) over a GtkScale. It reports, under
// its per-event command keys only, when the user presses it, each change of
// value while it is dragged, and the release; it can show its value in a tip
// while dragged. It draws its tick marks itself and, in the dark theme, the
// bar and the knob too (through its cell). Main thread only.

#include <memory>

#include "mac/controls/sliders/cocoa_slider_cell_impl.h"
#include "mac/shell/native_view.h"
#include "platform/runloop/timer.h"

class LMacWindow;
namespace zephon::ui {
class RangeControl;
}

class LCocoaTrackBarImpl : public LNativeView {
public:
    static constexpr int kDefaultTickMarks = 10;

    // initWithRect:llibWindow: (points; the window may be null: such a bar
    // sends nothing and shows no tip).
    LCocoaTrackBarImpl(const LNativeRect& frame, LMacWindow* window);
    ~LCocoaTrackBarImpl() override;

    void setID(int id) { setTag(id); }
    LMacWindow* llibWindow() const { return pWindow; }
    LCocoaSliderCellImpl& cell() const { return *cell_; }

    double minValue() const;
    void setMinValue(double value);
    double maxValue() const;
    void setMaxValue(double value);
    double doubleValue() const;
    void setDoubleValue(double value);
    int intValue() const { return int(doubleValue()); }
    int numberOfTickMarks() const { return tickMarks_; }
    void setNumberOfTickMarks(int count);
    bool showToolTip() const { return showToolTip_; }
    void setShowToolTip(bool show) { showToolTip_ = show; }
    bool isVertical() const;

    // The action: the tip follows the value, then the change is reported.
    void trackBarChanged();
    // The platform's knob, in the bar's points (empty before layout).
    LNativeRect platformKnobRect() const;
    // The platform's bar (track), in the bar's points.
    LNativeRect platformBarRect() const;

    bool mouseDown(const LNativeEvent& event) override;
    bool mouseUp(const LNativeEvent& event) override;
    void drawRect(zephon::ui::DrawContext& context, const LNativeRect& dirty) override;
    void frameDidChange() override;

    // LCocoaTrackBarImpl(LDarkTheme).
    void setGradientStartingColorEndingColor(LGuiColor first, LGuiColor second);
    void enableHueFilling(bool on);

    zephon::ui::RangeControl& platformRange() const { return *range_; }

protected:
    // On: no tick marks and the knob image loaded; off: 10 tick marks.
    void enableDarkThemeForView(bool on) override;

private:
    LCocoaTrackBarImpl(const LNativeRect& frame, LMacWindow* window, std::unique_ptr<zephon::ui::RangeControl> range);
    // The end of a drag is reported once GTK has handled the release.
    void finishTracking();

    std::unique_ptr<zephon::ui::RangeControl> range_;
    std::unique_ptr<LCocoaSliderCellImpl> cell_;
    LMacWindow* pWindow;
    zephon::runloop::Timer release_;
    int tickMarks_ = kDefaultTickMarks;
    bool showToolTip_ = false;
    bool pressed_ = false;
};
