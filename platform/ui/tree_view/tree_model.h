#pragma once
// A GtkTreeModel over a tree that its owner keeps (TreeSource): the rows
// are the owner's nodes, and a row's iter holds its node, so nothing is
// copied and the view asks only for rows it shows. The owner tells the
// model of every change as it happens: a node added (after it is in the
// tree), a node removed (after it left the tree, before it is freed), a
// row changed. Main thread only.

#include <vector>

namespace zephon::ui {

// The owner's tree; null names the invisible root.
class TreeSource {
public:
    virtual ~TreeSource() = default;
    virtual int ChildCount(const void* parent) const = 0;
    virtual void* Child(const void* parent, int index) const = 0;
    // Null for a top-level node.
    virtual void* Parent(const void* node) const = 0;
    virtual int IndexInParent(const void* node) const = 0;
};

class TreeModel {
public:
    // No rows until a source is set.
    TreeModel();
    ~TreeModel();
    TreeModel(const TreeModel&) = delete;
    TreeModel& operator=(const TreeModel&) = delete;

    void* native() const { return model_; }  // GtkTreeModel*
    void SetSource(TreeSource* source);

    // The node of a GtkTreeIter, and an iter for a node.
    static void* NodeOf(const void* iter);
    void IterFor(void* node, void* iter) const;
    // A GtkTreePath for the node (to free with gtk_tree_path_free).
    void* PathOf(const void* node) const;

    void NodeInserted(void* node);
    void NodeRemoved(const void* parent, int index);
    void NodeChanged(void* node);

private:
    void* model_ = nullptr;  // ZephonTreeModel*, one reference held
};

}  // namespace zephon::ui
