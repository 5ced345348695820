/*
 * Shows rows from a TreeViewOwner in a GTK tree view, through a TreeModel whose iterators carry
 * the owner's node pointers. Each added column packs a toggle, an image and a text renderer. One
 * cell data function asks the owner to fill a TreeCell once per row, then sets on each renderer
 * only what differs from the row drawn before it. Toggles, edits, header clicks, expansion,
 * selection, focus and drags are passed on to the owner, most of them only while an owner is set.
 * The view also paints over GTK's drawing: an empty-state message, a corner overlay image and, in
 * dark mode, its own expander chevrons. SetOwner attaches the model; after that, NodeInserted,
 * NodeRemoved and NodeChanged keep it current, and Reload rebuilds every row from the owner.
 */
#include "platform/ui/tree_view/tree_view.h"

#include <algorithm>
#include <cstdio>

#include <gtk/gtk.h>

#include "platform/ui/thread_check.h"
#include "platform/ui/widget.h"

namespace zephon::ui {

// Per-column state shared with the GTK callbacks. A pointer to it is the user data of the cell
// data function and of the renderer and column signals, so it must live as long as those
// connections; columns_ owns it through a unique_ptr, and the destructor disconnects the signals
// first.
struct TreeView::Column {
    TreeView* view = nullptr;
    int index = 0;
    GtkTreeViewColumn* column = nullptr;
    GtkCellRenderer* check = nullptr;
    GtkCellRenderer* image = nullptr;
    GtkCellRenderer* text = nullptr;
    GtkCellRenderer* first = nullptr;  // the first part with a cell function
    // Node whose values cell holds now. It is set back to null wherever those values may be stale
    // (new owner, reload, removal, change of that node, change of parts), so the next draw asks
    // the owner again.
    void* filledNode = nullptr;
    TreeCell cell;
    // Last values pushed to each renderer. While valid is false, every property is set again
    // whatever the stored values say.
    Applied checkApplied, imageApplied, textApplied;
    // Both start true to match AddColumn, which attaches the cell data function to all three
    // renderers; SetColumnParts compares against them to skip calls that change nothing.
    bool checkUsed = true;
    bool imageUsed = true;
};

namespace {

// view_ is held untyped, so each GTK call casts it back through this.
GtkTreeView* TV(void* view) { return GTK_TREE_VIEW(view); }

GdkRGBA ToGdk(const paint::Rgba& c) { return GdkRGBA{c.red, c.green, c.blue, c.alpha}; }

// Renderer signals give the row as a path string such as "1:0" (first child of the second
// top-level row). The result is null when the string does not parse or no row has that path any
// more, for example after the node was removed.
void* NodeOfPathString(TreeView& view, const gchar* pathText) {
    GtkTreePath* path = gtk_tree_path_new_from_string(pathText);
    GtkTreeIter iter;
    void* node = nullptr;
    if (path != nullptr && gtk_tree_model_get_iter(GTK_TREE_MODEL(view.model().native()), &iter, path))
        node = TreeModel::NodeOf(&iter);
    if (path != nullptr) gtk_tree_path_free(path);
    return node;
}

// Only what differs from the row drawn before is set on a renderer: each
// set is a property change with its notification.
void SetBool(GtkCellRenderer* renderer, const char* name, bool value, bool& applied, bool force) {
    // force is true when the renderer's state is unknown. Otherwise a row that is checked after a
    // checked row sets nothing.
    if (!force && applied == value) return;
    applied = value;
    g_object_set(renderer, name, gboolean(value), nullptr);
}

void SetColor(GtkCellRenderer* renderer, const char* name, const paint::Rgba& value, paint::Rgba& applied,
              bool force) {
    if (!force && applied == value) return;
    applied = value;
    GdkRGBA color = ToGdk(value);
    g_object_set(renderer, name, &color, nullptr);
}

// Setting cell-background-rgba also turns cell-background-set on in GTK, and the else branch turns
// it off. So after a row without a background, the colour is pushed again even when it equals the
// stored one.
void SetBackground(GtkCellRenderer* renderer, const TreeCell& cell, TreeView::Applied& applied, bool force) {
    if (cell.hasBackground) {
        SetColor(renderer, "cell-background-rgba", cell.background, applied.background, force || !applied.hasBackground);
        applied.hasBackground = true;
    } else if (force || applied.hasBackground) {
        g_object_set(renderer, "cell-background-set", FALSE, nullptr);
        applied.hasBackground = false;
    }
}

// A cell's image fits a 16-point square, shrunk keeping its proportions
// (a smaller one keeps its size): a copy in the widget's pixels, one
// reference, the caller's.
cairo_surface_t* ImageAtCellSize(cairo_surface_t* image, int scale) {
    // Null gives null, so the renderer's surface is cleared for a cell without an image.
    if (image == nullptr) return nullptr;
    const int pixelsWide = cairo_image_surface_get_width(image), pixelsHigh = cairo_image_surface_get_height(image);
    // The width and height reads give 0 for a surface that is not an image surface; such a
    // surface, like an empty one, is passed on unscaled with a new reference.
    if (pixelsWide <= 0 || pixelsHigh <= 0) return cairo_surface_reference(image);
    double imageScaleX = 1, imageScaleY = 1;
    cairo_surface_get_device_scale(image, &imageScaleX, &imageScaleY);
    // Sizes in points: a 64×32 pixel image with device scale 2 is 32×16 points.
    const double width = pixelsWide / imageScaleX, height = pixelsHigh / imageScaleY;
    // The 1 in the minimum means an image is never enlarged. For the 32×16 point image, fit =
    // min(1, 16/32, 16/16) = 0.5, so it is drawn at 16×8 points. An 8×8 point image keeps fit 1.
    const double fit = std::min({1.0, TreeView::kImagePoints / width, TreeView::kImagePoints / height});
    // At widget scale 2, the example becomes 32×16 pixels. Adding 0.5 rounds, and the floor of 1
    // keeps a very thin image at least one pixel wide.
    const int shownWide = std::max(1, int(width * fit * scale + 0.5));
    const int shownHigh = std::max(1, int(height * fit * scale + 0.5));
    cairo_surface_t* shown = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, shownWide, shownHigh);
    cairo_t* cr = cairo_create(shown);
    cairo_scale(cr, double(shownWide) / pixelsWide, double(shownHigh) / pixelsHigh);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The device scale makes GTK show the 32×16 pixels as 16×8 points on a display of scale 2.
    cairo_surface_set_device_scale(shown, scale, scale);
    return shown;
}

// GTK calls this once for each renderer that has it, each time a row is drawn or measured, with
// the same Column as data. Without an owner the renderers keep whatever they held.
void CellData(GtkTreeViewColumn*, GtkCellRenderer* renderer, GtkTreeModel*, GtkTreeIter* iter, gpointer data) {
    auto* column = static_cast<TreeView::Column*>(data);
    if (!column->view->HasOwner()) return;
    void* node = TreeModel::NodeOf(iter);
    // The first part drawn of a row asks the owner afresh.
    if (renderer == column->first || column->filledNode != node) column->view->FillFor(*column, node);
    // From here on, cell holds the owner's values for node. A call for a renderer other than first
    // still refills when cell belongs to another row.
    const TreeCell& cell = column->cell;
    if (renderer == column->check) {
        TreeView::Applied& applied = column->checkApplied;
        // Applied starts invalid and is reset by SetColumnParts, so the first row drawn after
        // either point pushes every property.
        const bool force = !applied.valid;
        SetBool(renderer, "visible", cell.checkVisible, applied.visible, force);
        SetBool(renderer, "active", cell.checked, applied.active, force);
        SetBool(renderer, "sensitive", cell.sensitive, applied.sensitive, force);
        SetBackground(renderer, cell, applied, force);
        applied.valid = true;
    } else if (renderer == column->image) {
        TreeView::Applied& applied = column->imageApplied;
        const bool force = !applied.valid;
        SetBool(renderer, "visible", cell.imageVisible, applied.visible, force);
        // The cached image is keyed on the pointer the owner gives. The scaled copy is made only
        // when that pointer changes, so rows with the same image do not rescale it.
        if (force || applied.image != cell.image) {
            applied.image = cell.image;
            cairo_surface_t* shown = ImageAtCellSize(static_cast<cairo_surface_t*>(cell.image),
                                                     gtk_widget_get_scale_factor(GTK_WIDGET(column->view->native())));
            g_object_set(renderer, "surface", shown, nullptr);
            // The surface property keeps its own reference, so the one ImageAtCellSize returned is
            // dropped at once.
            if (shown != nullptr) cairo_surface_destroy(shown);
        }
        SetBackground(renderer, cell, applied, force);
        applied.valid = true;
    } else {
        TreeView::Applied& applied = column->textApplied;
        const bool force = !applied.valid;
        // The text is set on every call; the other properties go through the stored values.
        g_object_set(renderer, "text", cell.text.c_str(), nullptr);
        SetBool(renderer, "editable", cell.editable, applied.editable, force);
        SetBool(renderer, "sensitive", cell.sensitive, applied.sensitive, force);
        if (force || applied.xalign != cell.xalign) {
            applied.xalign = cell.xalign;
            g_object_set(renderer, "xalign", gfloat(cell.xalign), nullptr);
        }
        // Same pattern as the background: setting foreground-rgba turns foreground-set on, and a
        // row without a text colour turns it off again.
        if (cell.hasTextColor) {
            SetColor(renderer, "foreground-rgba", cell.textColor, applied.foreground, force || !applied.hasForeground);
            applied.hasForeground = true;
        } else if (force || applied.hasForeground) {
            g_object_set(renderer, "foreground-set", FALSE, nullptr);
            applied.hasForeground = false;
        }
        SetBackground(renderer, cell, applied, force);
        applied.valid = true;
    }
}

// The toggle renderer does not flip itself. The box only changes when the owner's FillCell reports
// the new state on a later draw.
void OnToggled(GtkCellRendererToggle*, gchar* path, gpointer data) {
    auto* column = static_cast<TreeView::Column*>(data);
    if (!column->view->HasOwner()) return;
    if (void* node = NodeOfPathString(*column->view, path)) column->view->owner().OnCheckToggled(node, column->index);
}

void OnEditingStarted(GtkCellRenderer*, GtkCellEditable* editable, gchar* path, gpointer data) {
    auto* column = static_cast<TreeView::Column*>(data);
    // The node may be null when the path no longer resolves; EditingStarted then ends the edit at
    // once.
    column->view->EditingStarted(editable, NodeOfPathString(*column->view, path), column->index);
}

void OnEdited(GtkCellRendererText*, gchar* path, gchar* text, gpointer data) {
    auto* column = static_cast<TreeView::Column*>(data);
    // The node is looked up before the editing state is cleared. The owner is told only after
    // that, so a StopEditing it calls from OnEdited finds nothing to stop. Null text reaches the
    // owner as an empty string.
    void* node = NodeOfPathString(*column->view, path);
    column->view->EditingEnded();
    if (node != nullptr && column->view->HasOwner()) column->view->owner().OnEdited(node, column->index, text != nullptr ? text : "");
}

void OnEditingCanceled(GtkCellRenderer*, gpointer data) {
    auto* column = static_cast<TreeView::Column*>(data);
    column->view->EditingEnded();
    // Like OnEdited, the editing state is cleared before the owner hears of it.
    if (column->view->HasOwner()) column->view->owner().OnEditingCanceled();
}

void OnHeaderClicked(GtkTreeViewColumn*, gpointer data) {
    auto* column = static_cast<TreeView::Column*>(data);
    if (column->view->HasOwner()) column->view->owner().OnHeaderClicked(column->index);
}

void OnRowExpanded(GtkTreeView*, GtkTreeIter* iter, GtkTreePath*, gpointer data) {
    auto* view = static_cast<TreeView*>(data);
    // Also fires for rows this class expands itself, as Reload and NodeInserted do through
    // gtk_tree_view_expand_row.
    if (view->HasOwner()) view->owner().OnRowExpanded(TreeModel::NodeOf(iter));
}

void OnRowCollapsed(GtkTreeView*, GtkTreeIter* iter, GtkTreePath*, gpointer data) {
    auto* view = static_cast<TreeView*>(data);
    if (view->HasOwner()) view->owner().OnRowCollapsed(TreeModel::NodeOf(iter));
}

// Connected after the tree's own drawing, so what it paints lies on top of the rows. FALSE lets
// any later handler run.
gboolean OnDrawOver(GtkWidget*, cairo_t* cr, gpointer data) {
    static_cast<TreeView*>(data)->DrawOver(cr);
    return FALSE;
}

void OnSelectionChanged(GtkTreeSelection*, gpointer data) {
    auto* view = static_cast<TreeView*>(data);
    if (view->HasOwner()) view->owner().OnSelectionChanged();
}

gboolean OnFocusIn(GtkWidget*, GdkEvent*, gpointer data) {
    auto* view = static_cast<TreeView*>(data);
    // FALSE lets GTK's own focus handling go on.
    if (view->HasOwner()) view->owner().OnFocusIn();
    return FALSE;
}

// With a modifier held, a key never starts a search by typing: the tree's
// own handling runs with the search off, and nothing runs it again.
gboolean OnKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer) {
    // Caps Lock counts here, so a plain letter typed with Caps Lock on also takes this path.
    const guint modifiers = GDK_SHIFT_MASK | GDK_LOCK_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK |
                            GDK_HYPER_MASK | GDK_META_MASK;
    if ((event->state & modifiers) == 0) return FALSE;
    GtkTreeView* view = GTK_TREE_VIEW(widget);
    const gboolean searching = gtk_tree_view_get_enable_search(view);
    gtk_tree_view_set_enable_search(view, FALSE);
    // The class handler is called directly, so the tree's key bindings (arrows, select all) work
    // while type-ahead search is switched off for this one call.
    gboolean handled = GTK_WIDGET_GET_CLASS(widget)->key_press_event(widget, event);
    gtk_tree_view_set_enable_search(view, searching);
    const bool shortcut = (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK)) != 0;
    // TRUE when the tree used the key, or when only Shift or Caps Lock is held (Shift+A is
    // consumed and opens no search). A Control, Alt or Super combination the tree did not use
    // gives FALSE, and the event goes on.
    return handled || !shortcut;
}

