/*
 * Wraps a GtkComboBox that has an entry and lists the rows of a two-column store (text, separator
 * flag), turning the GTK signals of the combo and its entry into the owner's callbacks through
 * static handlers. The counter blocked_ is raised around every change made by these methods
 * (SetRows, SetActive, SetText, ReplaceSelection), so EntryChanged, ComboChanged and InsertText
 * ignore the signals those changes emit and only the user's actions reach onTextChanged,
 * onRowChosen and acceptEdit. The combo and the store each hold one reference from the constructor
 * until the destructor, which first disconnects every handler carrying this object as data.
 */
#include "platform/ui/controls/combo_box.h"

#include <gtk/gtk.h>

#include "platform/ui/controls/entry.h"
#include "platform/ui/thread_check.h"
#include "platform/ui/widget.h"

namespace zephon::ui {

namespace {

// Store columns: the text the list and entry show, and a boolean that marks a separator row.
enum { kTextColumn = 0, kSeparatorColumn = 1 };

// Row-separator callback: a row whose flag column is TRUE is drawn as a separator line instead of
// as text.
gboolean ComboRowIsSeparator(GtkTreeModel* model, GtkTreeIter* iter, gpointer) {
    gboolean separator = FALSE;
    gtk_tree_model_get(model, iter, kSeparatorColumn, &separator, -1);
    return separator;
}

}  // namespace

ComboBox::ComboBox() {
    AssertMainThread();
    GtkListStore* store = gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_BOOLEAN);
    store_ = store;
    GtkWidget* combo = gtk_combo_box_new_with_model_and_entry(GTK_TREE_MODEL(store));
    // Sinking the floating reference makes it one owned by this object, so the combo outlives
    // removal from a container until the destructor drops it.
    combo_ = g_object_ref_sink(combo);
    gtk_combo_box_set_entry_text_column(GTK_COMBO_BOX(combo), kTextColumn);
    gtk_combo_box_set_row_separator_func(GTK_COMBO_BOX(combo), ComboRowIsSeparator, nullptr, nullptr);
    // No completion, so typing never pops up or fills in matches from the rows.
    gtk_entry_set_completion(GTK_ENTRY(entry()), nullptr);
    g_signal_connect(entry(), "changed", G_CALLBACK(EntryChanged), this);
    g_signal_connect(entry(), "focus-out-event", G_CALLBACK(FocusOut), this);
    g_signal_connect(entry(), "activate", G_CALLBACK(Activated), this);
    g_signal_connect(entry(), "insert-text", G_CALLBACK(InsertText), this);
    g_signal_connect(combo, "changed", G_CALLBACK(ComboChanged), this);
    g_signal_connect(combo, "notify::popup-shown", G_CALLBACK(PopupShown), this);
    g_signal_connect(combo, "captured-event", G_CALLBACK(Captured), this);
    // Connected after GTK's own handler, so onDrawn paints over what GTK drew.
    g_signal_connect_after(combo, "draw", G_CALLBACK(Drawn), this);
    gtk_widget_show_all(combo);
}

ComboBox::~ComboBox() {
    AssertMainThread();
    // Disconnected before the unref: a signal emitted during destruction would otherwise reach a
    // destroyed ComboBox.
    g_signal_handlers_disconnect_matched(entry(), G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    g_signal_handlers_disconnect_matched(combo_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    g_object_unref(combo_);
    g_object_unref(store_);
}

std::unique_ptr<Widget> ComboBox::MakeWidget() { return std::make_unique<Widget>(combo_); }

void* ComboBox::entry() const { return gtk_bin_get_child(GTK_BIN(combo_)); }

void ComboBox::SetRows(const std::vector<ComboBoxRow>& rows) {
    AssertMainThread();
    // Saved before clearing because clearing the store unchooses the row; e.g. row 2 chosen and
    // five new rows gives row 2 again, with two new rows none is chosen but the text stays.
    const int active = Active();
    const std::string text = Text();
    // Raised so the changed signals of clearing, refilling and restoring are not reported as the
    // user's.
    ++blocked_;
    gtk_list_store_clear(GTK_LIST_STORE(store_));
    for (const ComboBoxRow& row : rows) {
        GtkTreeIter iter;
        gtk_list_store_append(GTK_LIST_STORE(store_), &iter);
        // Separator rows store empty text; only their flag matters.
        gtk_list_store_set(GTK_LIST_STORE(store_), &iter, kTextColumn, row.separator ? "" : row.text.c_str(),
                           kSeparatorColumn, row.separator ? TRUE : FALSE, -1);
    }
    if (active >= 0 && active < int(rows.size())) gtk_combo_box_set_active(GTK_COMBO_BOX(combo_), active);
    // Refilling leaves the field's text as it was.
    gtk_entry_set_text(GTK_ENTRY(entry()), text.c_str());
    --blocked_;
}

int ComboBox::RowCount() const {
    AssertMainThread();
    return gtk_tree_model_iter_n_children(GTK_TREE_MODEL(store_), nullptr);
}

int ComboBox::Active() const {
    AssertMainThread();
    return gtk_combo_box_get_active(GTK_COMBO_BOX(combo_));
}

void ComboBox::SetActive(int row) {
    AssertMainThread();
    ++blocked_;
    // A row past the end unchooses: SetActive(5) with three rows passes -1.
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo_), row < RowCount() ? row : -1);
    --blocked_;
}

