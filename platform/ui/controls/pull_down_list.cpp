/*
 * Builds a GtkMenu of check items from the rows each time a menu is run. It pops the menu under
 * the face button or under a rectangle of another widget, then spins a nested GMainLoop until the
 * menu closes, so Run can return the chosen row. Each item carries its index in the rows vector as
 * object data. Its "activate" handler writes that index into a MenuRun on Run's stack, and the
 * menu's "deactivate" handler schedules the end of the loop. menu_ is set only while the loop
 * runs, which refuses a second Run and lets CloseMenu cancel the open menu.
 */
#include "platform/ui/controls/pull_down_list.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "platform/ui/menu_item.h"
#include "platform/ui/thread_check.h"
#include "platform/ui/widget.h"

namespace zephon::ui {

namespace {

// The row index stored on a menu item counts positions in the full rows vector, hidden rows
// included.
const char* const kPullDownRowKey = "zephon-pull-down-row";
// This key is set on the face button and points back at its PullDownList; IsFace only tests its
// presence.
const char* const kPullDownFaceKey = "zephon-pull-down-face";

// A MenuRun lives on Run's stack for one menu. chosen stays -1 unless an item's activation records
// its row.
struct MenuRun {
    GMainLoop* loop = nullptr;
    int chosen = -1;
};

void PullDownItemActivated(GtkMenuItem* item, gpointer data) {
    static_cast<MenuRun*>(data)->chosen = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), kPullDownRowKey));
}

gboolean PullDownQuitLoop(gpointer data) {
    g_main_loop_quit(static_cast<MenuRun*>(data)->loop);
    // G_SOURCE_REMOVE makes this idle callback run once.
    return G_SOURCE_REMOVE;
}

// The menu closes before its chosen item is activated: the loop ends once
// both are done.
void PullDownMenuDeactivated(GtkMenuShell*, gpointer data) {
    // The activation follows in the same GTK call that deactivated the menu. An idle callback
    // therefore runs only after chosen is set, whereas quitting here would come too early.
    g_idle_add_full(G_PRIORITY_HIGH, PullDownQuitLoop, data, nullptr);
}

// The item's title goes into a row after a picture of the row's image.
void PullDownShowPicture(GtkWidget* item, const PullDownMenuRow& row) {
    const int width = row.image.Width(), height = row.image.Height();
    // The image's pixels are copied into a fresh ARGB32 surface of the same pixel size. The SOURCE
    // operator replaces the surface's pixels instead of blending over them.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_surface(cr, row.image.native(), 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The device scale makes the picture as large as asked in points.
    if (row.imageWidth > 0 && row.imageHeight > 0) {
        // For example, a 32×32 pixel image asked at 16×16 points gets scale 2 and is shown 16
        // points wide.
        cairo_surface_set_device_scale(surface, width / row.imageWidth, height / row.imageHeight);
    }
    GtkWidget* picture = gtk_image_new_from_surface(surface);
    // The GtkImage keeps its own reference to the surface, so this one can be released.
    cairo_surface_destroy(surface);
    GtkWidget* title = gtk_bin_get_child(GTK_BIN(item));
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    // The extra reference keeps the title label alive across its removal from the item, until the
    // box takes it.
    g_object_ref(title);
    gtk_container_remove(GTK_CONTAINER(item), title);
    gtk_box_pack_start(GTK_BOX(box), picture, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), title, TRUE, TRUE, 0);
    g_object_unref(title);
    gtk_container_add(GTK_CONTAINER(item), box);
}

GtkWidget* PullDownMenuItem(const PullDownMenuRow& row) {
    // Separators get no title, state or handler.
    if (row.separator) return gtk_separator_menu_item_new();
    GtkWidget* item = gtk_check_menu_item_new_with_label(row.title.c_str());
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), row.checked);
    gtk_widget_set_sensitive(item, row.enabled);
    if (!row.fontFamily.empty()) {
        GtkWidget* label = gtk_bin_get_child(GTK_BIN(item));
        PangoAttrList* attrs = pango_attr_list_new();
        pango_attr_list_insert(attrs, pango_attr_family_new(row.fontFamily.c_str()));
        // Pango's rise is in Pango units, so 2 points becomes 2 × PANGO_SCALE = 2048. The offset
        // applies only together with a font family, since this block is skipped otherwise.
        if (row.baselineOffset != 0) pango_attr_list_insert(attrs, pango_attr_rise_new(int(row.baselineOffset * PANGO_SCALE)));
        gtk_label_set_attributes(GTK_LABEL(label), attrs);
        pango_attr_list_unref(attrs);
    }
    if (row.image.IsValid()) PullDownShowPicture(item, row);
    if (!row.shortcut.empty()) SetMenuItemShortcut(item, row.shortcut);
    return item;
}

}  // namespace

PullDownList::PullDownList() {
    AssertMainThread();
    GtkWidget* button = gtk_button_new();
    button_ = g_object_ref_sink(button);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    GtkWidget* label = gtk_label_new("");
    // The label is left-aligned and ellipsized at its end, so a long title is shortened instead of
    // widening the button.
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
    gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
    gtk_box_pack_end(GTK_BOX(box), gtk_image_new_from_icon_name("pan-down-symbolic", GTK_ICON_SIZE_BUTTON), FALSE,
                     FALSE, 0);
    gtk_container_add(GTK_CONTAINER(button), box);
    // label_ holds no reference of its own; it stays alive as long as the button contains it.
    label_ = label;
    g_object_set_data(G_OBJECT(button), kPullDownFaceKey, this);
    g_signal_connect(button, "clicked", G_CALLBACK(Clicked), this);
    gtk_widget_show_all(button);
}