// Type-select: a row matches when its first column's text begins with
// what was typed, letter case aside (the answer is FALSE for a match).
gboolean SearchEqual(GtkTreeModel*, gint, const gchar* key, GtkTreeIter* iter, gpointer data) {
    auto* view = static_cast<TreeView*>(data);
    // No owner or no key counts as no match.
    if (!view->HasOwner() || key == nullptr) return TRUE;
    TreeCell cell;
    // A fresh TreeCell is filled here, not the column cache, so filledNode and the drawn values
    // stay as they are. Column 0 is the owner's column index, not the one shown first.
    view->owner().FillCell(TreeModel::NodeOf(iter), 0, cell);
    gchar* typed = g_utf8_casefold(key, -1);
    gchar* text = g_utf8_casefold(cell.text.c_str(), -1);
    // After case folding, typing "ab" matches a row reading "Abacus".
    const gboolean matches = g_str_has_prefix(text, typed);
    g_free(typed);
    g_free(text);
    return !matches;
}

gboolean OnButtonPress(GtkWidget* widget, GdkEventButton* event, gpointer data) {
    // Only single presses of the primary button on the rows' own window are passed on. Header
    // presses and double-click events are left out, and x and y are in that window's coordinates.
    if (event->type == GDK_BUTTON_PRESS && event->button == 1 &&
        event->window == gtk_tree_view_get_bin_window(GTK_TREE_VIEW(widget)))
        static_cast<TreeView*>(data)->Pressed(event->x, event->y);
    // FALSE lets GTK go on with selection and expansion for the same press.
    return FALSE;
}

