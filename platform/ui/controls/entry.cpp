#include "platform/ui/controls/entry.h"

#include <gtk/gtk.h>

#include "platform/ui/thread_check.h"

namespace zephon::ui {
namespace {

void OnEntryInsert(GtkEditable*, gchar*, gint, gint*, gpointer data) { static_cast<Entry*>(data)->NoteUserEdit(); }

void OnEntryDelete(GtkEditable*, gint, gint, gpointer data) { static_cast<Entry*>(data)->NoteUserEdit(); }

void OnEntryChanged(GtkEditable*, gpointer data) { static_cast<Entry*>(data)->HandleChanged(); }

gboolean OnEntryEditDone(gpointer data) {
    static_cast<Entry*>(data)->CheckEdit();
    return G_SOURCE_REMOVE;
}

void OnEntryPaste(GtkEntry* entry, gpointer data) {
    if (static_cast<Entry*>(data)->HandlePaste()) g_signal_stop_emission_by_name(entry, "paste-clipboard");
}

}  // namespace

Entry::Entry() {
    AssertMainThread();
    entry_ = gtk_entry_new();
    g_object_ref_sink(entry_);
    gtk_entry_set_activates_default(GTK_ENTRY(entry_), TRUE);
    gtk_widget_show(GTK_WIDGET(entry_));
    g_signal_connect(entry_, "insert-text", G_CALLBACK(OnEntryInsert), this);
    g_signal_connect(entry_, "delete-text", G_CALLBACK(OnEntryDelete), this);
    g_signal_connect(entry_, "changed", G_CALLBACK(OnEntryChanged), this);
    g_signal_connect(entry_, "paste-clipboard", G_CALLBACK(OnEntryPaste), this);
}

Entry::~Entry() {
    AssertMainThread();
    if (checkPending_ != 0) g_source_remove(checkPending_);
    g_signal_handlers_disconnect_matched(entry_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    g_object_unref(entry_);
}

std::unique_ptr<Widget> Entry::TakeWidget() { return std::make_unique<Widget>(entry_); }

void Entry::SetText(const std::string& text) {
    AssertMainThread();
    ++silent_;
    gtk_entry_set_text(GTK_ENTRY(entry_), text.c_str());
    --silent_;
}

std::string Entry::Text() const {
    AssertMainThread();
    return gtk_entry_get_text(GTK_ENTRY(entry_));
}

void Entry::SetPassword(bool password) {
    AssertMainThread();
    gtk_entry_set_visibility(GTK_ENTRY(entry_), !password);
    gtk_entry_set_input_purpose(GTK_ENTRY(entry_), password ? GTK_INPUT_PURPOSE_PASSWORD : GTK_INPUT_PURPOSE_FREE_FORM);
}

bool Entry::IsPassword() const { return !gtk_entry_get_visibility(GTK_ENTRY(entry_)); }

void Entry::SetAlignment(int alignment) {
    AssertMainThread();
    gtk_entry_set_alignment(GTK_ENTRY(entry_), alignment == 1 ? 0.5f : alignment == 2 ? 1.0f : 0.0f);
}

void Entry::SetEditable(bool editable) {
    AssertMainThread();
    gtk_editable_set_editable(GTK_EDITABLE(entry_), editable);
}

bool Entry::IsEditable() const { return gtk_editable_get_editable(GTK_EDITABLE(entry_)); }

void Entry::SetPrompt(const std::string& prompt) {
    AssertMainThread();
    gtk_entry_set_placeholder_text(GTK_ENTRY(entry_), prompt.c_str());
    gtk_widget_queue_draw(GTK_WIDGET(entry_));
}

std::string Entry::Prompt() const {
    const char* prompt = gtk_entry_get_placeholder_text(GTK_ENTRY(entry_));
    return prompt != nullptr ? prompt : "";
}

void Entry::SelectRange(int start, int length) {
    AssertMainThread();
    gtk_editable_select_region(GTK_EDITABLE(entry_), start, start + length);
}

void Entry::SelectedRange(int& start, int& length) const {
    gint from = 0, to = 0;
    if (!gtk_editable_get_selection_bounds(GTK_EDITABLE(entry_), &from, &to)) {
        from = to = gtk_editable_get_position(GTK_EDITABLE(entry_));
    }
    start = from;
    length = to - from;
}

void Entry::Paste() {
    AssertMainThread();
    g_signal_emit_by_name(entry_, "paste-clipboard");
}

bool Entry::PerformAction(const char* action) {
    AssertMainThread();
    const std::string name = action != nullptr ? action : "";
    if (name == "cut") {
        g_signal_emit_by_name(entry_, "cut-clipboard");
    } else if (name == "copy") {
        g_signal_emit_by_name(entry_, "copy-clipboard");
    } else if (name == "selectAll") {
        gtk_editable_select_region(GTK_EDITABLE(entry_), 0, -1);
    } else {
        return false;
    }
    return true;
}

void Entry::MoveFocus(bool forward) {
    AssertMainThread();
    if (Widget* wrapper = Widget::FromNative(entry_)) MoveFocusFrom(*wrapper, forward);
}

namespace {

GtkWidget* TextFieldOf(Widget& widget) {
    GtkWidget* native = GTK_WIDGET(widget.native());
    if (GTK_IS_ENTRY(native)) return native;
    if (GTK_IS_COMBO_BOX(native) && gtk_combo_box_get_has_entry(GTK_COMBO_BOX(native))) {
        return gtk_bin_get_child(GTK_BIN(native));
    }
    return nullptr;
}

}  // namespace

bool Entry::SelectRangeIn(Widget& widget, int start, int length) {
    AssertMainThread();
    GtkWidget* field = TextFieldOf(widget);
    if (field == nullptr) return false;
    gtk_editable_select_region(GTK_EDITABLE(field), start, start + length);
    return true;
}

bool Entry::MoveFocusFrom(Widget& widget, bool forward) {
    AssertMainThread();
    GtkWidget* field = TextFieldOf(widget);
    if (field == nullptr) return false;
    GtkWidget* top = gtk_widget_get_toplevel(field);
    if (top == nullptr || !gtk_widget_is_toplevel(top)) return false;
    g_signal_emit_by_name(top, "move-focus", forward ? GTK_DIR_TAB_FORWARD : GTK_DIR_TAB_BACKWARD);
    return true;
}

void Entry::NoteUserEdit() {
    if (silent_ > 0 || pendingUser_) return;
    // The first step of an edit (a typed character deletes the selection,
    // then inserts): the text and selection before it.
    pendingUser_ = true;
    before_ = Text();
    SelectedRange(beforeStart_, beforeLength_);
}

void Entry::HandleChanged() {
    if (silent_ > 0 || !pendingUser_ || checkPending_ != 0) return;
    // The edit is whole once the event that made it has been handled.
    checkPending_ = g_idle_add_full(G_PRIORITY_HIGH, OnEntryEditDone, this, nullptr);
}

void Entry::CheckEdit() {
    checkPending_ = 0;
    if (!pendingUser_) return;
    pendingUser_ = false;
    const std::string before = before_;
    if (Text() == before) return;
    if (acceptEdit && !acceptEdit(Text())) {
        // Refused: the entry goes back to the text and selection it had.
        ++silent_;
        gtk_entry_set_text(GTK_ENTRY(entry_), before.c_str());
        gtk_editable_select_region(GTK_EDITABLE(entry_), beforeStart_, beforeStart_ + beforeLength_);
        --silent_;
        return;
    }
    if (onUserChange) onUserChange(before);
}

bool Entry::HandlePaste() { return onPaste && onPaste(); }

}  // namespace zephon::ui