PullDownList::~PullDownList() {
    AssertMainThread();
    // A menu still open is cancelled, which lets its nested loop end.
    CloseMenu();
    g_signal_handlers_disconnect_matched(button_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    g_object_unref(button_);
}

std::unique_ptr<Widget> PullDownList::MakeWidget() { return std::make_unique<Widget>(button_); }

void PullDownList::SetTitle(const std::string& title) {
    AssertMainThread();
    gtk_label_set_text(GTK_LABEL(label_), title.c_str());
}

std::string PullDownList::Title() const {
    AssertMainThread();
    return gtk_label_get_text(GTK_LABEL(label_));
}

int PullDownList::RunMenu(const std::vector<PullDownMenuRow>& rows) { return Run(rows, nullptr, 0, 0, 0, 0); }

int PullDownList::RunMenuAt(const std::vector<PullDownMenuRow>& rows, void* gtkWidget, double x, double y,
                            double width, double height) {
    // An unrealized widget has no GdkWindow, and the rectangle popup needs one, so the call
    // answers -1 at once.
    if (gtkWidget == nullptr || gtk_widget_get_window(GTK_WIDGET(gtkWidget)) == nullptr) return -1;
    // Coordinates are truncated to ints, and the size is kept at least 1: a width of 0.4 becomes
    // 1.
    return Run(rows, gtkWidget, int(x), int(y), std::max(1, int(width)), std::max(1, int(height)));
}

int PullDownList::Run(const std::vector<PullDownMenuRow>& rows, void* anchor, int x, int y, int width, int height) {
    AssertMainThread();
    // While a menu runs, another call (for example, one made from inside the nested loop) answers
    // -1.
    if (menu_ != nullptr) return -1;
    GtkWidget* menu = gtk_menu_new();
    GtkWidget* owner = anchor != nullptr ? GTK_WIDGET(anchor) : GTK_WIDGET(button_);
    gtk_menu_attach_to_widget(GTK_MENU(menu), owner, nullptr);
    MenuRun run;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Skipping hidden rows does not renumber the others, so the result is always a position in
        // rows.
        if (rows[i].hidden) continue;
        GtkWidget* item = PullDownMenuItem(rows[i]);
        g_object_set_data(G_OBJECT(item), kPullDownRowKey, GINT_TO_POINTER(int(i)));
        // Separators get no "activate" handler, so they can never be chosen.
        if (!rows[i].separator) g_signal_connect(item, "activate", G_CALLBACK(PullDownItemActivated), &run);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
    gtk_widget_show_all(menu);
    // The handlers receive &run, an address on this stack frame, which is why each one is
    // disconnected before Run returns.
    g_signal_connect(menu, "deactivate", G_CALLBACK(PullDownMenuDeactivated), &run);
    // The event that led here (a click or key press) is passed to the popup calls so GTK can place
    // and grab the menu. It is a copy and is freed right after.
    GdkEvent* trigger = gtk_get_current_event();
    if (anchor != nullptr) {
        const GdkRectangle rect{x, y, width, height};
        gtk_menu_popup_at_rect(GTK_MENU(menu), gtk_widget_get_window(owner), &rect, GDK_GRAVITY_SOUTH_WEST,
                               GDK_GRAVITY_NORTH_WEST, trigger);
    } else {
        gtk_menu_popup_at_widget(GTK_MENU(menu), owner, GDK_GRAVITY_SOUTH_WEST, GDK_GRAVITY_NORTH_WEST, trigger);
    }
    if (trigger != nullptr) gdk_event_free(trigger);
    // If the menu did not become visible, the loop never runs and the result stays -1.
    if (gtk_widget_get_visible(menu)) {
        menu_ = menu;
        run.loop = g_main_loop_new(nullptr, FALSE);
        g_main_loop_run(run.loop);
        g_main_loop_unref(run.loop);
        // menu_ is cleared after the loop, so IsMenuOpen and menu() report the menu closed again.
        menu_ = nullptr;
    }
    // The handlers on the menu and on each item are removed before destruction, so no later signal
    // writes into run after it is gone.
    g_signal_handlers_disconnect_matched(menu, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, &run);
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* c = children; c != nullptr; c = c->next) {
        g_signal_handlers_disconnect_matched(c->data, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, &run);
    }
    g_list_free(children);
    gtk_widget_destroy(menu);
    return run.chosen;
}

void PullDownList::CloseMenu() {
    AssertMainThread();
    // Cancelling deactivates the menu. Its "deactivate" handler then ends Run's loop, and Run
    // returns -1.
    if (menu_ != nullptr) gtk_menu_shell_cancel(GTK_MENU_SHELL(menu_));
}

bool PullDownList::IsFace(void* gtkWidget) {
    return gtkWidget != nullptr && g_object_get_data(G_OBJECT(gtkWidget), kPullDownFaceKey) != nullptr;
}

void PullDownList::Clicked(void*, void* self) {
    auto* list = static_cast<PullDownList*>(self);
    // Without onActivate, activating the face does nothing.
    if (list->onActivate) list->onActivate();
}

}  // namespace zephon::ui
