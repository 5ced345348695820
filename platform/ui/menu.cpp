/*
 * Implements MenuToolkit over GTK 3. A Menu handle is the GtkMenu or GtkMenuBar widget pointer
 * itself, and a MenuItem handle is the GtkCheckMenuItem or GtkSeparatorMenuItem. Per-object state
 * (reference count, title, tag, action flag, key equivalent, pictures) is stored as GObject data
 * under the string keys below. Each item is built as a row of picture, title and shortcut label,
 * and the shortcut label is stored under the key menu_item.cpp reads, so that file reuses the
 * label. Choosing an item runs OnActivate, which undoes GTK's own check flip and passes the item
 * to the base Activate; Popup blocks in a nested loop and records the innermost popup for
 * OpenPopupMenu.
 */
#include "platform/ui/menu.h"

#include <gtk/gtk.h>

#include <cstring>

#include "platform/runloop/main_loop.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/thread_check.h"

namespace zephon::ui {
namespace {

// Counts the menu layer's references separately from the GObject count. ReleaseMenu and RemoveItem
// read it to decide whether a menu still held by the layer must survive its parent item.
const char kRefsKey[] = "zephon-menu-refs";
const char kTitleKey[] = "zephon-menu-title";
const char kItemTitleKey[] = "zephon-item-title";
const char kItemImageKey[] = "zephon-item-image";
const char kTagKey[] = "zephon-item-tag";
const char kActionKey[] = "zephon-item-action";
const char kKeyCharKey[] = "zephon-item-key";
const char kKeyMaskKey[] = "zephon-item-key-mask";
const char kQuietKey[] = "zephon-item-quiet";
const char kCheckedPictureKey[] = "zephon-item-picture-on";
const char kUncheckedPictureKey[] = "zephon-item-picture-off";
// The shortcut label of menu_item.cpp, which this row provides up front.
const char kShortcutKey[] = "zephon-shortcut";

// Handles and widgets are the same pointers, so these casts only change the type and allocate
// nothing.
GtkWidget* W(void* p) { return static_cast<GtkWidget*>(p); }
Menu* AsMenu(GtkWidget* w) { return reinterpret_cast<Menu*>(w); }
MenuItem* AsItem(GtkWidget* w) { return reinterpret_cast<MenuItem*>(w); }
GtkWidget* W(Menu* m) { return reinterpret_cast<GtkWidget*>(m); }
GtkWidget* W(MenuItem* i) { return reinterpret_cast<GtkWidget*>(i); }

// Integers are stored directly in the data pointer; a key never set reads as 0, which is why
// NewItem stores tag -1 explicitly.
intptr_t Data(gpointer object, const char* key) { return reinterpret_cast<intptr_t>(g_object_get_data(G_OBJECT(object), key)); }
void SetData(gpointer object, const char* key, intptr_t value) {
    g_object_set_data(G_OBJECT(object), key, reinterpret_cast<gpointer>(value));
}

// A check mark shows only on checked items: every item is a check item, so
// that any item can take one later, but an unchecked one draws no box.
void InstallItemStyle() {
    // Without a default screen nothing is installed and the flag stays false, so the next NewMenu
    // or NewItem tries again.
    static bool installed = false;
    if (installed || gdk_screen_get_default() == nullptr) return;
    installed = true;
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider,
                                    "menuitem.zephon-menu-item check:not(:checked) {"
                                    " -gtk-icon-source: none; background: none; border-color: transparent;"
                                    " box-shadow: none; }",
                                    -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

// An empty image gives null, which the callers store in place of the old surface, so the picture
// is removed.
cairo_surface_t* SurfaceOf(const MenuImage& image) {
    if (image.data == nullptr || image.width <= 0 || image.height <= 0) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    // Cairo requires a flush before writing its pixels directly and mark_dirty afterwards.
    cairo_surface_flush(surface);
    unsigned char* to = cairo_image_surface_get_data(surface);
    const int toStride = cairo_image_surface_get_stride(surface);
    // Copied row by row because cairo's stride can differ from the source stride.
    for (int y = 0; y < image.height; ++y) memcpy(to + y * toStride, image.data + y * image.stride, size_t(image.width) * 4);
    cairo_surface_mark_dirty(surface);
    // The device scale makes the picture as large as asked in points.
    if (image.pointsWidth > 0) cairo_surface_set_device_scale(surface, image.width / image.pointsWidth, image.height / image.pointsHeight);
    return surface;
}

// Items without a picture widget, such as separators, return at once.
void ShowPicture(GtkWidget* item) {
    auto* picture = static_cast<GtkImage*>(g_object_get_data(G_OBJECT(item), kItemImageKey));
    if (picture == nullptr) return;
    const bool checked = gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item));
    auto* on = static_cast<cairo_surface_t*>(g_object_get_data(G_OBJECT(item), kCheckedPictureKey));
    auto* off = static_cast<cairo_surface_t*>(g_object_get_data(G_OBJECT(item), kUncheckedPictureKey));
    // An unchecked item uses its unchecked picture when it has one, otherwise the checked picture;
    // with neither, the image widget is hidden.
    cairo_surface_t* shown = !checked && off != nullptr ? off : on;
    gtk_image_set_from_surface(picture, shown);
    gtk_widget_set_visible(GTK_WIDGET(picture), shown != nullptr);
}

// The innermost popup. Popup saves the outer value and restores it, so nested popups stack
// correctly.
Menu* g_openPopup = nullptr;

class GtkMenuToolkit : public MenuToolkit {
public:
    // The caller's single menu-layer reference matches one GObject reference: ref_sink takes the
    // floating one. A menu bar is shown at once, while a drop-down menu stays hidden until it pops
    // up.
    Menu* NewMenu(const std::string& title, bool menuBar) override {
        AssertMainThread();
        InstallItemStyle();
        GtkWidget* menu = menuBar ? gtk_menu_bar_new() : gtk_menu_new();
        g_object_ref_sink(menu);
        SetData(menu, kRefsKey, 1);
        g_object_set_data_full(G_OBJECT(menu), kTitleKey, g_strdup(title.c_str()), g_free);
        if (menuBar) gtk_widget_show(menu);
        return AsMenu(menu);
    }
    // Increments both the GObject count and the layer count, which ReleaseMenu decrements
    // together.
    void RetainMenu(Menu* menu) override {
        if (menu == nullptr) return;
        g_object_ref(W(menu));
        SetData(W(menu), kRefsKey, Data(W(menu), kRefsKey) + 1);
    }
    // Destroyed only when the last layer reference goes and no item holds it as a submenu. A held
    // submenu is destroyed with its item instead. The unref comes after destroy, so the widget is
    // still alive during destruction.
    void ReleaseMenu(Menu* menu) override {
        if (menu == nullptr) return;
        GtkWidget* w = W(menu);
        const intptr_t refs = Data(w, kRefsKey) - 1;
        SetData(w, kRefsKey, refs);
        if (refs <= 0 && ParentItem(menu) == nullptr) gtk_widget_destroy(w);
        g_object_unref(w);
    }
    bool IsMenuBar(Menu* menu) override { return menu != nullptr && GTK_IS_MENU_BAR(W(menu)); }
    std::string MenuTitle(Menu* menu) override {
        const char* title = menu != nullptr ? static_cast<const char*>(g_object_get_data(G_OBJECT(W(menu)), kTitleKey)) : nullptr;
        return title != nullptr ? title : "";
    }
    void SetMenuTitle(Menu* menu, const std::string& title) override {
        if (menu == nullptr) return;
        g_object_set_data_full(G_OBJECT(W(menu)), kTitleKey, g_strdup(title.c_str()), g_free);
    }
    // A menu bar is not a GtkMenu and has no attach widget, so it gives null.
    MenuItem* ParentItem(Menu* menu) override {
        if (menu == nullptr || !GTK_IS_MENU(W(menu))) return nullptr;
        GtkWidget* attached = gtk_menu_get_attach_widget(GTK_MENU(W(menu)));
        return attached != nullptr && GTK_IS_MENU_ITEM(attached) ? AsItem(attached) : nullptr;
    }
    void SetMenuData(Menu* menu, const char* key, void* value) override {
        if (menu != nullptr) g_object_set_data(G_OBJECT(W(menu)), key, value);
    }
    void* MenuData(Menu* menu, const char* key) override {
        return menu != nullptr ? g_object_get_data(G_OBJECT(W(menu)), key) : nullptr;
    }
    void* MenuWidget(Menu* menu) override { return W(menu); }

