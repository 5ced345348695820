#include "platform/ui/controls/combo_box.h"

#include <gtk/gtk.h>

#include "platform/ui/thread_check.h"
#include "platform/ui/widget.h"

namespace zephon::ui {

namespace {

const char* const kComboSeparatorKey = "zephon-separator-rows";

gboolean ComboRowIsSeparator(GtkTreeModel* model, GtkTreeIter* iter, gpointer) {
    GtkTreePath* path = gtk_tree_model_get_path(model, iter);
    const int row = gtk_tree_path_get_indices(path)[0];
    gtk_tree_path_free(path);
    auto* rows = static_cast<GArray*>(g_object_get_data(G_OBJECT(model), kComboSeparatorKey));
    return rows != nullptr && row < int(rows->len) && g_array_index(rows, gboolean, row);
}

void ComboFreeRows(gpointer rows) { g_array_free(static_cast<GArray*>(rows), TRUE); }

}  // namespace

ComboBox::ComboBox() {
    AssertMainThread();
    GtkWidget* combo = gtk_combo_box_text_new_with_entry();
    combo_ = g_object_ref_sink(combo);
    GtkEntryCompletion* completion = gtk_entry_completion_new();
    gtk_entry_completion_set_model(completion, gtk_combo_box_get_model(GTK_COMBO_BOX(combo)));
    gtk_entry_completion_set_text_column(completion, 0);
    gtk_entry_completion_set_inline_completion(completion, TRUE);
    gtk_entry_completion_set_popup_completion(completion, FALSE);
    gtk_entry_set_completion(GTK_ENTRY(entry()), completion);
    completion_ = completion;
    g_object_set_data_full(G_OBJECT(gtk_combo_box_get_model(GTK_COMBO_BOX(combo))), kComboSeparatorKey,
                           g_array_new(FALSE, TRUE, sizeof(gboolean)), ComboFreeRows);
    gtk_combo_box_set_row_separator_func(GTK_COMBO_BOX(combo), ComboRowIsSeparator, nullptr, nullptr);
    g_signal_connect(entry(), "changed", G_CALLBACK(EntryChanged), this);
    gtk_widget_show_all(combo);
}

ComboBox::~ComboBox() {
    AssertMainThread();
    g_signal_handlers_disconnect_matched(entry(), G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    g_object_unref(completion_);
    g_object_unref(combo_);
}

std::unique_ptr<Widget> ComboBox::MakeWidget() { return std::make_unique<Widget>(combo_); }

void* ComboBox::entry() const { return gtk_bin_get_child(GTK_BIN(combo_)); }

void ComboBox::AppendRow(const std::string& text, bool separator) {
    AssertMainThread();
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo_));
    auto* rows = static_cast<GArray*>(g_object_get_data(G_OBJECT(model), kComboSeparatorKey));
    gboolean flag = separator ? TRUE : FALSE;
    g_array_append_val(rows, flag);
    ++blocked_;
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo_), separator ? "" : text.c_str());
    --blocked_;
}

int ComboBox::Active() const {
    AssertMainThread();
    return gtk_combo_box_get_active(GTK_COMBO_BOX(combo_));
}

void ComboBox::SetActive(int row) {
    AssertMainThread();
    ++blocked_;
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo_), row);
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
    gtk_entry_set_text(GTK_ENTRY(entry()), text.c_str());
    --blocked_;
}

void ComboBox::EntryChanged(void*, void* self) {
    auto* box = static_cast<ComboBox*>(self);
    if (box->blocked_ == 0 && box->onTextChanged) box->onTextChanged();
}

}  // namespace zephon::ui