gboolean OnDrawAfter(GtkWidget*, cairo_t* cr, gpointer data) {
    static_cast<TreeView*>(data)->DrawDarkExpanders(cr);
    return FALSE;
}

gboolean OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer data) {
    // Motion over the header window is ignored, so the hot expander is kept from the last motion
    // over the rows.
    if (event->window == gtk_tree_view_get_bin_window(GTK_TREE_VIEW(widget)))
        static_cast<TreeView*>(data)->PointerAt(true, event->x, event->y);
    return FALSE;
}

gboolean OnLeave(GtkWidget*, GdkEventCrossing*, gpointer data) {
    // Leaving the widget clears the hot expander.
    static_cast<TreeView*>(data)->PointerAt(false, 0, 0);
    return FALSE;
}

void OnEditableRemoved(GtkCellEditable*, gpointer data) { static_cast<TreeView*>(data)->EditingEnded(); }

std::vector<void*> SelectedOf(TreeView& view) { return view.SelectedNodes(); }

// Connected after GTK's default handler, so changes the owner makes to the drag context come last.
void OnDragBegin(GtkWidget*, GdkDragContext* context, gpointer data) {
    auto* view = static_cast<TreeView*>(data);
    if (view->HasOwner()) view->owner().OnDragBegin(context, SelectedOf(*view));
}

void OnDragDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint, guint, gpointer data) {
    auto* view = static_cast<TreeView*>(data);
    if (!view->HasOwner()) return;
    // The owner's string is sent as 8-bit data under whichever target was asked for; an empty
    // string sends zero bytes.
    const std::string text = view->owner().DragData(SelectedOf(*view));
    gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8,
                           reinterpret_cast<const guchar*>(text.data()), gint(text.size()));
}

void OnDragEnd(GtkWidget*, GdkDragContext* context, gpointer data) {
    auto* view = static_cast<TreeView*>(data);
    if (view->HasOwner()) view->owner().OnDragEnd(context);
}

}  // namespace

// view_ sinks the new widget's floating reference, so it holds the one reference the destructor
// drops. Headers start hidden and several rows can be selected. Both after-draw handlers draw in
// the order they are connected, so the dark expanders are painted before the empty text and the
// overlay.
TreeView::TreeView() {
    AssertMainThread();
    GtkWidget* view = gtk_tree_view_new();
    view_ = g_object_ref_sink(view);
    gtk_tree_view_set_headers_visible(TV(view_), FALSE);
    gtk_tree_selection_set_mode(gtk_tree_view_get_selection(TV(view_)), GTK_SELECTION_MULTIPLE);
    gtk_tree_view_set_search_equal_func(TV(view_), SearchEqual, this, nullptr);
    g_signal_connect(view, "row-expanded", G_CALLBACK(OnRowExpanded), this);
    g_signal_connect(view, "row-collapsed", G_CALLBACK(OnRowCollapsed), this);
    g_signal_connect(gtk_tree_view_get_selection(TV(view_)), "changed", G_CALLBACK(OnSelectionChanged), this);
    g_signal_connect(view, "focus-in-event", G_CALLBACK(OnFocusIn), this);
    g_signal_connect(view, "key-press-event", G_CALLBACK(OnKeyPress), this);
    g_signal_connect(view, "button-press-event", G_CALLBACK(OnButtonPress), this);
    g_signal_connect_after(view, "draw", G_CALLBACK(OnDrawAfter), this);
    g_signal_connect(view, "motion-notify-event", G_CALLBACK(OnMotion), this);
    g_signal_connect(view, "leave-notify-event", G_CALLBACK(OnLeave), this);
    g_signal_connect_after(view, "drag-begin", G_CALLBACK(OnDragBegin), this);
    g_signal_connect(view, "drag-data-get", G_CALLBACK(OnDragDataGet), this);
    g_signal_connect(view, "drag-end", G_CALLBACK(OnDragEnd), this);
    g_signal_connect_after(view, "draw", G_CALLBACK(OnDrawOver), this);
    gtk_widget_show(view);
}

TreeView::~TreeView() {
    AssertMainThread();
    // Handlers go first, so no callback reaches this object while its members are being freed.
    g_signal_handlers_disconnect_by_data(view_, this);
    // A destroyed view has let go of its selection.
    if (GtkTreeSelection* selection = gtk_tree_view_get_selection(TV(view_)))
        g_signal_handlers_disconnect_by_data(selection, this);
    // Column signals carry the Column pointer as data, not this, so each renderer is disconnected
    // separately; the image renderer has no signals. The references taken in AddColumn are dropped
    // here.
    for (auto& column : columns_) {
        g_signal_handlers_disconnect_by_data(column->check, column.get());
        g_signal_handlers_disconnect_by_data(column->text, column.get());
        g_signal_handlers_disconnect_by_data(column->column, column.get());
        for (gpointer object : {gpointer(column->column), gpointer(column->check), gpointer(column->image),
                                gpointer(column->text)})
            g_object_unref(object);
    }
    // An edit still open holds a reference from EditingStarted.
    if (editable_ != nullptr) {
        g_signal_handlers_disconnect_by_data(editable_, this);
        g_object_unref(editable_);
    }
    // The view lets go of the model and of the cells' callbacks first.
    gtk_tree_view_set_model(TV(view_), nullptr);
    // The CSS provider stays attached to the widget's style context, which holds its own reference
    // to it.
    if (css_ != nullptr) g_object_unref(css_);
    if (overlay_ != nullptr) cairo_surface_destroy(static_cast<cairo_surface_t*>(overlay_));
    g_object_unref(view_);
}

// Cached cells came from the previous owner, so every column refills. A null owner detaches the
// model, and the view then shows no rows.
void TreeView::SetOwner(TreeViewOwner* owner) {
    owner_ = owner;
    model_.SetSource(owner);
    for (auto& column : columns_) column->filledNode = nullptr;
    gtk_tree_view_set_model(TV(view_), owner != nullptr ? GTK_TREE_MODEL(model_.native()) : nullptr);
    // Attaching a model resets the search column, so it is set back to 0 as in Reload.
    gtk_tree_view_set_search_column(TV(view_), 0);
}

std::unique_ptr<Widget> TreeView::MakeWidget() { return std::make_unique<Widget>(view_); }