    // Every item is a check item (see InstallItemStyle). The picture and shortcut labels start
    // hidden: ShowPicture and SetMenuItemShortcut show them once they have content.
    MenuItem* NewItem(const std::string& title) override {
        AssertMainThread();
        InstallItemStyle();
        GtkWidget* item = gtk_check_menu_item_new();
        gtk_style_context_add_class(gtk_widget_get_style_context(item), "zephon-menu-item");
        GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
        GtkWidget* picture = gtk_image_new();
        GtkWidget* label = gtk_label_new(title.c_str());
        gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
        GtkWidget* shortcut = gtk_label_new(nullptr);
        gtk_label_set_xalign(GTK_LABEL(shortcut), 1.0f);
        gtk_style_context_add_class(gtk_widget_get_style_context(shortcut), "zephon-shortcut");
        gtk_box_pack_start(GTK_BOX(row), picture, FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
        gtk_box_pack_end(GTK_BOX(row), shortcut, FALSE, FALSE, 0);
        gtk_container_add(GTK_CONTAINER(item), row);
        gtk_widget_show(row);
        gtk_widget_show(label);
        g_object_set_data(G_OBJECT(item), kItemTitleKey, label);
        g_object_set_data(G_OBJECT(item), kItemImageKey, picture);
        g_object_set_data(G_OBJECT(item), kShortcutKey, shortcut);
        SetData(item, kTagKey, -1);
        // The toolkit itself is passed as user data so OnActivate can reach Activate and the
        // activation handler.
        g_signal_connect(item, "activate", G_CALLBACK(OnActivate), this);
        // Keeps the checked or unchecked picture in step with every state change, whether it comes
        // from the user or from SetQuietly.
        g_signal_connect(item, "toggled", G_CALLBACK(+[](GtkWidget* w, gpointer) { ShowPicture(w); }), nullptr);
        gtk_widget_show(item);
        return AsItem(item);
    }
    // A separator gets no title, picture or shortcut data, so SetItemTitle and SetItemImage do
    // nothing on it.
    MenuItem* NewSeparator() override {
        GtkWidget* item = gtk_separator_menu_item_new();
        SetData(item, kTagKey, -1);
        gtk_widget_show(item);
        return AsItem(item);
    }
    void InsertItem(Menu* menu, MenuItem* item, int index) override {
        if (menu == nullptr || item == nullptr) return;
        // An out-of-range index becomes -1, which gtk_menu_shell_insert treats as append. Example:
        // with 3 items, index 3 inserts at the end directly; index 7 becomes -1 and also appends.
        if (index < 0 || index > ItemCount(menu)) index = -1;
        gtk_menu_shell_insert(GTK_MENU_SHELL(W(menu)), W(item), index);
    }
    // Destroying an item would also destroy its attached submenu.
    void RemoveItem(MenuItem* item) override {
        if (item == nullptr) return;
        GtkWidget* w = W(item);
        if (GTK_IS_MENU_ITEM(w)) {
            GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(w));
            // A submenu that a menu object still holds outlives its item.
            if (submenu != nullptr && Data(submenu, kRefsKey) > 0) gtk_menu_item_set_submenu(GTK_MENU_ITEM(w), nullptr);
        }
        gtk_widget_destroy(w);
    }
    // Counts all children, including hidden items and separators.
    int ItemCount(Menu* menu) override {
        if (menu == nullptr) return 0;
        GList* children = gtk_container_get_children(GTK_CONTAINER(W(menu)));
        const int count = int(g_list_length(children));
        g_list_free(children);
        return count;
    }
    // Past the end, g_list_nth_data gives null, so a null handle is returned. Freeing the list
    // does not free the widgets, which the menu still owns.
    MenuItem* ItemAt(Menu* menu, int index) override {
        if (menu == nullptr || index < 0) return nullptr;
        GList* children = gtk_container_get_children(GTK_CONTAINER(W(menu)));
        auto* item = static_cast<GtkWidget*>(g_list_nth_data(children, guint(index)));
        g_list_free(children);
        return AsItem(item);
    }
    Menu* ItemMenu(MenuItem* item) override {
        GtkWidget* parent = item != nullptr ? gtk_widget_get_parent(W(item)) : nullptr;
        return parent != nullptr && GTK_IS_MENU_SHELL(parent) ? AsMenu(parent) : nullptr;
    }
    bool IsSeparator(MenuItem* item) override { return item != nullptr && GTK_IS_SEPARATOR_MENU_ITEM(W(item)); }

