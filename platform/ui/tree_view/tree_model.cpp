/*
 * Registers a GObject type that implements GtkTreeModel and GtkTreeDragSource by forwarding every
 * query to a TreeSource, and wraps it in TreeModel. An iter carries the node pointer in user_data
 * plus the model's random stamp. Paths are built by climbing Parent and IndexInParent, and iters
 * are found by descending Child from the root. The owner reports edits through NodeInserted,
 * NodeRemoved and NodeChanged, which emit the matching GtkTreeModel signals. They also toggle a
 * parent's has-child state when its child count moves between zero and one. A model without a
 * source reads from a shared empty source.
 */
#include "platform/ui/tree_view/tree_model.h"

#include <algorithm>

#include <gtk/gtk.h>

#include "platform/ui/thread_check.h"

// The model's GObject: the GtkTreeModel interface over a TreeSource.
typedef struct {
    GObject parent;
    // Never null: init and SetSource fall back to the shared empty source.
    zephon::ui::TreeSource* source;
    // Written into each iter this model fills; a failed fill writes 0 instead.
    gint stamp;
} ZephonTreeModel;
typedef struct {
    GObjectClass parent_class;
} ZephonTreeModelClass;

static void zephon_tree_model_iface_init(GtkTreeModelIface* iface);
static void zephon_tree_model_drag_source_init(GtkTreeDragSourceIface* iface);

// Defines the type functions and attaches both interfaces; class_init has nothing to set up.
G_DEFINE_TYPE_WITH_CODE(ZephonTreeModel, zephon_tree_model, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(GTK_TYPE_TREE_MODEL, zephon_tree_model_iface_init)
                            G_IMPLEMENT_INTERFACE(GTK_TYPE_TREE_DRAG_SOURCE, zephon_tree_model_drag_source_init))

static void zephon_tree_model_class_init(ZephonTreeModelClass*) {}

static void zephon_tree_model_init(ZephonTreeModel* model);

namespace {

// The source of a model that has none yet: no rows.
class EmptySource : public zephon::ui::TreeSource {
public:
    int ChildCount(const void*) const override { return 0; }
    void* Child(const void*, int) const override { return nullptr; }
    void* Parent(const void*) const override { return nullptr; }
    int IndexInParent(const void*) const override { return 0; }
};

// Shared by every model without a source; it holds no state.
EmptySource emptySource;

}  // namespace

static void zephon_tree_model_init(ZephonTreeModel* model) {
    model->source = &emptySource;
    // A random stamp per model marks the iters this model filled.
    model->stamp = gint(g_random_int());
}