int TreeView::AddColumn(const std::string& title, double minWidth, bool outlineColumn) {
    // index is the column's position in columns_ and the number every callback reports to the
    // owner; the return value is the same number.
    auto column = std::make_unique<Column>();
    column->view = this;
    column->index = int(columns_.size());
    column->column = gtk_tree_view_column_new();
    gtk_tree_view_column_set_title(column->column, title.c_str());
    // Rows of one height, as the view's rows are, and columns of a set
    // width (at least their minimum, the rest of the view going to them):
    // no row is measured before it is drawn.
    gtk_tree_view_column_set_sizing(column->column, GTK_TREE_VIEW_COLUMN_FIXED);
    gtk_tree_view_column_set_fixed_width(column->column, int(minWidth));
    gtk_tree_view_column_set_min_width(column->column, int(minWidth));
    gtk_tree_view_column_set_expand(column->column, TRUE);
    gtk_tree_view_column_set_resizable(column->column, TRUE);
    column->check = gtk_cell_renderer_toggle_new();
    column->image = gtk_cell_renderer_pixbuf_new();
    column->text = gtk_cell_renderer_text_new();
    // Long text loses its middle: "abcdefghij" in a narrow cell shows as something like "abc…hij".
    g_object_set(column->text, "ellipsize", PANGO_ELLIPSIZE_MIDDLE, nullptr);
    gtk_tree_view_column_pack_start(column->column, column->check, FALSE);
    gtk_tree_view_column_pack_start(column->column, column->image, FALSE);
    gtk_tree_view_column_pack_start(column->column, column->text, TRUE);
    // All three parts start in use, so the check renderer is the first one GTK fills for each row.
    column->first = column->check;
    for (GtkCellRenderer* renderer : {column->check, column->image, column->text})
        gtk_tree_view_column_set_cell_data_func(column->column, renderer, CellData, column.get(), nullptr);
    g_signal_connect(column->check, "toggled", G_CALLBACK(OnToggled), column.get());
    g_signal_connect(column->text, "editing-started", G_CALLBACK(OnEditingStarted), column.get());
    g_signal_connect(column->text, "edited", G_CALLBACK(OnEdited), column.get());
    g_signal_connect(column->text, "editing-canceled", G_CALLBACK(OnEditingCanceled), column.get());
    g_signal_connect(column->column, "clicked", G_CALLBACK(OnHeaderClicked), column.get());
    gtk_tree_view_append_column(TV(view_), column->column);
    gtk_tree_view_set_fixed_height_mode(TV(view_), TRUE);
    // Held until the view is done with them, even when the widget is
    // destroyed first.
    for (gpointer object : {gpointer(column->column), gpointer(column->check), gpointer(column->image),
                            gpointer(column->text)})
        g_object_ref(object);
    // When several columns are added with outlineColumn set, the last one carries the expanders.
    if (outlineColumn) gtk_tree_view_set_expander_column(TV(view_), column->column);
    columns_.push_back(std::move(column));
    return int(columns_.size()) - 1;
}

// Out-of-range columns are ignored. The set width is only ever raised: with width 80, a minimum of
// 120 makes the width 120, while a minimum of 50 leaves it at 80.
void TreeView::SetColumnMinWidth(int column, double width) {
    if (column < 0 || column >= ColumnCount()) return;
    GtkTreeViewColumn* c = columns_[size_t(column)]->column;
    gtk_tree_view_column_set_min_width(c, int(width));
    if (gtk_tree_view_column_get_fixed_width(c) < int(width)) gtk_tree_view_column_set_fixed_width(c, int(width));
}

double TreeView::ColumnMinWidth(int column) const {
    if (column < 0 || column >= ColumnCount()) return 0;
    return gtk_tree_view_column_get_min_width(columns_[size_t(column)]->column);
}

void TreeView::SetColumnParts(int column, bool check, bool image) {
    if (column < 0 || column >= ColumnCount()) return;
    Column& c = *columns_[size_t(column)];
    if (c.checkUsed == check && c.imageUsed == image) return;
    // A part turned off loses the cell data function and is hidden, so it takes no space.
    // Resetting Applied makes the next draw push every property if the part is turned back on.
    auto use = [&](GtkCellRenderer* renderer, bool on, Applied& applied) {
        gtk_tree_view_column_set_cell_data_func(c.column, renderer, on ? CellData : nullptr, on ? &c : nullptr,
                                                nullptr);
        if (!on) g_object_set(renderer, "visible", FALSE, nullptr);
        applied = Applied{};
    };
    use(c.check, check, c.checkApplied);
    use(c.image, image, c.imageApplied);
    c.checkUsed = check;
    c.imageUsed = image;
    // first is the first renderer still filled, so the owner is asked once per row. With the check
    // off and the image on, that is the image.
    c.first = check ? c.check : image ? c.image : c.text;
    c.filledNode = nullptr;
}

void TreeView::SetHeadersVisible(bool visible) { gtk_tree_view_set_headers_visible(TV(view_), visible); }

void TreeView::SetShowExpanders(bool show) { gtk_tree_view_set_show_expanders(TV(view_), show); }

// The text is drawn only while the owner reports no top-level rows; an empty string turns it off.
void TreeView::SetEmptyText(const std::string& text, const paint::Rgba& color) {
    emptyText_ = text;
    emptyColor_ = color;
    gtk_widget_queue_draw(GTK_WIDGET(view_));
}

void TreeView::SetOverlayImage(void* surface, double alpha) {
    if (overlay_ != nullptr) cairo_surface_destroy(static_cast<cairo_surface_t*>(overlay_));
    // A reference of its own is taken, and the previous image's reference is released; null
    // removes the overlay.
    overlay_ = surface != nullptr ? cairo_surface_reference(static_cast<cairo_surface_t*>(surface)) : nullptr;
    overlayAlpha_ = alpha;
    gtk_widget_queue_draw(GTK_WIDGET(view_));
}

