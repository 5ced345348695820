#pragma once
// A value control over a GtkRange: a slider (GtkScale, no value text) or a
// scroll bar (GtkScrollbar). The owner hears the changes the user makes and
// may draw over what GTK drew. Main thread only.

#include <functional>
#include <memory>

#include "platform/ui/draw_context.h"
#include "platform/ui/geometry.h"

namespace zephon::ui {

class Widget;

class RangeControl {
public:
    enum class Kind { kSlider, kScrollBar };

    explicit RangeControl(Kind kind);
    ~RangeControl();
    RangeControl(const RangeControl&) = delete;
    RangeControl& operator=(const RangeControl&) = delete;

    std::unique_ptr<Widget> MakeWidget();
    void* native() const { return range_; }
    Kind kind() const { return kind_; }

    void SetVertical(bool vertical);
    bool IsVertical() const;

    // Sliders: the values from minimum to maximum; a maximum below the
    // minimum is taken as the minimum. The value is kept within them.
    void SetRange(double minimum, double maximum);
    double Minimum() const;
    double Maximum() const;
    void SetValue(double value);
    double Value() const;

    // Scroll bars: the position from 0 (start) to 1 (end) whatever the
    // knob's size, and the knob's share of the track, 0 to 1.
    void SetPosition(double position);
    double Position() const;
    void SetKnobProportion(double proportion);
    double KnobProportion() const;

    // Where GTK lays the track and the knob out, in the widget's points;
    // empty before the widget is laid out.
    Rect TrackRect() const;
    Rect KnobRect() const;

    // A change the user made (not SetValue or SetPosition).
    std::function<void()> onUserChange;
    // After GTK drew the widget, to draw over it.
    std::function<void(DrawContext&)> onDrawnOver;

private:
    static void ValueChanged(void* range, void* self);
    static int DrawnOver(void* widget, void* cr, void* self);

    void* range_ = nullptr;  // GtkRange*, one reference held
    Kind kind_;
    bool settingValue_ = false;
};

}  // namespace zephon::ui