namespace {

ZephonTreeModel* Self(GtkTreeModel* model) { return reinterpret_cast<ZephonTreeModel*>(model); }

// For a null node it clears the stamp and returns false, so callers can pass a missing node
// straight through as the interface's false result.
bool Fill(ZephonTreeModel* self, GtkTreeIter* iter, void* node) {
    if (node == nullptr) {
        iter->stamp = 0;
        return false;
    }
    iter->stamp = self->stamp;
    iter->user_data = node;
    iter->user_data2 = nullptr;
    iter->user_data3 = nullptr;
    return true;
}

void* Node(const GtkTreeIter* iter) { return iter != nullptr ? iter->user_data : nullptr; }

// Iters hold only the node pointer, so they stay usable for as long as the owner keeps that node.
GtkTreeModelFlags GetFlags(GtkTreeModel*) { return GTK_TREE_MODEL_ITERS_PERSIST; }
gint GetNColumns(GtkTreeModel*) { return 1; }
// The single column holds the node pointer itself.
GType GetColumnType(GtkTreeModel*, gint) { return G_TYPE_POINTER; }

gboolean GetIter(GtkTreeModel* model, GtkTreeIter* iter, GtkTreePath* path) {
    ZephonTreeModel* self = Self(model);
    gint depth = 0;
    gint* indices = gtk_tree_path_get_indices_with_depth(path, &depth);
    void* node = nullptr;
    for (gint level = 0; level < depth; ++level) {
        // Each index is checked against the child count before Child is asked, so a path past the
        // end gives an invalid iter; an empty path does too, since the root is no row.
        if (indices[level] < 0 || indices[level] >= self->source->ChildCount(node)) return Fill(self, iter, nullptr);
        node = self->source->Child(node, indices[level]);
    }
    return Fill(self, iter, depth > 0 ? node : nullptr);
}

// Climbs to the root collecting each node's index, then reverses. A node at index 2 under the
// top-level node at 0 collects 2, 0 and becomes the path 0:2.
GtkTreePath* PathFor(ZephonTreeModel* self, const void* node) {
    std::vector<int> indices;
    for (const void* at = node; at != nullptr; at = self->source->Parent(at))
        indices.push_back(self->source->IndexInParent(at));
    std::reverse(indices.begin(), indices.end());
    GtkTreePath* path = gtk_tree_path_new();
    for (int index : indices) gtk_tree_path_append_index(path, index);
    return path;
}

GtkTreePath* GetPath(GtkTreeModel* model, GtkTreeIter* iter) { return PathFor(Self(model), Node(iter)); }

void GetValue(GtkTreeModel*, GtkTreeIter* iter, gint, GValue* value) {
    g_value_init(value, G_TYPE_POINTER);
    g_value_set_pointer(value, Node(iter));
}

gboolean IterNext(GtkTreeModel* model, GtkTreeIter* iter) {
    ZephonTreeModel* self = Self(model);
    void* node = Node(iter);
    const void* parent = self->source->Parent(node);
    int next = self->source->IndexInParent(node) + 1;
    // Steps to the next sibling; past the parent's last child the iter becomes invalid.
    return Fill(self, iter, next < self->source->ChildCount(parent) ? self->source->Child(parent, next) : nullptr);
}

gboolean IterPrevious(GtkTreeModel* model, GtkTreeIter* iter) {
    ZephonTreeModel* self = Self(model);
    void* node = Node(iter);
    int previous = self->source->IndexInParent(node) - 1;
    // Before the first child the iter becomes invalid.
    return Fill(self, iter, previous >= 0 ? self->source->Child(self->source->Parent(node), previous) : nullptr);
}

gboolean IterNthChild(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent, gint n) {
    ZephonTreeModel* self = Self(model);
    const void* node = Node(parent);
    // A null parent iter names the invisible root, so its children are the top-level rows.
    return Fill(self, iter, n >= 0 && n < self->source->ChildCount(node) ? self->source->Child(node, n) : nullptr);
}

gboolean IterChildren(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent) {
    return IterNthChild(model, iter, parent, 0);
}

gboolean IterHasChild(GtkTreeModel* model, GtkTreeIter* iter) {
    return Self(model)->source->ChildCount(Node(iter)) > 0;
}

gint IterNChildren(GtkTreeModel* model, GtkTreeIter* iter) { return Self(model)->source->ChildCount(Node(iter)); }

gboolean IterParent(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* child) {
    ZephonTreeModel* self = Self(model);
    return Fill(self, iter, self->source->Parent(Node(child)));
}

}  // namespace

// The view starts a drag of rows only from a model that lets rows be
// dragged; what a drag carries is the view's (its drag-data-get), and no
// row leaves the model because of one.
static gboolean RowDraggable(GtkTreeDragSource*, GtkTreePath*) { return TRUE; }
static gboolean DragDataGet(GtkTreeDragSource*, GtkTreePath*, GtkSelectionData*) { return FALSE; }
static gboolean DragDataDelete(GtkTreeDragSource*, GtkTreePath*) { return FALSE; }

static void zephon_tree_model_drag_source_init(GtkTreeDragSourceIface* iface) {
    iface->row_draggable = RowDraggable;
    iface->drag_data_get = DragDataGet;
    iface->drag_data_delete = DragDataDelete;
}

