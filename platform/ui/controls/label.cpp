/*
 * Creates word-wrapping labels, bare or, when clickable, inside an event box without a window of
 * its own, and acts on either form: LabelOf finds the GtkLabel, and each setter here does nothing
 * and each getter gives a default when there is none. Colour, line spacing and link style reach
 * the label as Pango attributes through ControlFont, each replacing the earlier attribute of its
 * kind.
 */
#include "platform/ui/controls/label.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/controls/control_font.h"
#include "platform/ui/thread_check.h"

namespace zephon::ui {

std::unique_ptr<Widget> Label::Create(bool clickable) {
    AssertMainThread();
    GtkWidget* label = gtk_label_new("");
    // Top left, wrapping at words like a static text field, never asking for
    // more room than its frame.
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_label_set_yalign(GTK_LABEL(label), 0);
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
    gtk_label_set_width_chars(GTK_LABEL(label), 0);
    gtk_widget_show(label);
    if (!clickable) return std::make_unique<Widget>(label);
    GtkWidget* box = gtk_event_box_new();
    // Without a window of its own the box paints nothing and the label shows through, while the
    // box still receives events.
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(box), FALSE);
    gtk_container_add(GTK_CONTAINER(box), label);
    gtk_widget_show(box);
    return std::make_unique<Widget>(box);
}

void* Label::LabelOf(const Widget& widget) {
    AssertMainThread();
    GtkWidget* native = GTK_WIDGET(widget.native());
    if (GTK_IS_LABEL(native)) return native;
    if (GTK_IS_EVENT_BOX(native)) {
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(native));
        // An event box whose child is not a label counts as having no label.
        if (child != nullptr && GTK_IS_LABEL(child)) return child;
    }
    return nullptr;
}

void Label::SetText(Widget& widget, const std::string& text) {
    AssertMainThread();
    if (void* label = LabelOf(widget)) gtk_label_set_text(GTK_LABEL(label), text.c_str());
}

std::string Label::Text(const Widget& widget) {
    AssertMainThread();
    void* label = LabelOf(widget);
    return label != nullptr ? std::string(gtk_label_get_text(GTK_LABEL(label))) : std::string();
}

void Label::SetAlignment(Widget& widget, Align align) {
    AssertMainThread();
    void* label = LabelOf(widget);
    if (label == nullptr) return;
    // Left gives 0, centre 0.5 and right 1; the justification does the same for the lines of
    // wrapped text.
    const float x = align == Align::kLeft ? 0.0f : align == Align::kCenter ? 0.5f : 1.0f;
    const GtkJustification justify = align == Align::kLeft     ? GTK_JUSTIFY_LEFT
                                     : align == Align::kCenter ? GTK_JUSTIFY_CENTER
                                                               : GTK_JUSTIFY_RIGHT;
    gtk_label_set_xalign(GTK_LABEL(label), x);
    gtk_label_set_justify(GTK_LABEL(label), justify);
}

Label::Align Label::Alignment(const Widget& widget) {
    AssertMainThread();
    void* label = LabelOf(widget);
    if (label == nullptr) return Align::kLeft;
    const float x = gtk_label_get_xalign(GTK_LABEL(label));
    // Reads back the nearest of the three: an xalign of 0.3 is centre, 0.2 left, 0.8 right.
    return x < 0.25f ? Align::kLeft : x < 0.75f ? Align::kCenter : Align::kRight;
}

void Label::SetEllipsis(Widget& widget, Ellipsis ellipsis) {
    AssertMainThread();
    void* label = LabelOf(widget);
    if (label == nullptr) return;
    const PangoEllipsizeMode mode = ellipsis == Ellipsis::kMiddle ? PANGO_ELLIPSIZE_MIDDLE
                                    : ellipsis == Ellipsis::kEnd  ? PANGO_ELLIPSIZE_END
                                                                  : PANGO_ELLIPSIZE_NONE;
    gtk_label_set_ellipsize(GTK_LABEL(label), mode);
    // A shortened text stays on one line.
    gtk_label_set_line_wrap(GTK_LABEL(label), mode == PANGO_ELLIPSIZE_NONE);
    gtk_label_set_single_line_mode(GTK_LABEL(label), mode != PANGO_ELLIPSIZE_NONE);
}

Label::Ellipsis Label::GetEllipsis(const Widget& widget) {
    AssertMainThread();
    void* label = LabelOf(widget);
    if (label == nullptr) return Ellipsis::kNone;
    switch (gtk_label_get_ellipsize(GTK_LABEL(label))) {
        case PANGO_ELLIPSIZE_MIDDLE: return Ellipsis::kMiddle;
        case PANGO_ELLIPSIZE_END: return Ellipsis::kEnd;
        // Any other mode, such as a start ellipsis set elsewhere, reads as none.
        default: return Ellipsis::kNone;
    }
}

void Label::SetTextColor(Widget& widget, int red, int green, int blue) {
    AssertMainThread();
    void* label = LabelOf(widget);
    if (label == nullptr) return;
    // A negative red removes the colour, so the label goes back to its style's text colour.
    if (red < 0) {
        ControlFont::RemoveAttribute(label, PANGO_ATTR_FOREGROUND);
        return;
    }
    // Times 257 maps 0 to 255 onto Pango's 0 to 65535: 255 gives 65535, 128 gives 32896.
    auto channel = [](int c) { return guint16(std::clamp(c, 0, 255) * 257); };
    ControlFont::ChangeAttribute(label, pango_attr_foreground_new(channel(red), channel(green), channel(blue)));
}

void Label::SetLineSpacing(Widget& widget, double fontPoints, double spacing) {
    AssertMainThread();
    void* label = LabelOf(widget);
    if (label == nullptr) return;
    // An absolute line height in Pango units: a 12-point font with 3 points of spacing gives 15 x
    // 1024 = 15360.
    const int height = int(std::lround((fontPoints + spacing) * PANGO_SCALE));
    ControlFont::ChangeAttribute(label, pango_attr_line_height_new_absolute(height));
}

void Label::SetLinkStyle(Widget& widget) {
    AssertMainThread();
    void* label = LabelOf(widget);
    if (label == nullptr) return;
    // Underline and colour are separate attributes, each replacing an earlier one of its kind, so
    // a later SetTextColor changes this colour.
    ControlFont::ChangeAttribute(label, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    // A blue that reads on the dark grey and on white.
    ControlFont::ChangeAttribute(label, pango_attr_foreground_new(80 * 257, 150 * 257, 240 * 257));
}

}  // namespace zephon::ui
