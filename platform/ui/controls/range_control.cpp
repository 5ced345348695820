/*
 * Wraps a GtkScale or GtkScrollbar and maps two models onto its GtkAdjustment. Sliders use the
 * adjustment's lower and upper bounds directly. Scroll bars keep it at 0..1 with the page size
 * equal to the knob's share, and convert a 0..1 position to and from its value. Each programmatic
 * change sets settingValue_ around the GTK call, so the "value-changed" handler passes only the
 * user's changes on to onUserChange. A "draw" after-handler lets the owner paint over GTK's
 * drawing.
 */
#include "platform/ui/controls/range_control.h"

#include <algorithm>

#include <gtk/gtk.h>

#include "platform/ui/thread_check.h"
#include "platform/ui/widget.h"

namespace zephon::ui {

namespace {

GtkAdjustment* AdjustmentOf(void* range) { return gtk_range_get_adjustment(GTK_RANGE(range)); }

}  // namespace

RangeControl::RangeControl(Kind kind) : kind_(kind) {
    AssertMainThread();
    GtkWidget* widget = nullptr;
    if (kind == Kind::kSlider) {
        // A slider starts at 0..1 with a step of 0.01 and value 0.
        widget = gtk_scale_new_with_range(GTK_ORIENTATION_HORIZONTAL, 0, 1, 0.01);
        gtk_scale_set_draw_value(GTK_SCALE(widget), FALSE);
        gtk_range_set_value(GTK_RANGE(widget), 0);
    } else {
        // A scroll bar starts at 0..1, with step, page increment and page size all 0.1, so the
        // knob covers a tenth of the track.
        widget = gtk_scrollbar_new(GTK_ORIENTATION_HORIZONTAL, gtk_adjustment_new(0, 0, 1, 0.1, 0.1, 0.1));
    }
    range_ = g_object_ref_sink(widget);
    g_signal_connect(widget, "value-changed", G_CALLBACK(ValueChanged), this);
    // Connected after GTK's own drawing, so onDrawnOver paints on top of it.
    g_signal_connect_after(widget, "draw", G_CALLBACK(DrawnOver), this);
    gtk_widget_show(widget);
}

RangeControl::~RangeControl() {
    AssertMainThread();
    g_signal_handlers_disconnect_matched(range_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    g_object_unref(range_);
}

std::unique_ptr<Widget> RangeControl::MakeWidget() { return std::make_unique<Widget>(range_); }

void RangeControl::SetVertical(bool vertical) {
    AssertMainThread();
    gtk_orientable_set_orientation(GTK_ORIENTABLE(range_),
                                   vertical ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL);
}

bool RangeControl::IsVertical() const {
    AssertMainThread();
    return gtk_orientable_get_orientation(GTK_ORIENTABLE(range_)) == GTK_ORIENTATION_VERTICAL;
}

void RangeControl::SetRange(double minimum, double maximum) {
    AssertMainThread();
    // SetRange(5, 2) becomes 5..5.
    maximum = std::max(minimum, maximum);
    // gtk_range_set_range may clamp the current value and emit "value-changed"; the flag keeps
    // that from counting as a user change.
    settingValue_ = true;
    gtk_range_set_range(GTK_RANGE(range_), minimum, maximum);
    settingValue_ = false;
}

double RangeControl::Minimum() const { return gtk_adjustment_get_lower(AdjustmentOf(range_)); }

double RangeControl::Maximum() const {
    GtkAdjustment* a = AdjustmentOf(range_);
    // A GTK value reaches at most upper minus the page size. A slider's page size is 0, so this is
    // its upper bound; a scroll bar with a 0.25 knob gives 0.75.
    return gtk_adjustment_get_upper(a) - gtk_adjustment_get_page_size(a);
}

void RangeControl::SetValue(double value) {
    AssertMainThread();
    // NaN is ignored and the value stays as it was.
    if (value != value) return;  // NaN
    settingValue_ = true;
    gtk_range_set_value(GTK_RANGE(range_), std::clamp(value, Minimum(), Maximum()));
    settingValue_ = false;
}

double RangeControl::Value() const { return gtk_range_get_value(GTK_RANGE(range_)); }

void RangeControl::SetPosition(double position) {
    AssertMainThread();
    if (position != position) return;
    // span is the distance the knob can travel. With a 0.25 knob, position 1 sets value 0.75 and
    // position 0.5 sets 0.375.
    const double span = 1 - KnobProportion();
    settingValue_ = true;
    gtk_adjustment_set_value(AdjustmentOf(range_), std::clamp(position, 0.0, 1.0) * span);
    settingValue_ = false;
}

double RangeControl::Position() const {
    const double span = 1 - KnobProportion();
    // A knob filling the whole track leaves span 0, which is answered as position 0 instead of a
    // division by zero.
    return span > 0 ? std::clamp(gtk_adjustment_get_value(AdjustmentOf(range_)) / span, 0.0, 1.0) : 0.0;
}

void RangeControl::SetKnobProportion(double proportion) {
    AssertMainThread();
    if (proportion != proportion) return;
    // The position is read before reconfiguring, so the knob keeps its relative place. Position
    // 0.5 with a new proportion of 0.2 sets value 0.4.
    const double position = Position();
    proportion = std::clamp(proportion, 0.0, 1.0);
    GtkAdjustment* a = AdjustmentOf(range_);
    settingValue_ = true;
    // All fields are set in one call, so the value is clamped against the new page size, not the
    // old one.
    gtk_adjustment_configure(a, position * (1 - proportion), 0, 1, 0.1 * (1 - proportion), proportion, proportion);
    settingValue_ = false;
}

double RangeControl::KnobProportion() const { return gtk_adjustment_get_page_size(AdjustmentOf(range_)); }

Rect RangeControl::TrackRect() const {
    AssertMainThread();
    GdkRectangle r{0, 0, 0, 0};
    // Until the widget is realized, the rectangle stays all zero.
    if (gtk_widget_get_realized(GTK_WIDGET(range_))) gtk_range_get_range_rect(GTK_RANGE(range_), &r);
    return Rect{double(r.x), double(r.y), double(r.width), double(r.height)};
}

Rect RangeControl::KnobRect() const {
    AssertMainThread();
    if (!gtk_widget_get_realized(GTK_WIDGET(range_))) return Rect{};
    GdkRectangle track{0, 0, 0, 0};
    gtk_range_get_range_rect(GTK_RANGE(range_), &track);
    int start = 0, end = 0;
    // Start and end run along the range's orientation. For a vertical bar they give y and height;
    // for a horizontal one, x and width.
    gtk_range_get_slider_range(GTK_RANGE(range_), &start, &end);
    if (IsVertical()) return Rect{double(track.x), double(start), double(track.width), double(end - start)};
    return Rect{double(start), double(track.y), double(end - start), double(track.height)};
}

void RangeControl::ValueChanged(void*, void* self) {
    auto* control = static_cast<RangeControl*>(self);
    // The flag is true only during this class's own GTK calls, so a user's drag passes through to
    // onUserChange.
    if (!control->settingValue_ && control->onUserChange) control->onUserChange();
}

int RangeControl::DrawnOver(void* widget, void* cr, void* self) {
    auto* control = static_cast<RangeControl*>(self);
    if (!control->onDrawnOver) return FALSE;
    DrawContext context(static_cast<cairo_t*>(cr), widget);
    control->onDrawnOver(context);
    // Returning FALSE lets the draw signal go on to any other handlers.
    return FALSE;
}

}  // namespace zephon::ui
