/*
 * Wraps a GtkNotebook in which every page is an empty vertical box that SetPageContent fills with
 * one widget. The object keeps one sunk reference on the notebook from construction to
 * destruction. The destructor disconnects its handlers before releasing that reference, so GTK
 * cannot call back into a destroyed object. A change of tab passes through two "switch-page"
 * handlers: SwitchPage can refuse it through shouldSelect before GTK makes the switch, and
 * SwitchPageAfter reports the page once it is current. Remove and Select ignore indexes outside
 * 0..Count()-1.
 */
#include "platform/ui/controls/notebook.h"

#include <gtk/gtk.h>

#include "platform/ui/thread_check.h"
#include "platform/ui/widget.h"

namespace zephon::ui {

Notebook::Notebook() {
    AssertMainThread();
    GtkWidget* notebook = gtk_notebook_new();
    // g_object_ref_sink takes over the floating reference, so the notebook stays alive until the
    // destructor's unref even while no container holds it.
    notebook_ = g_object_ref_sink(notebook);
    gtk_notebook_set_scrollable(GTK_NOTEBOOK(notebook), TRUE);
    // "switch-page" runs its class handler last. A handler connected here therefore runs before
    // the switch, and the after-handler on the next line runs once the page is already current.
    g_signal_connect(notebook, "switch-page", G_CALLBACK(SwitchPage), this);
    g_signal_connect_after(notebook, "switch-page", G_CALLBACK(SwitchPageAfter), this);
    gtk_widget_show(notebook);
}

Notebook::~Notebook() {
    AssertMainThread();
    // Matching on the data pointer removes both handlers connected with this.
    g_signal_handlers_disconnect_matched(notebook_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    g_object_unref(notebook_);
}

std::unique_ptr<Widget> Notebook::MakeWidget() { return std::make_unique<Widget>(notebook_); }

void Notebook::Insert(const std::string& label, int index) {
    AssertMainThread();
    // The page box is shown, because GtkNotebook will not switch to a page whose child is hidden.
    GtkWidget* page = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_widget_show(page);
    GtkWidget* tab = gtk_label_new(label.c_str());
    // With 3 tabs, index 3 inserts at the end. Index 7 or -2 becomes -1, which
    // gtk_notebook_insert_page takes as append.
    gtk_notebook_insert_page(GTK_NOTEBOOK(notebook_), page, tab, index < 0 || index > Count() ? -1 : index);
}

void Notebook::SetLabel(int index, const std::string& label) {
    AssertMainThread();
    GtkWidget* page = gtk_notebook_get_nth_page(GTK_NOTEBOOK(notebook_), index);
    if (page != nullptr) gtk_notebook_set_tab_label_text(GTK_NOTEBOOK(notebook_), page, label.c_str());
}

void Notebook::SetPageContent(int index, Widget* content) {
    AssertMainThread();
    GtkWidget* page = gtk_notebook_get_nth_page(GTK_NOTEBOOK(notebook_), index);
    if (page == nullptr) return;
    GList* children = gtk_container_get_children(GTK_CONTAINER(page));
    // Each earlier child is taken out of the page box. A child that nothing else references is
    // destroyed by its removal.
    for (GList* c = children; c != nullptr; c = c->next) gtk_container_remove(GTK_CONTAINER(page), GTK_WIDGET(c->data));
    g_list_free(children);
    if (content == nullptr) return;
    GtkWidget* child = GTK_WIDGET(content->native());
    // A GTK widget has one parent, so the content is first taken from any container it is in, such
    // as another page.
    if (GtkWidget* parent = gtk_widget_get_parent(child)) gtk_container_remove(GTK_CONTAINER(parent), child);
    gtk_box_pack_start(GTK_BOX(page), child, TRUE, TRUE, 0);
}

int Notebook::PageHeight() const {
    AssertMainThread();
    const int current = Current();
    // Current is -1 without tabs, and gtk_notebook_get_nth_page takes -1 to mean the last page,
    // hence the check.
    GtkWidget* page = current >= 0 ? gtk_notebook_get_nth_page(GTK_NOTEBOOK(notebook_), current) : nullptr;
    // An unrealized page has no meaningful allocation.
    if (page == nullptr || !gtk_widget_get_realized(page)) return -1;
    GtkAllocation a;
    gtk_widget_get_allocation(page, &a);
    return a.height;
}

void Notebook::Remove(int index) {
    AssertMainThread();
    if (index < 0 || index >= Count()) return;
    gtk_notebook_remove_page(GTK_NOTEBOOK(notebook_), index);
}

int Notebook::Count() const {
    AssertMainThread();
    return gtk_notebook_get_n_pages(GTK_NOTEBOOK(notebook_));
}

int Notebook::Current() const {
    AssertMainThread();
    return gtk_notebook_get_current_page(GTK_NOTEBOOK(notebook_));
}

void Notebook::Select(int index) {
    AssertMainThread();
    if (index < 0 || index >= Count()) return;
    gtk_notebook_set_current_page(GTK_NOTEBOOK(notebook_), index);
}

std::string Notebook::Label(int index) const {
    AssertMainThread();
    GtkWidget* page = gtk_notebook_get_nth_page(GTK_NOTEBOOK(notebook_), index);
    if (page == nullptr) return {};
    const char* text = gtk_notebook_get_tab_label_text(GTK_NOTEBOOK(notebook_), page);
    return text != nullptr ? text : "";
}

void Notebook::SetShowTabs(bool show) {
    AssertMainThread();
    gtk_notebook_set_show_tabs(GTK_NOTEBOOK(notebook_), show);
}

void Notebook::SetShowBorder(bool show) {
    AssertMainThread();
    gtk_notebook_set_show_border(GTK_NOTEBOOK(notebook_), show);
}

// Runs before the notebook's own handler, which makes the switch: stopping
// the emission here refuses it.
void Notebook::SwitchPage(void* widget, void*, unsigned index, void* self) {
    auto* notebook = static_cast<Notebook*>(self);
    if (notebook->shouldSelect && !notebook->shouldSelect(int(index))) {
        g_signal_stop_emission_by_name(widget, "switch-page");
        return;
    }
    // Current() still returns the previous tab at this point.
    if (notebook->onSelecting) notebook->onSelecting(int(index));
}

void Notebook::SwitchPageAfter(void*, void*, unsigned index, void* self) {
    auto* notebook = static_cast<Notebook*>(self);
    // The default handler has already switched, so Current() equals index here.
    if (notebook->onSelected) notebook->onSelected(int(index));
}

}  // namespace zephon::ui
