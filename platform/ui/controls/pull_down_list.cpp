#include "platform/ui/controls/pull_down_list.h"

#include <gtk/gtk.h>

#include "platform/ui/thread_check.h"
#include "platform/ui/widget.h"

namespace zephon::ui {

namespace {

constexpr int kTextColumn = 0;
const char* const kPullDownSeparatorKey = "zephon-separator-rows";

gboolean PullDownRowIsSeparator(GtkTreeModel* model, GtkTreeIter* iter, gpointer) {
    GtkTreePath* path = gtk_tree_model_get_path(model, iter);
    const int row = gtk_tree_path_get_indices(path)[0];
    gtk_tree_path_free(path);
    auto* rows = static_cast<GArray*>(g_object_get_data(G_OBJECT(model), kPullDownSeparatorKey));
    return rows != nullptr && row < int(rows->len) && g_array_index(rows, gboolean, row);
}

void PullDownFreeRows(gpointer rows) { g_array_free(static_cast<GArray*>(rows), TRUE); }

}  // namespace

PullDownList::PullDownList() {
    AssertMainThread();
    GtkWidget* combo = gtk_combo_box_text_new();
    combo_ = g_object_ref_sink(combo);
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
    g_object_set_data_full(G_OBJECT(model), kPullDownSeparatorKey, g_array_new(FALSE, TRUE, sizeof(gboolean)),
                           PullDownFreeRows);
    gtk_combo_box_set_row_separator_func(GTK_COMBO_BOX(combo), PullDownRowIsSeparator, nullptr, nullptr);
    g_signal_connect(combo, "changed", G_CALLBACK(Changed), this);
    g_signal_connect(combo, "notify::popup-shown", G_CALLBACK(PopupShown), this);
    gtk_widget_show(combo);
}

PullDownList::~PullDownList() {
    AssertMainThread();
    g_signal_handlers_disconnect_matched(combo_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    g_object_unref(combo_);
}

std::unique_ptr<Widget> PullDownList::MakeWidget() { return std::make_unique<Widget>(combo_); }

void PullDownList::Append(const std::string& text, bool separator) {
    AssertMainThread();
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo_));
    auto* rows = static_cast<GArray*>(g_object_get_data(G_OBJECT(model), kPullDownSeparatorKey));
    gboolean flag = separator ? TRUE : FALSE;
    g_array_append_val(rows, flag);
    ++blocked_;
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo_), separator ? "" : text.c_str());
    --blocked_;
}

int PullDownList::RowCount() const {
    AssertMainThread();
    return gtk_tree_model_iter_n_children(gtk_combo_box_get_model(GTK_COMBO_BOX(combo_)), nullptr);
}

int PullDownList::Active() const {
    AssertMainThread();
    return gtk_combo_box_get_active(GTK_COMBO_BOX(combo_));
}

void PullDownList::SetActive(int row) {
    AssertMainThread();
    ++blocked_;
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo_), row < RowCount() ? row : -1);
    --blocked_;
}

std::string PullDownList::RowText(int row) const {
    AssertMainThread();
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo_));
    GtkTreeIter iter;
    if (row < 0 || !gtk_tree_model_iter_nth_child(model, &iter, nullptr, row)) return {};
    gchar* text = nullptr;
    gtk_tree_model_get(model, &iter, kTextColumn, &text, -1);
    std::string result = text != nullptr ? text : "";
    g_free(text);
    return result;
}

void PullDownList::Popup(bool open) {
    AssertMainThread();
    if (open) {
        gtk_combo_box_popup(GTK_COMBO_BOX(combo_));
    } else {
        gtk_combo_box_popdown(GTK_COMBO_BOX(combo_));
    }
}

bool PullDownList::IsPoppedUp() const {
    gboolean shown = FALSE;
    g_object_get(combo_, "popup-shown", &shown, nullptr);
    return shown;
}

void PullDownList::Changed(void*, void* self) {
    auto* list = static_cast<PullDownList*>(self);
    if (list->blocked_ > 0 || !list->onChosen) return;
    const int row = list->Active();
    if (row >= 0) list->onChosen(row);
}

void PullDownList::PopupShown(void*, void*, void* self) {
    auto* list = static_cast<PullDownList*>(self);
    if (list->onPopup) list->onPopup(list->IsPoppedUp());
}

}  // namespace zephon::ui