    std::string ItemTitle(MenuItem* item) override {
        GtkLabel* label = TitleLabel(item);
        return label != nullptr ? gtk_label_get_text(label) : "";
    }
    void SetItemTitle(MenuItem* item, const std::string& title) override {
        if (GtkLabel* label = TitleLabel(item)) gtk_label_set_text(label, title.c_str());
    }
    // A null item reads -1, the same as a new item's default.
    int ItemTag(MenuItem* item) override { return item != nullptr ? int(Data(W(item), kTagKey)) : -1; }
    void SetItemTag(MenuItem* item, int tag) override {
        if (item != nullptr) SetData(W(item), kTagKey, tag);
    }
    bool ItemHasAction(MenuItem* item) override { return item != nullptr && Data(W(item), kActionKey) != 0; }
    void SetItemHasAction(MenuItem* item, bool action) override {
        if (item != nullptr) SetData(W(item), kActionKey, action ? 1 : 0);
    }
    bool IsItemEnabled(MenuItem* item) override { return item != nullptr && gtk_widget_get_sensitive(W(item)); }
    void SetItemEnabled(MenuItem* item, bool enabled) override {
        if (item != nullptr) gtk_widget_set_sensitive(W(item), enabled);
    }
    bool IsItemChecked(MenuItem* item) override {
        return item != nullptr && GTK_IS_CHECK_MENU_ITEM(W(item)) && gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(W(item)));
    }
    // Uses SetQuietly because setting the state makes GTK emit activate, which must not count as a
    // user choice.
    void SetItemChecked(MenuItem* item, bool checked) override {
        if (item == nullptr || !GTK_IS_CHECK_MENU_ITEM(W(item))) return;
        SetQuietly(W(item), checked);
    }
    bool IsItemVisible(MenuItem* item) override { return item != nullptr && gtk_widget_get_visible(W(item)); }
    void SetItemVisible(MenuItem* item, bool visible) override {
        if (item != nullptr) gtk_widget_set_visible(W(item), visible);
    }
    std::string ItemToolTip(MenuItem* item) override {
        gchar* text = item != nullptr ? gtk_widget_get_tooltip_text(W(item)) : nullptr;
        std::string out = text != nullptr ? text : "";
        g_free(text);
        return out;
    }
    void SetItemToolTip(MenuItem* item, const std::string& text) override {
        if (item != nullptr) gtk_widget_set_tooltip_text(W(item), text.empty() ? nullptr : text.c_str());
    }
    void SetItemImage(MenuItem* item, const MenuImage& image, const MenuImage& uncheckedImage) override {
        // Replacing the data destroys the previous surfaces through cairo_surface_destroy.
        if (item == nullptr || g_object_get_data(G_OBJECT(W(item)), kItemImageKey) == nullptr) return;
        g_object_set_data_full(G_OBJECT(W(item)), kCheckedPictureKey, SurfaceOf(image),
                               reinterpret_cast<GDestroyNotify>(cairo_surface_destroy));
        g_object_set_data_full(G_OBJECT(W(item)), kUncheckedPictureKey, SurfaceOf(uncheckedImage),
                               reinterpret_cast<GDestroyNotify>(cairo_surface_destroy));
        ShowPicture(W(item));
    }
    bool ItemHasImage(MenuItem* item) override {
        return item != nullptr && (g_object_get_data(G_OBJECT(W(item)), kCheckedPictureKey) != nullptr ||
                                   g_object_get_data(G_OBJECT(W(item)), kUncheckedPictureKey) != nullptr);
    }
    void SetSubmenu(MenuItem* item, Menu* submenu) override {
        if (item == nullptr || !GTK_IS_MENU_ITEM(W(item))) return;
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(W(item)), submenu != nullptr ? W(submenu) : nullptr);
    }
    Menu* Submenu(MenuItem* item) override {
        if (item == nullptr || !GTK_IS_MENU_ITEM(W(item))) return nullptr;
        return AsMenu(gtk_menu_item_get_submenu(GTK_MENU_ITEM(W(item))));
    }
    // Stored only as data plus a label: no GTK accelerator is bound, so a key never runs the item
    // here.
    void SetItemKeyEquivalent(MenuItem* item, unsigned short character, unsigned mask, const std::string& label) override {
        if (item == nullptr) return;
        SetData(W(item), kKeyCharKey, character);
        SetData(W(item), kKeyMaskKey, intptr_t(mask));
        SetMenuItemShortcut(W(item), label);
    }
    unsigned short ItemKeyCharacter(MenuItem* item) override {
        return item != nullptr ? static_cast<unsigned short>(Data(W(item), kKeyCharKey)) : 0;
    }
    unsigned ItemKeyMask(MenuItem* item) override { return item != nullptr ? unsigned(Data(W(item), kKeyMaskKey)) : 0; }
    std::string ItemKeyLabel(MenuItem* item) override { return MenuItemShortcut(W(item)); }

    // Sizes are GTK's natural size, returned unchanged as points.
    Point PopupSize(Menu* menu) override {
        if (menu == nullptr) return {};
        // Measured as it shows: a hidden menu asks for no room.
        const bool shown = gtk_widget_get_visible(W(menu));
        if (!shown) gtk_widget_show(W(menu));
        GtkRequisition natural{};
        gtk_widget_get_preferred_size(W(menu), nullptr, &natural);
        if (!shown) gtk_widget_hide(W(menu));
        return {double(natural.width), double(natural.height)};
    }
    void Popup(Menu* menu, void* toplevel, Point topLeft) override {
        AssertMainThread();
        if (menu == nullptr || !GTK_IS_MENU(W(menu))) return;
        GtkMenu* gtkMenu = GTK_MENU(W(menu));
        GdkWindow* over = nullptr;
        int ox = 0, oy = 0;
        // The point is made relative to the toplevel's window. Example: origin (100, 50) and
        // topLeft (300, 200) give a rect at (200, 150). Without a realized toplevel, the root
        // window is used with offset 0.
        if (toplevel != nullptr && gtk_widget_get_realized(W(toplevel))) {
            over = gtk_widget_get_window(W(toplevel));
            gdk_window_get_origin(over, &ox, &oy);
        } else {
            over = gdk_get_default_root_window();
        }
        // Kept where it is asked: the caller has already kept it inside
        // the screen.
        g_object_set(gtkMenu, "anchor-hints", GDK_ANCHOR_FLIP_Y, nullptr);
        // A 1×1 rect with both gravities north-west puts the menu's top-left corner on the point.
        const GdkRectangle rect{int(topLeft.x) - ox, int(topLeft.y) - oy, 1, 1};
        bool closed = false;
        // The flag lives on this stack frame, so the handler is disconnected before the function
        // returns.
        const gulong handler = g_signal_connect(gtkMenu, "deactivate", G_CALLBACK(+[](GtkWidget*, gpointer flag) {
                                                    *static_cast<bool*>(flag) = true;
                                                }),
                                                &closed);
        // Holds a reference so a ReleaseMenu during the nested loop cannot free the menu while the
        // loop still reads it.
        g_object_ref(gtkMenu);
        Menu* outer = g_openPopup;
        g_openPopup = menu;
        gtk_menu_popup_at_rect(gtkMenu, over, &rect, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
        // The call stays synchronous: a nested loop until the menu closes.
        while (!closed && gtk_widget_get_visible(W(menu))) runloop::MainLoop::Iterate(true);
        g_openPopup = outer;
        g_signal_handler_disconnect(gtkMenu, handler);
        g_object_unref(gtkMenu);
    }
    // Popdown ends the nested loop of a running Popup.
    void ClosePopup(Menu* menu) override {
        if (menu != nullptr && GTK_IS_MENU(W(menu))) gtk_menu_popdown(GTK_MENU(W(menu)));
    }

private:
    // While the menu layer sets a check state, the toggle's own activation
    // is no choice of the user.
    static void SetQuietly(GtkWidget* item, bool checked) {
        // OnActivate sees this flag and ignores the activate signal that set_active emits.
        SetData(item, kQuietKey, 1);
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), checked);
        SetData(item, kQuietKey, 0);
    }
    static void OnActivate(GtkWidget* item, gpointer self) {
        // An item with a submenu only opens it and is never a choice.
        if (Data(item, kQuietKey) != 0 || gtk_menu_item_get_submenu(GTK_MENU_ITEM(item)) != nullptr) return;
        // A check item flips itself when chosen; its state is the menu
        // layer's to set, so the flip is undone.
        SetQuietly(item, !gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item)));
        // Activate calls the handler only if the item has an action.
        static_cast<GtkMenuToolkit*>(self)->Activate(AsItem(item));
    }
    static GtkLabel* TitleLabel(MenuItem* item) {
        return item != nullptr ? static_cast<GtkLabel*>(g_object_get_data(G_OBJECT(W(item)), kItemTitleKey)) : nullptr;
    }
};

// Null means the built-in GTK toolkit is used.
MenuToolkit* g_installed = nullptr;

}  // namespace

// The GTK toolkit is a function-local static, built on the first call.
MenuToolkit& Menus() {
    static GtkMenuToolkit gtkToolkit;
    return g_installed != nullptr ? *g_installed : gtkToolkit;
}

// Only the pointer is kept; the caller owns the toolkit and must keep it alive while it is
// installed.
void InstallMenuToolkit(MenuToolkit* toolkit) { g_installed = toolkit; }

Menu* OpenPopupMenu() { return g_openPopup; }

}  // namespace zephon::ui
