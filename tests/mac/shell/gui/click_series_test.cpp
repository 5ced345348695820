// Double and triple clicks reach GTK's own widgets: a list and an icon view
// see every press of a series and activate what was double-clicked, a text
// field selects the word and then the line.
#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "gui_fixture.h"
#include "test_window.h"

namespace {

class ClickSeriesTest : public GuiTest {
protected:
    // Every test here shows its window at 100,100 with the same 300 by 200 size, so widget frames
    // and press positions are comparable across tests.
    static void Open(RecordingWindow& w) { ShowAt(w, 100, 100, 300, 200); }
    // Wraps a raw GTK widget in an LNativeView at the given frame, adds it to the content view and
    // shows the widget; the returned shared pointer keeps the view alive for the rest of the test.
    static std::shared_ptr<LNativeView> Place(RecordingWindow& w, GtkWidget* widget, const LNativeRect& frame) {
        auto view = std::make_shared<LNativeView>(frame, std::make_unique<zephon::ui::Widget>(widget));
        w.GetWindowHandle()->addSubview(view);
        gtk_widget_show(widget);
        return view;
    }
    // Presses in a series, as fast as a user's double click.
    static void Presses(LNativeView& view, double x, double y, int count) {
        // The pointer is moved first so that every press of the series lands on the same spot.
        MovePointerTo(view, x, y);
        for (int i = 0; i < count; ++i) {
            // Presses and releases go out back to back with no pause between them, so the toolkit
            // counts them as one series of clicks.
            Button(1, true);
            Button(1, false);
        }
    }
};

TEST_F(ClickSeriesTest, AListSeesEveryPressOfASeriesAndActivatesTheRow) {
    RecordingWindow w;
    Open(w);
    GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
    for (const char* text : {"One", "Two", "Three"}) gtk_list_store_insert_with_values(store, nullptr, -1, 0, text, -1);
    GtkWidget* list = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    // The tree view holds its own reference to the store, so the test's reference is dropped here.
    g_object_unref(store);
    // Without headers the rows begin at the top of the view.
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(list), FALSE);
    gtk_tree_view_append_column(GTK_TREE_VIEW(list), gtk_tree_view_column_new_with_attributes(
                                                          "", gtk_cell_renderer_text_new(), "text", 0, nullptr));
    auto view = Place(w, list, LMakeRect(10, 10, 200, 120));
    int activated = -1;
    // The unary plus turns the capture-less lambda into a plain function pointer that G_CALLBACK
    // can cast.
    g_signal_connect(list, "row-activated", G_CALLBACK(+[](GtkTreeView*, GtkTreePath* path, GtkTreeViewColumn*,
                                                             gpointer data) {
                         *static_cast<int*>(data) = gtk_tree_path_get_indices(path)[0];
                     }),
                     &activated);
    // What a list's own press handler sees: the series' extra presses too.
    std::vector<int> seen;
    // Each event's type is recorded in order, so the test can tell ordinary presses from the
    // double and triple ones GDK adds.
    g_signal_connect(list, "button-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventButton* event, gpointer data) {
                         static_cast<std::vector<int>*>(data)->push_back(int(event->type));
                         // Returning FALSE lets the tree view's own handler still run for every
                         // press, so selection and activation happen as usual.
                         return FALSE;
                     }),
                     &seen);
    // Cell areas are only valid once the list is mapped and laid out, hence the wait and the pump.
    ASSERT_TRUE(WaitFor([&] { return gtk_widget_get_mapped(list); }));
    Pump(100);
    GdkRectangle row;
    GtkTreePath* second = gtk_tree_path_new_from_indices(1, -1);
    // The cell area of row index 1 is in the tree's coordinates; the presses go to its vertical
    // middle, 20 points in.
    gtk_tree_view_get_cell_area(GTK_TREE_VIEW(list), second, nullptr, &row);
    gtk_tree_path_free(second);
    Presses(*view, 20, row.y + row.height / 2.0, 3);
    // Three presses make five events: GDK adds a 2BUTTON_PRESS after the second press and a
    // 3BUTTON_PRESS after the third, each beside the ordinary press.
    EXPECT_TRUE(WaitFor([&] { return seen.size() >= 5; }));
    EXPECT_EQ(seen, (std::vector<int>{GDK_BUTTON_PRESS, GDK_BUTTON_PRESS, GDK_2BUTTON_PRESS, GDK_BUTTON_PRESS,
                                      GDK_3BUTTON_PRESS}));
    // Index 1 is the row "Two", the one under the pointer.
    EXPECT_EQ(activated, 1) << "the double click activated the row";
    w.Close();
}

