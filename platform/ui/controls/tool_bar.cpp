#include "platform/ui/controls/tool_bar.h"

#include <algorithm>

#include <gtk/gtk.h>

#include "platform/ui/thread_check.h"

namespace zephon::ui {

namespace {

// Id under which the menu entry is registered as the proxy, so the destructor can look up that
// same entry again.
constexpr const char* kMenuEntryId = "zephon-tool-item-entry";

}  // namespace

ToolItem::ToolItem(Widget* content) : flexible_(content == nullptr) {
    AssertMainThread();
    GtkToolItem* item = nullptr;
    if (flexible_) {
        GtkToolItem* space = gtk_separator_tool_item_new();
        gtk_separator_tool_item_set_draw(GTK_SEPARATOR_TOOL_ITEM(space), FALSE);
        gtk_tool_item_set_expand(space, TRUE);
        item = space;
    } else {
        item = gtk_tool_item_new();
        gtk_container_add(GTK_CONTAINER(item), GTK_WIDGET(content->native()));
        // Passing this as the user data ties the handler to this object; the destructor
        // disconnects handlers by that data.
        g_signal_connect(item, "create-menu-proxy", G_CALLBACK(MakeMenuEntry), this);
    }
    // Sinks the floating reference, so the item stays alive while it moves in and out of toolbars;
    // the destructor's unref drops it.
    g_object_ref_sink(item);
    gtk_widget_show(GTK_WIDGET(item));
    item_ = item;
}

ToolItem::~ToolItem() {
    AssertMainThread();
    // Disconnects every handler whose data is this object, so GTK cannot call into it after
    // destruction.
    g_signal_handlers_disconnect_matched(item_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    // The proxy entry's activate handler also carries this object, and the menu may still hold
    // that entry, so its handler is disconnected too.
    if (GtkWidget* entry = gtk_tool_item_get_proxy_menu_item(GTK_TOOL_ITEM(item_), kMenuEntryId)) {
        g_signal_handlers_disconnect_matched(entry, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    }
    // The item leaves its toolbar before the last reference of this object is dropped.
    if (GtkWidget* parent = gtk_widget_get_parent(GTK_WIDGET(item_))) {
        gtk_container_remove(GTK_CONTAINER(parent), GTK_WIDGET(item_));
    }
    // The content's widget leaves the item before the final unref.
    if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(item_))) gtk_container_remove(GTK_CONTAINER(item_), child);
    g_object_unref(item_);
}

void ToolItem::SetTooltip(const std::string& text) {
    AssertMainThread();
    // An empty text clears the tooltip rather than setting an empty one.
    gtk_widget_set_tooltip_text(GTK_WIDGET(item_), text.empty() ? nullptr : text.c_str());
}

std::string ToolItem::Tooltip() const {
    // GTK returns a newly allocated copy or null; it is copied into the string and then freed.
    gchar* text = gtk_widget_get_tooltip_text(GTK_WIDGET(item_));
    std::string result = text != nullptr ? text : "";
    g_free(text);
    return result;
}

void ToolItem::SetMenuEntry(const std::string& title, std::function<void()> onChosen) {
    AssertMainThread();
    title_ = title;
    onChosen_ = std::move(onChosen);
    // Made anew, with the new title, when the menu next asks for it.
    gtk_tool_item_rebuild_menu(GTK_TOOL_ITEM(item_));
}

std::string ToolItem::MenuEntryTitle() const { return title_; }

// Handler of create-menu-proxy. It registers a fresh labelled menu item under kMenuEntryId and
// returns TRUE to tell GTK the proxy is set. title_ is read at call time, so a new title appears
// once the menu is rebuilt.
int ToolItem::MakeMenuEntry(void* item, void* self) {
    auto* tool = static_cast<ToolItem*>(self);
    GtkWidget* entry = gtk_menu_item_new_with_label(tool->title_.c_str());
    g_signal_connect(entry, "activate", G_CALLBACK(MenuEntryChosen), self);
    gtk_tool_item_set_proxy_menu_item(GTK_TOOL_ITEM(item), kMenuEntryId, entry);
    return TRUE;
}

void ToolItem::MenuEntryChosen(void*, void* self) {
    auto* tool = static_cast<ToolItem*>(self);
    // The handler may drop the item: it runs from a copy.
    const std::function<void()> chosen = tool->onChosen_;
    // An empty callback is skipped, so choosing before SetMenuEntry does nothing.
    if (chosen) chosen();
}

void ToolItem::ChooseMenuEntry() {
    AssertMainThread();
    // The flexible space has no create-menu-proxy handler, so it has no entry to choose.
    if (flexible_) return;
    // Asks GTK for the proxy, which builds it through MakeMenuEntry when needed; activating it
    // runs the same path as a choice in the overflow menu.
    GtkWidget* entry = gtk_tool_item_retrieve_proxy_menu_item(GTK_TOOL_ITEM(item_));
    if (entry != nullptr) gtk_menu_item_activate(GTK_MENU_ITEM(entry));
}

ToolBar::ToolBar() {
    AssertMainThread();
    GtkWidget* toolbar = gtk_toolbar_new();
    gtk_toolbar_set_style(GTK_TOOLBAR(toolbar), GTK_TOOLBAR_ICONS);
    // The arrow gives the overflow menu, where items that do not fit appear through their proxies.
    gtk_toolbar_set_show_arrow(GTK_TOOLBAR(toolbar), TRUE);
    toolbar_ = toolbar;
    widget_ = std::make_unique<Widget>(toolbar);
}

ToolBar::~ToolBar() = default;

std::unique_ptr<Widget> ToolBar::TakeWidget() { return std::move(widget_); }

void ToolBar::Insert(ToolItem& item, int position) {
    AssertMainThread();
    // An item that already has a parent, whether this toolbar or another, stays where it is.
    if (gtk_widget_get_parent(GTK_WIDGET(item.native())) != nullptr) return;
    // Clamping keeps the index in range: with 3 items, position 7 becomes 3 (the end) and -2
    // becomes 0 (the front).
    gtk_toolbar_insert(GTK_TOOLBAR(toolbar_), GTK_TOOL_ITEM(item.native()), std::clamp(position, 0, Count()));
}

void ToolBar::Remove(ToolItem& item) {
    AssertMainThread();
    // Only items of this toolbar are removed; any other item is ignored.
    if (gtk_widget_get_parent(GTK_WIDGET(item.native())) != toolbar_) return;
    gtk_container_remove(GTK_CONTAINER(toolbar_), GTK_WIDGET(item.native()));
}

int ToolBar::Count() const { return gtk_toolbar_get_n_items(GTK_TOOLBAR(toolbar_)); }

int ToolBar::IndexOf(const ToolItem& item) const {
    // The parent is checked first, so an item of another toolbar, or of none, gives -1.
    if (gtk_widget_get_parent(GTK_WIDGET(item.native())) != toolbar_) return -1;
    return gtk_toolbar_get_item_index(GTK_TOOLBAR(toolbar_), GTK_TOOL_ITEM(item.native()));
}

}  // namespace zephon::ui