// The corner of the rows shown: the widget's own allocation is what the
// scrolled window shows of it.
bool TreeView::OverlayRect(double& x, double& y, double& width, double& height) const {
    auto* image = static_cast<cairo_surface_t*>(overlay_);
    // The size comes from the image surface calls, so any other kind of surface is not drawn.
    if (image == nullptr || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    width = cairo_image_surface_get_width(image);
    height = cairo_image_surface_get_height(image);
    // With a 400×300 allocation and a 64×48 image, the image's corner is at (336, 252), flush with
    // the bottom right.
    x = gtk_widget_get_allocated_width(GTK_WIDGET(view_)) - width;
    y = gtk_widget_get_allocated_height(GTK_WIDGET(view_)) - height;
    return true;
}

void TreeView::DrawOver(void* cairo) {
    auto* cr = static_cast<cairo_t*>(cairo);
    GtkWidget* widget = GTK_WIDGET(view_);
    // The owner is asked for its top-level count on every draw while the text is set.
    if (!emptyText_.empty() && owner_ != nullptr && owner_->ChildCount(nullptr) == 0) {
        PangoLayout* layout = gtk_widget_create_pango_layout(widget, emptyText_.c_str());
        PangoFontDescription* font = pango_font_description_copy(pango_context_get_font_description(
            pango_layout_get_context(layout)));
        // Pango sizes are in PANGO_SCALE units of a point, so this draws the text one point larger
        // than the widget's font.
        pango_font_description_set_size(font, pango_font_description_get_size(font) + PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        const int width = gtk_widget_get_allocated_width(widget);
        // The layout is as wide as the widget, so centred alignment puts each line in the middle;
        // longer text wraps.
        pango_layout_set_width(layout, width * PANGO_SCALE);
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
        cairo_save(cr);
        cairo_set_source_rgba(cr, emptyColor_.red, emptyColor_.green, emptyColor_.blue, emptyColor_.alpha);
        // Starts 20 units below the headers, or below the top edge when they are hidden.
        cairo_move_to(cr, 0, HeaderHeight() + 20);
        pango_cairo_show_layout(cr, layout);
        cairo_restore(cr);
        pango_font_description_free(font);
        g_object_unref(layout);
    }
    double x = 0, y = 0, width = 0, height = 0;
    if (OverlayRect(x, y, width, height)) {
        cairo_save(cr);
        cairo_set_source_surface(cr, static_cast<cairo_surface_t*>(overlay_), x, y);
        // Painted with the alpha given to SetOverlayImage: 0 hides it, 1 is opaque.
        cairo_paint_with_alpha(cr, overlayAlpha_);
        cairo_restore(cr);
    }
}

bool TreeView::HeadersVisible() const { return gtk_tree_view_get_headers_visible(TV(view_)) != FALSE; }

void TreeView::SetHeadersClickable(bool clickable) { gtk_tree_view_set_headers_clickable(TV(view_), clickable); }

// The row window starts right under the headers, so its origin in widget coordinates gives the
// header height; it is 0 when headers are hidden.
double TreeView::HeaderHeight() const {
    if (!HeadersVisible()) return 0;
    gint x = 0, y = 0;
    gtk_tree_view_convert_bin_window_to_widget_coords(TV(view_), 0, 0, &x, &y);
    return y;
}

std::vector<int> TreeView::ColumnOrder() const {
    std::vector<int> order;
    // GTK lists the columns in their shown order, hidden ones included; each is mapped back to the
    // index it was added with.
    GList* shown = gtk_tree_view_get_columns(TV(view_));
    for (GList* at = shown; at != nullptr; at = at->next)
        for (const auto& column : columns_)
            if (column->column == at->data) order.push_back(column->index);
    g_list_free(shown);
    return order;
}

// position counts among the other columns, and values past the end put the column last. With order
// [0,1,2,3], moving 3 to position 1 leaves [0,1,2] and places it after column 0, giving [0,3,1,2].
// Position 0 (after = null) puts it first.
void TreeView::MoveColumn(int column, int position) {
    if (column < 0 || column >= ColumnCount() || position < 0) return;
    std::vector<int> order = ColumnOrder();
    std::erase(order, column);
    GtkTreeViewColumn* after =
        position == 0 || order.empty() ? nullptr
                                       : columns_[size_t(order[size_t(std::min<int>(position, int(order.size())) - 1)])]->column;
    gtk_tree_view_move_column_after(TV(view_), columns_[size_t(column)]->column, after);
}

double TreeView::ColumnWidth(int column) const {
    if (column < 0 || column >= ColumnCount()) return 0;
    // This is the width set on the column, not a width read back from the drawn column.
    return gtk_tree_view_column_get_fixed_width(columns_[size_t(column)]->column);
}

void TreeView::SetColumnWidth(int column, double width) {
    if (column < 0 || column >= ColumnCount()) return;
    GtkTreeViewColumn* c = columns_[size_t(column)]->column;
    // A maximum of -1 means GTK has none. With minimum 60 and maximum 200, a width of 250 becomes
    // 200 and 30 becomes 60; the result is never below 1.
    int w = int(width);
    const int maxWidth = gtk_tree_view_column_get_max_width(c);
    if (maxWidth >= 0) w = std::min(w, maxWidth);
    w = std::max(w, gtk_tree_view_column_get_min_width(c));
    gtk_tree_view_column_set_fixed_width(c, std::max(w, 1));
}

void TreeView::SetColumnMaxWidth(int column, double width) {
    if (column >= 0 && column < ColumnCount())
        gtk_tree_view_column_set_max_width(columns_[size_t(column)]->column, int(width));
}

void TreeView::SetColumnExpand(int column, bool expand) {
    if (column >= 0 && column < ColumnCount()) gtk_tree_view_column_set_expand(columns_[size_t(column)]->column, expand);
}

void TreeView::SetColumnResizable(int column, bool resizable) {
    if (column >= 0 && column < ColumnCount())
        gtk_tree_view_column_set_resizable(columns_[size_t(column)]->column, resizable);
}

void TreeView::SetColumnVisible(int column, bool visible) {
    if (column >= 0 && column < ColumnCount())
        gtk_tree_view_column_set_visible(columns_[size_t(column)]->column, visible);
}

bool TreeView::IsColumnVisible(int column) const {
    return column >= 0 && column < ColumnCount() &&
           gtk_tree_view_column_get_visible(columns_[size_t(column)]->column) != FALSE;
}

void TreeView::SetColumnTitle(int column, const std::string& title) {
    if (column >= 0 && column < ColumnCount())
        gtk_tree_view_column_set_title(columns_[size_t(column)]->column, title.c_str());
}

void TreeView::SetColumnAlignment(int column, double xalign) {
    if (column >= 0 && column < ColumnCount())
        gtk_tree_view_column_set_alignment(columns_[size_t(column)]->column, float(xalign));
}

void TreeView::SetSortIndicator(int column, bool shown, bool ascending) {
    // At most one column shows the indicator. A column number that matches none, or shown false,
    // clears all of them.
    for (const auto& c : columns_) {
        const bool on = shown && c->index == column;
        gtk_tree_view_column_set_sort_indicator(c->column, on);
        if (on) gtk_tree_view_column_set_sort_order(c->column, ascending ? GTK_SORT_ASCENDING : GTK_SORT_DESCENDING);
    }
}

void TreeView::SetSelectionMode(bool multiple, bool allowEmpty) {
    // With multiple set, allowEmpty is ignored. SINGLE allows one row or none; BROWSE keeps
    // exactly one row selected once there is one.
    GtkSelectionMode mode = multiple ? GTK_SELECTION_MULTIPLE : allowEmpty ? GTK_SELECTION_SINGLE : GTK_SELECTION_BROWSE;
    gtk_tree_selection_set_mode(gtk_tree_view_get_selection(TV(view_)), mode);
}

void TreeView::SetColumnsResizable(bool resizable) {
    for (auto& column : columns_) gtk_tree_view_column_set_resizable(column->column, resizable);
}

// The cell is reset first, so a field the owner leaves alone has its default value, not the
// previous row's. With a null node or no owner, the defaults are drawn.
void TreeView::FillFor(Column& column, void* node) {
    column.cell = TreeCell{};
    column.filledNode = node;
    if (node != nullptr && owner_ != nullptr) owner_->FillCell(node, column.index, column.cell);
}

// Replays the owner's expansion state into GTK depth first; owner_ must be set. Rows with no
// children are skipped because GTK cannot expand them, and nothing under a collapsed row is
// visited.
void TreeView::ExpandFromOwner(void* parent) {
    const int count = owner_->ChildCount(parent);
    for (int i = 0; i < count; ++i) {
        void* node = owner_->Child(parent, i);
        if (owner_->ChildCount(node) == 0 || !owner_->IsExpanded(node)) continue;
        GtkTreePath* path = static_cast<GtkTreePath*>(model_.PathOf(node));
        gtk_tree_view_expand_row(TV(view_), path, FALSE);
        gtk_tree_path_free(path);
        ExpandFromOwner(node);
    }
}

// reloading_ is true while the expansions are replayed; those expansions emit row-expanded like a
// user's click.
void TreeView::Reload() {
    AssertMainThread();
    if (owner_ == nullptr) return;
    reloading_ = true;
    const double y = ScrollY();
    for (auto& column : columns_) column->filledNode = nullptr;
    // Detaching and reattaching the model makes GTK drop every row and read the owner afresh.
    gtk_tree_view_set_model(TV(view_), nullptr);
    gtk_tree_view_set_model(TV(view_), GTK_TREE_MODEL(model_.native()));
    // The model's one column holds nodes, which GTK would not search.
    gtk_tree_view_set_search_column(TV(view_), 0);
    ExpandFromOwner(nullptr);
    // The scroll offset is restored only after the rows are expanded again, so the content it
    // points into has its full height; an offset of 0 needs nothing.
    if (y > 0) gtk_tree_view_scroll_to_point(TV(view_), -1, int(y));
    reloading_ = false;
}

void TreeView::NodeInserted(void* node) {
    // The model is told first, so the new node has a path before its parent is expanded.
    model_.NodeInserted(node);
    if (owner_ == nullptr) return;
    // A parent the owner counts as expanded shows its new child at once.
    void* parent = owner_->Parent(node);
    if (parent != nullptr && owner_->IsExpanded(parent) && !IsExpandedInView(parent)) {
        GtkTreePath* path = static_cast<GtkTreePath*>(model_.PathOf(parent));
        gtk_tree_view_expand_row(TV(view_), path, FALSE);
        gtk_tree_path_free(path);
    }
}

void TreeView::NodeRemoved(const void* parent, int index) {
    // Every cache is cleared, not only those holding the node: the removed node's descendants go
    // too, and only the parent and index are known. The hot expander may have been one of them.
    hotExpander_ = nullptr;
    for (auto& column : columns_) column->filledNode = nullptr;
    model_.NodeRemoved(parent, index);
}

void TreeView::NodeChanged(void* node) {
    // Only caches holding this node refill; the model's change notice then makes GTK draw the row
    // again.
    for (auto& column : columns_)
        if (column->filledNode == node) column->filledNode = nullptr;
    model_.NodeChanged(node);
}

std::vector<void*> TreeView::SelectedNodes() const {
    std::vector<void*> nodes;
    GtkTreeModel* model = nullptr;
    GList* rows = gtk_tree_selection_get_selected_rows(gtk_tree_view_get_selection(TV(view_)), &model);
    for (GList* at = rows; at != nullptr; at = at->next) {
        GtkTreeIter iter;
        // Selected paths that no longer resolve to a row are skipped.
        if (gtk_tree_model_get_iter(model, &iter, static_cast<GtkTreePath*>(at->data)))
            nodes.push_back(TreeModel::NodeOf(&iter));
    }
    g_list_free_full(rows, reinterpret_cast<GDestroyNotify>(gtk_tree_path_free));
    return nodes;
}

bool TreeView::IsSelected(void* node) const {
    GtkTreeIter iter;
    model_.IterFor(node, &iter);
    return gtk_tree_selection_iter_is_selected(gtk_tree_view_get_selection(TV(view_)), &iter);
}

void TreeView::Select(void* node) {
    GtkTreeIter iter;
    model_.IterFor(node, &iter);
    gtk_tree_selection_select_iter(gtk_tree_view_get_selection(TV(view_)), &iter);
}

void TreeView::Unselect(void* node) {
    GtkTreeIter iter;
    model_.IterFor(node, &iter);
    gtk_tree_selection_unselect_iter(gtk_tree_view_get_selection(TV(view_)), &iter);
}

void TreeView::UnselectAll() { gtk_tree_selection_unselect_all(gtk_tree_view_get_selection(TV(view_))); }

bool TreeView::Expand(void* node) {
    GtkTreePath* path = static_cast<GtkTreePath*>(model_.PathOf(node));
    // GTK's answer: false when the row was not expanded, for example because it has no children.
    const bool done = gtk_tree_view_expand_row(TV(view_), path, FALSE);
    gtk_tree_path_free(path);
    return done;
}

void TreeView::Collapse(void* node) {
    GtkTreePath* path = static_cast<GtkTreePath*>(model_.PathOf(node));
    gtk_tree_view_collapse_row(TV(view_), path);
    gtk_tree_path_free(path);
}

void TreeView::ExpandAll() { gtk_tree_view_expand_all(TV(view_)); }

// This is GTK's state for the row, which can differ from what the owner's IsExpanded says.
bool TreeView::IsExpandedInView(void* node) const {
    GtkTreePath* path = static_cast<GtkTreePath*>(model_.PathOf(node));
    const bool expanded = gtk_tree_view_row_expanded(TV(view_), path);
    gtk_tree_path_free(path);
    return expanded;
}

// Aligned to the nearer edge when the row is outside the rows shown:
// GTK's unaligned scroll is lost while rows are still being measured.
void TreeView::ScrollToNode(void* node) {
    GtkTreePath* path = static_cast<GtkTreePath*>(model_.PathOf(node));
    GtkTreePath *start = nullptr, *end = nullptr;
    // No visible range (nothing laid out yet, or no rows): a plain scroll. With rows 10 to 20
    // shown, row 5, or row 10 itself, is aligned to the top, row 25 or row 20 to the bottom, and
    // row 15 causes no scroll.
    if (!gtk_tree_view_get_visible_range(TV(view_), &start, &end)) {
        gtk_tree_view_scroll_to_cell(TV(view_), path, nullptr, FALSE, 0, 0);
    } else if (gtk_tree_path_compare(path, start) <= 0) {
        gtk_tree_view_scroll_to_cell(TV(view_), path, nullptr, TRUE, 0, 0);
    } else if (gtk_tree_path_compare(path, end) >= 0) {
        gtk_tree_view_scroll_to_cell(TV(view_), path, nullptr, TRUE, 1, 0);
    }
    if (start != nullptr) gtk_tree_path_free(start);
    if (end != nullptr) gtk_tree_path_free(end);
    gtk_tree_path_free(path);
}

double TreeView::ScrollY() const {
    GtkAdjustment* adjustment = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view_));
    // The vertical offset of the scrolled content, 0 when there is no adjustment yet.
    return adjustment != nullptr ? gtk_adjustment_get_value(adjustment) : 0;
}