static void zephon_tree_model_iface_init(GtkTreeModelIface* iface) {
    iface->get_flags = GetFlags;
    iface->get_n_columns = GetNColumns;
    iface->get_column_type = GetColumnType;
    iface->get_iter = GetIter;
    iface->get_path = GetPath;
    iface->get_value = GetValue;
    iface->iter_next = IterNext;
    iface->iter_previous = IterPrevious;
    iface->iter_children = IterChildren;
    iface->iter_has_child = IterHasChild;
    iface->iter_n_children = IterNChildren;
    iface->iter_nth_child = IterNthChild;
    iface->iter_parent = IterParent;
}

namespace zephon::ui {

TreeModel::TreeModel() {
    AssertMainThread();
    // The new model starts with the empty source, with one reference held by this object until the
    // destructor.
    model_ = g_object_new(zephon_tree_model_get_type(), nullptr);
}

void TreeModel::SetSource(TreeSource* source) {
    // Null restores the empty source; rows are read from the new source on the next query.
    static_cast<ZephonTreeModel*>(model_)->source = source != nullptr ? source : &emptySource;
}

TreeModel::~TreeModel() {
    AssertMainThread();
    g_object_unref(model_);
}

void* TreeModel::NodeOf(const void* iter) { return Node(static_cast<const GtkTreeIter*>(iter)); }

void TreeModel::IterFor(void* node, void* iter) const {
    Fill(static_cast<ZephonTreeModel*>(model_), static_cast<GtkTreeIter*>(iter), node);
}

void* TreeModel::PathOf(const void* node) const { return PathFor(static_cast<ZephonTreeModel*>(model_), node); }

void TreeModel::NodeInserted(void* node) {
    auto* self = static_cast<ZephonTreeModel*>(model_);
    GtkTreeIter iter;
    Fill(self, &iter, node);
    GtkTreePath* path = PathFor(self, node);
    gtk_tree_model_row_inserted(GTK_TREE_MODEL(self), path, &iter);
    const void* parent = self->source->Parent(node);
    // A parent that now has exactly one child had none before, so the view is told that it can now
    // expand.
    if (parent != nullptr && self->source->ChildCount(parent) == 1) {
        GtkTreeIter parentIter;
        Fill(self, &parentIter, const_cast<void*>(parent));
        gtk_tree_path_up(path);
        gtk_tree_model_row_has_child_toggled(GTK_TREE_MODEL(self), path, &parentIter);
    }
    gtk_tree_path_free(path);
}

void TreeModel::NodeRemoved(const void* parent, int index) {
    auto* self = static_cast<ZephonTreeModel*>(model_);
    // The removed node is gone, so the path comes from its parent and the index it had; at top
    // level the path is just that index.
    GtkTreePath* path = parent != nullptr ? PathFor(self, parent) : gtk_tree_path_new();
    gtk_tree_path_append_index(path, index);
    gtk_tree_model_row_deleted(GTK_TREE_MODEL(self), path);
    // The last child has left, so the parent can no longer expand.
    if (parent != nullptr && self->source->ChildCount(parent) == 0) {
        GtkTreeIter parentIter;
        Fill(self, &parentIter, const_cast<void*>(parent));
        gtk_tree_path_up(path);
        gtk_tree_model_row_has_child_toggled(GTK_TREE_MODEL(self), path, &parentIter);
    }
    gtk_tree_path_free(path);
}

void TreeModel::NodeChanged(void* node) {
    auto* self = static_cast<ZephonTreeModel*>(model_);
    GtkTreeIter iter;
    Fill(self, &iter, node);
    GtkTreePath* path = PathFor(self, node);
    gtk_tree_model_row_changed(GTK_TREE_MODEL(self), path, &iter);
    gtk_tree_path_free(path);
}

}  // namespace zephon::ui
