/*
 * Wraps an etched GtkFrame whose label widget carries the title: SetTitle stores the text, then
 * removes the label for an empty title or sets bold markup on the current or a new label, and
 * ShowsTitle reports whether a label is set.
 */
#include "platform/ui/controls/group_box.h"

#include <gtk/gtk.h>

#include "platform/ui/thread_check.h"

namespace zephon::ui {

GroupBox::GroupBox() {
    AssertMainThread();
    GtkWidget* frame = gtk_frame_new(nullptr);
    g_object_ref_sink(frame);
    gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_ETCHED_IN);
    gtk_widget_show(frame);
    frame_ = frame;
    widget_ = std::make_unique<Widget>(frame);
}

GroupBox::~GroupBox() {
    AssertMainThread();
    g_object_unref(frame_);
}

// The widget moves out, so a second call returns null.
std::unique_ptr<Widget> GroupBox::TakeWidget() { return std::move(widget_); }

void GroupBox::SetTitle(const std::string& title) {
    AssertMainThread();
    title_ = title;
    GtkFrame* frame = GTK_FRAME(frame_);
    if (title.empty()) {
        // With no label widget the frame draws no title, and ShowsTitle answers false.
        gtk_frame_set_label_widget(frame, nullptr);
        return;
    }
    GtkWidget* label = gtk_frame_get_label_widget(frame);
    // A label set earlier is reused; only its markup changes.
    if (label == nullptr || !GTK_IS_LABEL(label)) {
        label = gtk_label_new(nullptr);
        gtk_widget_show(label);
        gtk_frame_set_label_widget(frame, label);
    }
    // The title is bold, in the small size of the system's labels.
    char* markup = g_markup_printf_escaped("<small><b>%s</b></small>", title.c_str());
    // The title was escaped into the markup, so characters such as < or & show as written.
    gtk_label_set_markup(GTK_LABEL(label), markup);
    g_free(markup);
}

bool GroupBox::ShowsTitle() const { return gtk_frame_get_label_widget(GTK_FRAME(frame_)) != nullptr; }

}  // namespace zephon::ui