void TreeView::ScrollToY(double y) { gtk_tree_view_scroll_to_point(TV(view_), -1, int(y)); }

double TreeView::RowHeight() const {
    GtkTreeIter iter;
    // 17 is the fallback when there are no rows or the first has no area yet. In fixed-height
    // mode, the first row's height is every row's height.
    if (!gtk_tree_model_get_iter_first(GTK_TREE_MODEL(model_.native()), &iter)) return 17;
    double x = 0, y = 0, width = 0, height = 0;
    return NodeRect(TreeModel::NodeOf(&iter), x, y, width, height) && height > 0 ? height : 17;
}

bool TreeView::NodeRect(void* node, double& x, double& y, double& width, double& height) const {
    GtkTreePath* path = static_cast<GtkTreePath*>(model_.PathOf(node));
    GdkRectangle area{0, 0, 0, 0};
    gtk_tree_view_get_background_area(TV(view_), path, nullptr, &area);
    gtk_tree_path_free(path);
    // A zero height means the row has no area now, for example under a collapsed parent; the
    // outputs are then left as they were.
    if (area.height <= 0) return false;
    int treeX = 0, treeY = 0;
    // y is in tree coordinates (the full content, not moved by scrolling), and the width is the
    // widget's whole width.
    gtk_tree_view_convert_bin_window_to_tree_coords(TV(view_), area.x, area.y, &treeX, &treeY);
    x = treeX;
    y = treeY;
    width = gtk_widget_get_allocated_width(GTK_WIDGET(view_));
    height = area.height;
    return true;
}

bool TreeView::IsNodeOnScreen(void* node) const {
    GtkTreePath *start = nullptr, *end = nullptr;
    if (!gtk_tree_view_get_visible_range(TV(view_), &start, &end)) return false;
    GtkTreePath* path = static_cast<GtkTreePath*>(model_.PathOf(node));
    // A row counts as on screen only when it lies in GTK's visible range and also has an area.
    const bool shown = gtk_tree_path_compare(start, path) <= 0 && gtk_tree_path_compare(path, end) <= 0;
    double x, y, width, height;
    const bool hasRow = NodeRect(node, x, y, width, height);
    gtk_tree_path_free(path);
    gtk_tree_path_free(start);
    gtk_tree_path_free(end);
    return shown && hasRow;
}