TEST_F(ClickSeriesTest, ADoubleClickActivatesTheItemOfAnIconView) {
    RecordingWindow w;
    Open(w);
    GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
    for (const char* text : {"One", "Two"}) gtk_list_store_insert_with_values(store, nullptr, -1, 0, text, -1);
    GtkWidget* icons = gtk_icon_view_new_with_model(GTK_TREE_MODEL(store));
    g_object_unref(store);
    gtk_icon_view_set_text_column(GTK_ICON_VIEW(icons), 0);
    // A single column stacks the items vertically, so item 0 is alone at the top.
    gtk_icon_view_set_columns(GTK_ICON_VIEW(icons), 1);
    auto view = Place(w, icons, LMakeRect(10, 10, 200, 150));
    int activated = -1;
    g_signal_connect(icons, "item-activated", G_CALLBACK(+[](GtkIconView*, GtkTreePath* path, gpointer data) {
                         *static_cast<int*>(data) = gtk_tree_path_get_indices(path)[0];
                     }),
                     &activated);
    ASSERT_TRUE(WaitFor([&] { return gtk_widget_get_mapped(icons); }));
    Pump(100);
    GdkRectangle item;
    GtkTreePath* first = gtk_tree_path_new_from_indices(0, -1);
    // The call fails when the path has no visible item, so a false result stops the test before it
    // presses at a meaningless rectangle.
    ASSERT_TRUE(gtk_icon_view_get_cell_rect(GTK_ICON_VIEW(icons), first, nullptr, &item));
    gtk_tree_path_free(first);
    Presses(*view, item.x + item.width / 2.0, item.y + item.height / 2.0, 2);
    EXPECT_TRUE(WaitFor([&] { return activated >= 0; })) << "the icon view saw the double click";
    EXPECT_EQ(activated, 0);
    w.Close();
}

TEST_F(ClickSeriesTest, ATextFieldSelectsTheWordAndThenTheLine) {
    RecordingWindow w;
    Open(w);
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(entry), "first second third");
    auto view = Place(w, entry, LMakeRect(10, 10, 250, 24));
    ASSERT_TRUE(WaitFor([&] { return gtk_widget_get_mapped(entry); }));
    Pump(100);
    // The middle of "second": past the first word and a bit.
    PangoLayout* layout = gtk_entry_get_layout(GTK_ENTRY(entry));
    PangoRectangle at;
    // Byte index 8 lies inside "second", which spans characters 6 to 12 of the text; the position
    // comes back in Pango units.
    pango_layout_index_to_pos(layout, 8, &at);
    int offsetX = 0, offsetY = 0;
    gtk_entry_get_layout_offsets(GTK_ENTRY(entry), &offsetX, &offsetY);
    // Dividing by PANGO_SCALE gives points, and adding the layout's offset inside the entry gives
    // x in the entry's own coordinates.
    const double x = offsetX + double(at.x) / PANGO_SCALE;
    // Reads the selection as "start-end", so a failure message shows what was selected instead.
    auto selection = [&] {
        int start = 0, end = 0;
        gtk_editable_get_selection_bounds(GTK_EDITABLE(entry), &start, &end);
        return std::to_string(start) + "-" + std::to_string(end);
    };
    Presses(*view, x, 12, 2);
    // A double click selects the word under the pointer, characters 6 to 12.
    EXPECT_TRUE(WaitFor([&] { return selection() == "6-12"; })) << "the word, not " << selection();
    Pump(600);  // the series ends
    Presses(*view, x, 12, 3);
    // A triple click selects the whole line; "first second third" is 18 characters, so 0-18.
    EXPECT_TRUE(WaitFor([&] { return selection() == "0-18"; })) << "the line, not " << selection();
    w.Close();
}

}  // namespace