std::string ComboBox::Text() const {
    AssertMainThread();
    const char* text = gtk_entry_get_text(GTK_ENTRY(entry()));
    return text != nullptr ? text : "";
}

void ComboBox::SetText(const std::string& text) {
    AssertMainThread();
    ++blocked_;
    // The chosen row stays chosen: only typing unchooses it.
    const int active = Active();
    gtk_entry_set_text(GTK_ENTRY(entry()), text.c_str());
    // Writing the entry can unchoose the row; it is chosen again with this object's combo handlers
    // blocked.
    if (active >= 0 && Active() != active) {
        g_signal_handlers_block_matched(combo_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
        gtk_combo_box_set_active(GTK_COMBO_BOX(combo_), active);
        // Choosing the row wrote its own text into the entry, so the caller's text is written
        // again.
        gtk_entry_set_text(GTK_ENTRY(entry()), text.c_str());
        g_signal_handlers_unblock_matched(combo_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    }
    --blocked_;
}

void ComboBox::SetEditable(bool editable) {
    AssertMainThread();
    gtk_editable_set_editable(GTK_EDITABLE(entry()), editable);
}

bool ComboBox::IsEditable() const {
    AssertMainThread();
    return gtk_editable_get_editable(GTK_EDITABLE(entry()));
}

void ComboBox::SetColours(const double text[3], const double background[3], const double caret[3]) {
    Entry::SetColoursOf(entry(), text, background, caret);
}

void ComboBox::ResetColours() { Entry::ResetColoursOf(entry()); }

void ComboBox::SelectRange(int start, int end) {
    AssertMainThread();
    gtk_editable_select_region(GTK_EDITABLE(entry()), start, end);
}

void ComboBox::ReplaceSelection(const std::string& text) {
    AssertMainThread();
    int start = 0, end = 0;
    if (!gtk_editable_get_selection_bounds(GTK_EDITABLE(entry()), &start, &end)) {
        // With nothing selected the range is empty at the insertion point, so the text is inserted
        // there.
        start = end = gtk_editable_get_position(GTK_EDITABLE(entry()));
    }
    // Raised so InsertText skips acceptEdit and EntryChanged skips onTextChanged for this
    // replacement.
    ++blocked_;
    gtk_editable_delete_text(GTK_EDITABLE(entry()), start, end);
    // Insertion advances position past the new characters: caret at 3 and "ab" selects [3, 5).
    int position = start;
    gtk_editable_insert_text(GTK_EDITABLE(entry()), text.c_str(), -1, &position);
    --blocked_;
    gtk_editable_select_region(GTK_EDITABLE(entry()), start, position);
}

bool ComboBox::HasFocus() const {
    AssertMainThread();
    return gtk_widget_has_focus(GTK_WIDGET(entry()));
}

void ComboBox::Popup() {
    AssertMainThread();
    gtk_combo_box_popup(GTK_COMBO_BOX(combo_));
}

void ComboBox::Popdown() {
    AssertMainThread();
    gtk_combo_box_popdown(GTK_COMBO_BOX(combo_));
}

bool ComboBox::IsPoppedUp() const {
    gboolean shown = FALSE;
    g_object_get(combo_, "popup-shown", &shown, nullptr);
    return shown;
}

void ComboBox::EntryChanged(void*, void* self) {
    auto* box = static_cast<ComboBox*>(self);
    if (box->blocked_ > 0) return;
    // Choosing a row writes its text with the row chosen; typing unchooses
    // it first.
    if (box->Active() >= 0) return;
    if (box->onTextChanged) box->onTextChanged();
}

void ComboBox::ComboChanged(void*, void* self) {
    auto* box = static_cast<ComboBox*>(self);
    if (box->blocked_ > 0) return;
    const int row = box->Active();
    // The combo's changed signal also fires when typing unchooses the row (-1), which is not a
    // choice.
    if (row >= 0 && box->onRowChosen) box->onRowChosen(row);
}

void ComboBox::PopupShown(void*, void*, void* self) {
    auto* box = static_cast<ComboBox*>(self);
    // The notification fires on opening and on closing; the property is read again to tell which.
    if (box->onPopup) box->onPopup(box->IsPoppedUp());
}

int ComboBox::Captured(void* combo, void* event, void* self) {
    auto* box = static_cast<ComboBox*>(self);
    auto* e = static_cast<GdkEvent*>(event);
    // Only primary-button presses, and only with onPress set; anything else goes on to GTK.
    if (e->type != GDK_BUTTON_PRESS || e->button.button != 1 || !box->onPress) return FALSE;
    // The press in the combo box's own space.
    int x = 0, y = 0;
    // Root coordinates go to the toplevel's space, then the combo's: toplevel origin (100, 50),
    // press at (160, 70) gives (60, 20) in the toplevel.
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(combo));
    int rootX = 0, rootY = 0;
    gdk_window_get_origin(gtk_widget_get_window(toplevel), &rootX, &rootY);
    if (!gtk_widget_translate_coordinates(toplevel, GTK_WIDGET(combo), int(e->button.x_root) - rootX,
                                          int(e->button.y_root) - rootY, &x, &y)) {
        // When the coordinates cannot be translated, the press goes on to GTK unasked.
        return FALSE;
    }
    // TRUE stops the press before the combo's own handling sees it.
    return box->onPress(double(x)) ? TRUE : FALSE;
}

int ComboBox::Drawn(void* combo, void* cairo, void* self) {
    auto* box = static_cast<ComboBox*>(self);
    if (!box->onDrawn) return FALSE;
    DrawContext context(static_cast<cairo_t*>(cairo), GTK_WIDGET(combo));
    box->onDrawn(context);
    // FALSE lets any later draw handlers run.
    return FALSE;
}

int ComboBox::FocusOut(void*, void*, void* self) {
    auto* box = static_cast<ComboBox*>(self);
    if (box->onEditingEnded) box->onEditingEnded();
    // FALSE lets GTK's own focus-out handling proceed.
    return FALSE;
}

void ComboBox::Activated(void*, void* self) {
    auto* box = static_cast<ComboBox*>(self);
    if (box->onEditingEnded) box->onEditingEnded();
}

void ComboBox::InsertText(void* entry, const char* text, int length, int* position, void* self) {
    auto* box = static_cast<ComboBox*>(self);
    // Insertions made by these methods, or with no validator set, go in unasked.
    if (box->blocked_ > 0 || !box->acceptEdit) return;
    std::string proposed = gtk_entry_get_text(GTK_ENTRY(entry));
    int start = 0, end = 0;
    // The selection's start is the old start; without a selection it is the insertion point.
    if (!gtk_editable_get_selection_bounds(GTK_EDITABLE(entry), &start, &end)) start = end = *position;
    const std::string inserted(text, length >= 0 ? size_t(length) : std::char_traits<char>::length(text));
    // Offsets are characters; the text is UTF-8.
    const char* base = proposed.c_str();
    // GTK gives a character offset, std::string needs bytes: after "é" (two bytes), offset 1 is
    // byte 2.
    const size_t at = size_t(g_utf8_offset_to_pointer(base, *position) - base);
    proposed.insert(at, inserted);
    // Counted in characters: inserting "ab" at 3 gives 5.
    const int newStart = *position + int(g_utf8_strlen(inserted.c_str(), -1));
    std::string error;
    if (box->acceptEdit(proposed, start, newStart, error)) return;
    // Stopping the emission keeps the text out, so the entry stays unchanged.
    g_signal_stop_emission_by_name(entry, "insert-text");
    if (box->onRefused) box->onRefused(error);
}

}  // namespace zephon::ui