bool TreeView::CellRect(void* node, int column, double& x, double& y, double& width, double& height) const {
    if (node == nullptr || column < 0 || column >= ColumnCount()) return false;
    GtkTreePath* path = static_cast<GtkTreePath*>(model_.PathOf(node));
    if (path == nullptr) return false;
    GdkRectangle cell{0, 0, 0, 0};
    gtk_tree_view_get_cell_area(TV(view_), path, columns_[size_t(column)]->column, &cell);
    gtk_tree_path_free(path);
    if (cell.height <= 0) return false;
    int widgetX = 0, widgetY = 0;
    // Unlike NodeRect, the result is in widget coordinates, so it includes the header height and
    // the scroll offset.
    gtk_tree_view_convert_bin_window_to_widget_coords(TV(view_), cell.x, cell.y, &widgetX, &widgetY);
    x = widgetX;
    y = widgetY;
    width = cell.width;
    height = cell.height;
    return true;
}

bool TreeView::PartCenter(void* node, int column, CellPart part, double& x, double& y) const {
    if (column < 0 || column >= ColumnCount()) return false;
    const Column& c = *columns_[size_t(column)];
    GtkTreePath* path = static_cast<GtkTreePath*>(model_.PathOf(node));
    GdkRectangle cell{0, 0, 0, 0};
    gtk_tree_view_get_cell_area(TV(view_), path, c.column, &cell);
    gtk_tree_path_free(path);
    if (cell.height <= 0) return false;
    int offset = 0, width = cell.width;
    if (part == CellPart::kExpander) {
        gint expander = 0;
        gtk_widget_style_get(GTK_WIDGET(view_), "expander-size", &expander, nullptr);
        // For the expander, the point is the middle of the strip left of the cell, expander-size
        // plus 4 wide: with expander-size 14 it is 9 to the left of the cell.
        offset = -(expander + 4) / 2;
        width = 0;
    } else {
        GtkTreeIter iter;
        model_.IterFor(node, &iter);
        // Loads this node's values into the renderers, which runs CellData, so the part's position
        // reflects which parts this row shows.
        gtk_tree_view_column_cell_set_cell_data(c.column, GTK_TREE_MODEL(model_.native()), &iter, FALSE, FALSE);
        GtkCellRenderer* renderer = part == CellPart::kCheck ? c.check : part == CellPart::kImage ? c.image : c.text;
        int start = 0;
        // False when GTK cannot place that renderer in the column.
        if (!gtk_tree_view_column_cell_get_position(c.column, renderer, &start, &width)) return false;
        offset = start;
    }
    int widgetX = 0, widgetY = 0;
    gtk_tree_view_convert_bin_window_to_widget_coords(TV(view_), cell.x + offset + width / 2, cell.y + cell.height / 2,
                                                      &widgetX, &widgetY);
    x = widgetX;
    y = widgetY;
    return true;
}

void* TreeView::NodeAt(double x, double y) const {
    int binX = 0, binY = 0;
    // Takes widget coordinates; null for empty space below the rows, and for points GTK finds no
    // row at.
    gtk_tree_view_convert_widget_to_bin_window_coords(TV(view_), int(x), int(y), &binX, &binY);
    GtkTreePath* path = nullptr;
    if (!gtk_tree_view_get_path_at_pos(TV(view_), binX, binY, &path, nullptr, nullptr, nullptr)) return nullptr;
    GtkTreeIter iter;
    void* node = gtk_tree_model_get_iter(GTK_TREE_MODEL(model_.native()), &iter, path) ? TreeModel::NodeOf(&iter)
                                                                                        : nullptr;
    gtk_tree_path_free(path);
    return node;
}

void TreeView::EditingStarted(void* editable, void* node, int column) {
    // A new edit replaces any earlier one's reference and handler.
    if (editable_ != nullptr) {
        g_signal_handlers_disconnect_by_data(editable_, this);
        g_object_unref(editable_);
    }
    editable_ = g_object_ref(editable);
    editingNode_ = node;
    g_signal_connect(editable, "remove-widget", G_CALLBACK(OnEditableRemoved), this);
    // The owner can refuse the edit by returning false, which ends it at once, as a null node or a
    // missing owner does.
    if (node == nullptr || owner_ == nullptr || !owner_->OnEditingStarted(node, column)) StopEditing();
}

// Can be called more than once: after the first call there is nothing left to release.
void TreeView::EditingEnded() {
    editingNode_ = nullptr;
    if (editable_ == nullptr) return;
    g_signal_handlers_disconnect_by_data(editable_, this);
    g_object_unref(editable_);
    editable_ = nullptr;
}

// x and y are in row-window coordinates, as OnButtonPress passes them.
void TreeView::Pressed(double x, double y) {
    if (owner_ == nullptr) return;
    GtkTreePath* path = nullptr;
    GtkTreeViewColumn* at = nullptr;
    if (!gtk_tree_view_get_path_at_pos(TV(view_), int(x), int(y), &path, &at, nullptr, nullptr)) return;
    GtkTreeIter iter;
    void* node = gtk_tree_model_get_iter(GTK_TREE_MODEL(model_.native()), &iter, path) ? TreeModel::NodeOf(&iter)
                                                                                        : nullptr;
    GdkRectangle cell{0, 0, 0, 0};
    gtk_tree_view_get_cell_area(TV(view_), path, at, &cell);
    gtk_tree_path_free(path);
    for (auto& column : columns_) {
        if (column->column != at || node == nullptr) continue;
        // The renderers are loaded with this row's values first, so the text's span reflects
        // whether this row shows a check box and an image.
        gtk_tree_view_column_cell_set_cell_data(at, GTK_TREE_MODEL(model_.native()), &iter, FALSE, FALSE);
        int start = 0, width = 0;
        // Only a press inside the text's span reaches the owner. Presses on the check box, the
        // image or the empty part of the cell do not.
        if (gtk_tree_view_column_cell_get_position(at, column->text, &start, &width) && x >= cell.x + start &&
            x < cell.x + start + width)
            owner_->OnTextPressed(node, column->index);
        return;
    }
}

namespace {
// Side of the square drawn for each dark-mode expander.
constexpr double kExpanderBox = 16;
}  // namespace

// Gives the top-left corner of a row's expander square in widget coordinates; false for a null
// node, a row without children or one with no area. With expander-size 14 the strip is 18 wide, so
// for a cell at widget x 40 the square starts at 40 - 18 + 1 = 23; with a cell 24 high it starts 4
// below the cell's top.
bool TreeView::ExpanderBox(void* node, double& x, double& y) const {
    GtkTreeViewColumn* column = gtk_tree_view_get_expander_column(TV(view_));
    if (node == nullptr || column == nullptr) return false;
    GtkTreeIter iter;
    model_.IterFor(node, &iter);
    if (!gtk_tree_model_iter_has_child(GTK_TREE_MODEL(model_.native()), &iter)) return false;
    GtkTreePath* path = static_cast<GtkTreePath*>(model_.PathOf(node));
    GdkRectangle cell{0, 0, 0, 0};
    gtk_tree_view_get_cell_area(TV(view_), path, column, &cell);
    gtk_tree_path_free(path);
    if (cell.height <= 0) return false;
    // The toolkit's expander lies just left of the cell, expander-size
    // plus 4 wide; the box is centred in it.
    gint expander = 0;
    gtk_widget_style_get(GTK_WIDGET(view_), "expander-size", &expander, nullptr);
    const double width = expander + 4;
    int widgetX = 0, widgetY = 0;
    gtk_tree_view_convert_bin_window_to_widget_coords(TV(view_), cell.x, cell.y, &widgetX, &widgetY);
    x = widgetX - width + (width - kExpanderBox) / 2;
    y = widgetY + (cell.height - kExpanderBox) / 2;
    return true;
}

