/*
 * Wraps a GtkTextView that holds one reference of its own. A handler on the buffer's insert-text
 * signal enforces the character limit by asking the view for its Room. An insertion that would
 * pass the limit is stopped, and only its leading characters are inserted again through the same
 * signal. That second insertion then fits and passes. Program text from SetText is cut the same
 * way as typing.
 */
#include "platform/ui/controls/text_view.h"

#include <gtk/gtk.h>

#include "platform/ui/thread_check.h"

namespace zephon::ui {
namespace {

// For example, with a limit of 10, 7 characters present and 5 pasted, room is 3. The emission is
// stopped and the first 3 characters are inserted. That re-entry reaches this handler with 3 ≤ 3
// and passes.
void OnTextViewInsert(GtkTextBuffer* buffer, GtkTextIter* where, gchar* text, gint length, gpointer data) {
    const int room = static_cast<TextView*>(data)->Room();
    if (room < 0) return;
    const glong characters = g_utf8_strlen(text, length);
    if (characters <= room) return;
    // Only what fits goes in: the cut text is inserted instead.
    g_signal_stop_emission_by_name(buffer, "insert-text");
    if (room == 0) return;
    // The offset counts UTF-8 characters, so the cut never splits a multi-byte character.
    const gchar* end = g_utf8_offset_to_pointer(text, room);
    gtk_text_buffer_insert(buffer, where, text, gint(end - text));
}

}  // namespace

TextView::TextView() {
    AssertMainThread();
    view_ = gtk_text_view_new();
    // Sinks the floating reference, so the view stays alive inside or outside any container until
    // the destructor's unref.
    g_object_ref_sink(view_);
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view_), GTK_WRAP_WORD_CHAR);
    gtk_widget_show(GTK_WIDGET(view_));
    g_signal_connect(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view_)), "insert-text", G_CALLBACK(OnTextViewInsert), this);
}

TextView::~TextView() {
    AssertMainThread();
    // Disconnects the insert handler before the unref, so no later insert-text on the buffer calls
    // back into this destroyed object.
    g_signal_handlers_disconnect_matched(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view_)), G_SIGNAL_MATCH_DATA, 0, 0,
                                         nullptr, nullptr, this);
    g_object_unref(view_);
}

std::unique_ptr<Widget> TextView::TakeWidget() { return std::make_unique<Widget>(view_); }

void TextView::SetText(const std::string& text) {
    AssertMainThread();
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view_));
    // Clears the buffer first; the new text then enters through insert-text, so text past the
    // limit is cut here too.
    gtk_text_buffer_set_text(buffer, "", 0);
    GtkTextIter start;
    gtk_text_buffer_get_start_iter(buffer, &start);
    gtk_text_buffer_insert(buffer, &start, text.c_str(), gint(text.size()));
}

std::string TextView::Text() const {
    AssertMainThread();
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view_));
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, TRUE);
    std::string result = text != nullptr ? text : "";
    g_free(text);
    return result;
}

void TextView::SetEditable(bool editable) {
    AssertMainThread();
    gtk_text_view_set_editable(GTK_TEXT_VIEW(view_), editable);
}

bool TextView::IsEditable() const { return gtk_text_view_get_editable(GTK_TEXT_VIEW(view_)); }

// Negative limits are stored as 0, which Room reads as no limit.
void TextView::SetMaxLength(int characters) { maxLength_ = characters > 0 ? characters : 0; }

void TextView::SetWrap(bool wrap) {
    AssertMainThread();
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view_), wrap ? GTK_WRAP_WORD_CHAR : GTK_WRAP_NONE);
}

// Returns -1 when there is no limit. Otherwise it never goes below 0, even when the text already
// exceeds a limit set later: a limit of 5 with 8 characters present gives 0.
int TextView::Room() const {
    if (maxLength_ <= 0) return -1;
    const int count = gtk_text_buffer_get_char_count(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view_)));
    return count >= maxLength_ ? 0 : maxLength_ - count;
}

void TextView::SetScrollBorder(Widget& scrollView, bool border) {
    AssertMainThread();
    if (!scrollView.IsScrollView()) return;
    // GTK_SHADOW_IN draws the bezel; GTK_SHADOW_NONE removes it.
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrollView.native()), border ? GTK_SHADOW_IN : GTK_SHADOW_NONE);
}

bool TextView::HasScrollBorder(const Widget& scrollView) {
    return scrollView.IsScrollView() &&
           gtk_scrolled_window_get_shadow_type(GTK_SCROLLED_WINDOW(scrollView.native())) != GTK_SHADOW_NONE;
}

}  // namespace zephon::ui
