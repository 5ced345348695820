#pragma once
// LCocoaScrollBarImpl: a stand-alone scroll bar over a GtkScrollbar that
// reports each move the user makes under keyCmdScrollBarChanged, once it has
// an id. Its minimum, maximum and thumb size are kept for the window; the
// position and the knob's size are the platform's own. Main thread only.

#include <cstdint>
#include <memory>

#include "mac/shell/native_view.h"

class LMacWindow;
namespace zephon::ui {
class RangeControl;
}

class LCocoaScrollBarImpl : public LNativeView {
public:
    // initWithRect:llibWindow: (points; the window may be null).
    LCocoaScrollBarImpl(const LNativeRect& frame, LMacWindow* window);
    ~LCocoaScrollBarImpl() override;

    // The id becomes the tag and the bar starts reporting.
    void setID(int id);
    LMacWindow* llibWindow() const { return pWindow; }
    void scrollBarChanged();

    int32_t minValue() const { return _minValue; }
    void setMinValue(int32_t value) { _minValue = value; }
    int32_t maxValue() const { return _maxValue; }
    void setMaxValue(int32_t value) { _maxValue = value; }
    int32_t thumbSize() const { return _thumbSize; }
    void setThumbSize(int32_t value) { _thumbSize = value; }

    // The platform scroller's position (0 to 1) and the knob's share of the
    // track (0 to 1).
    double doubleValue() const;
    void setDoubleValue(double value);
    double knobProportion() const;
    void setKnobProportion(double proportion);
    bool isVertical() const;
    // rectForPart: of the knob, in the bar's points (empty before layout).
    LNativeRect rectForPartKnob() const;

    void drawRect(zephon::ui::DrawContext& context, const LNativeRect& dirty) override;
    void frameDidChange() override;

    zephon::ui::RangeControl& platformRange() const { return *range_; }

protected:
    void drawRectDarkThemeWithContext(const RECT& rect, zephon::paint::GraphicsContext& context) override;
    void darkThemeChanged() override { setNeedsDisplay(true); }

private:
    LCocoaScrollBarImpl(const LNativeRect& frame, LMacWindow* window, std::unique_ptr<zephon::ui::RangeControl> range);

    std::unique_ptr<zephon::ui::RangeControl> range_;
    LMacWindow* pWindow;
    bool hasAction_ = false;
    int32_t _minValue = 0;
    int32_t _maxValue = 0;
    int32_t _thumbSize = 0;
};