void TreeView::DrawDarkExpanders(void* cairo) {
    // In dark mode, the CSS from SetDarkColors removes GTK's expander icons, and these chevrons
    // replace them.
    if (!darkExpanders_ || owner_ == nullptr) return;
    auto* cr = static_cast<cairo_t*>(cairo);
    GdkRectangle visible;
    gtk_tree_view_get_visible_rect(TV(view_), &visible);
    int binX = 0, binY = 0;
    gtk_tree_view_convert_tree_to_bin_window_coords(TV(view_), visible.x, visible.y, &binX, &binY);
    // Walks the visible rows top to bottom: the row at each y is found, and y moves to the bottom
    // of that row's background area. The loop stops at the first point with no row, or at a row
    // with no height.
    for (int y = binY; y < binY + visible.height;) {
        GtkTreePath* path = nullptr;
        if (!gtk_tree_view_get_path_at_pos(TV(view_), 0, y, &path, nullptr, nullptr, nullptr)) break;
        GdkRectangle area{0, 0, 0, 0};
        gtk_tree_view_get_background_area(TV(view_), path, nullptr, &area);
        GtkTreeIter iter;
        void* node = gtk_tree_model_get_iter(GTK_TREE_MODEL(model_.native()), &iter, path) ? TreeModel::NodeOf(&iter)
                                                                                            : nullptr;
        const bool open = gtk_tree_view_row_expanded(TV(view_), path);
        gtk_tree_path_free(path);
        double x0 = 0, y0 = 0;
        if (ExpanderBox(node, x0, y0)) {
            cairo_save(cr);
            // The expander under the pointer, set by PointerAt, gets a filled grey square behind
            // its chevron.
            if (node == hotExpander_) {
                cairo_set_source_rgb(cr, 125 / 255.0, 125 / 255.0, 125 / 255.0);
                cairo_rectangle(cr, x0, y0, kExpanderBox, kExpanderBox);
                cairo_fill(cr);
            }
            // A chevron pointing down when open, right when closed.
            const double a = 3.5;
            if (open) {
                cairo_move_to(cr, x0 + 3, y0 + 7);
                cairo_line_to(cr, x0 + 3 + a, y0 + 7 + a);
                cairo_line_to(cr, x0 + 3 + 2 * a, y0 + 7);
            } else {
                cairo_move_to(cr, x0 + 6, y0 + 5);
                cairo_line_to(cr, x0 + 6 + a, y0 + 5 + a);
                cairo_line_to(cr, x0 + 6, y0 + 5 + 2 * a);
            }
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            cairo_restore(cr);
        }
        if (area.height <= 0) break;
        y = area.y + area.height;
    }
}

void TreeView::PointerAt(bool inside, double x, double y) {
    void* hot = nullptr;
    if (inside && darkExpanders_) {
        int widgetX = 0, widgetY = 0;
        // Motion arrives in row-window coordinates, while NodeAt and ExpanderBox work in widget
        // coordinates.
        gtk_tree_view_convert_bin_window_to_widget_coords(TV(view_), int(x), int(y), &widgetX, &widgetY);
        void* node = NodeAt(widgetX, widgetY);
        double x0 = 0, y0 = 0;
        if (ExpanderBox(node, x0, y0) && widgetX >= x0 && widgetX < x0 + kExpanderBox && widgetY >= y0 &&
            widgetY < y0 + kExpanderBox)
            hot = node;
    }
    // The view is redrawn only when the hot expander changes, not on every motion.
    if (hot == hotExpander_) return;
    hotExpander_ = hot;
    gtk_widget_queue_draw(GTK_WIDGET(view_));
}

void TreeView::StopEditing() {
    if (editable_ == nullptr) return;
    // Ending the edit can run the edited or canceled handler and remove-widget, which call
    // EditingEnded and drop editable_'s reference. The local reference keeps the object alive
    // through both calls.
    GtkCellEditable* editable = GTK_CELL_EDITABLE(g_object_ref(editable_));
    gtk_cell_editable_editing_done(editable);
    gtk_cell_editable_remove_widget(editable);
    g_object_unref(editable);
    // Clears the state when neither handler has done so.
    EditingEnded();
}

void TreeView::StartEditing(void* node, int column) {
    if (column < 0 || column >= ColumnCount()) return;
    GtkTreePath* path = static_cast<GtkTreePath*>(model_.PathOf(node));
    // Focus comes first, so the editor GTK opens for the text renderer gets the keys. GTK's
    // editing-started then reaches EditingStarted, where the owner can still refuse.
    gtk_widget_grab_focus(GTK_WIDGET(view_));
    gtk_tree_view_set_cursor_on_cell(TV(view_), path, columns_[size_t(column)]->column,
                                     columns_[size_t(column)]->text, TRUE);
    gtk_tree_path_free(path);
}

void TreeView::SetRowDragType(const std::string& type) {
    // The same type again changes nothing; an empty type turns row dragging off.
    if (type == dragType_) return;
    dragType_ = type;
    if (type.empty()) {
        gtk_tree_view_unset_rows_drag_source(TV(view_));
        return;
    }
    // Rows are dragged with the primary button, only within this application, as a copy.
    GtkTargetEntry entry{const_cast<gchar*>(dragType_.c_str()), GTK_TARGET_SAME_APP, 0};
    gtk_tree_view_enable_model_drag_source(TV(view_), GDK_BUTTON1_MASK, &entry, 1, GDK_ACTION_COPY);
}

void TreeView::SetSearchEnabled(bool enabled) { gtk_tree_view_set_enable_search(TV(view_), enabled); }

void TreeView::SetDarkColors(bool dark, const paint::Rgba& background, const paint::Rgba& selection) {
    GtkStyleContext* style = gtk_widget_get_style_context(GTK_WIDGET(view_));
    // The previous provider is removed on every call, so repeated calls do not stack and turning
    // dark off leaves GTK's own colours.
    if (css_ != nullptr) {
        gtk_style_context_remove_provider(style, GTK_STYLE_PROVIDER(css_));
        g_object_unref(css_);
        css_ = nullptr;
    }
    darkExpanders_ = dark;
    hotExpander_ = nullptr;
    gtk_widget_queue_draw(GTK_WIDGET(view_));
    if (!dark) return;
    // Channels run 0 to 1 and are rounded: 0.2 gives int(51.5) = 51.
    auto channel = [](double v) { return int(v * 255 + 0.5); };
    char css[400];
    std::snprintf(css, sizeof css,
                  "treeview.view { background-color: rgb(%d,%d,%d); color: white; }"
                  " treeview.view:selected { background-color: rgb(%d,%d,%d); color: white; }"
                  " treeview.view.expander { -gtk-icon-source: none; }",
                  channel(background.red), channel(background.green), channel(background.blue),
                  channel(selection.red), channel(selection.green), channel(selection.blue));
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css, -1, nullptr);
    // One above application priority, so these rules win over CSS added at that priority. The
    // expander rule hides GTK's icons, which DrawDarkExpanders replaces.
    gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    css_ = provider;
}

}  // namespace zephon::ui
