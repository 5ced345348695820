#pragma once
// LTreeNode: a node of an outline view's row tree (what the views take as
// an item): it owns its row model and its child nodes, knows its parent and
// its place among its siblings. The root of a tree may carry an observer
// that hears of every change at once: a node added (after it is in the
// tree) and a node removed (after it left the tree, before it is freed), so
// that a view showing the tree never keeps a freed node.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class LCocoaOutlineViewRowModel;
class LTreeNode;

class LTreeNodeObserver {
public:
    virtual ~LTreeNodeObserver() = default;
    virtual void treeNodeInserted(LTreeNode& node) = 0;
    // `node` is out of the tree; it was child `index` of `parent`.
    virtual void treeNodeRemoved(LTreeNode& parent, int index, LTreeNode& node) = 0;
    // The children of `parent` (and below) were put in another order.
    virtual void treeNodesReordered(LTreeNode& parent) = 0;
};

class LTreeNode {
public:
    explicit LTreeNode(std::shared_ptr<LCocoaOutlineViewRowModel> representedObject);
    ~LTreeNode();
    LTreeNode(const LTreeNode&) = delete;
    LTreeNode& operator=(const LTreeNode&) = delete;

    LCocoaOutlineViewRowModel* representedObject() const { return object_.get(); }
    const std::shared_ptr<LCocoaOutlineViewRowModel>& sharedRepresentedObject() const { return object_; }
    LTreeNode* parentNode() const { return parent_; }
    const std::vector<std::unique_ptr<LTreeNode>>& childNodes() const { return children_; }
    size_t childCount() const { return children_.size(); }
    LTreeNode* childAt(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    bool isLeaf() const { return children_.empty(); }
    // The place among the parent's children; 0 for a node without parent.
    int indexInParent() const { return index_; }
    // The places on each level below the root of its tree.
    std::vector<int> indexPath() const;
    // Levels between the root and the node: 0 for a top-level node.
    int depth() const;
    bool isDescendantOf(const LTreeNode* ancestor) const;

    // Inserts at the index (appends when past the end); returns the node.
    LTreeNode* insertChild(std::unique_ptr<LTreeNode> child, size_t index);
    LTreeNode* appendChild(std::unique_ptr<LTreeNode> child) { return insertChild(std::move(child), children_.size()); }
    // Takes the child out of the tree; the observer hears of it.
    std::unique_ptr<LTreeNode> detachChild(size_t index);
    // Removes and frees the child with its subtree.
    void removeChild(size_t index) { detachChild(index); }
    void removeAllChildren();
    // A stable sort of every level below the node by `less` on the row
    // models.
    void sortRecursively(
        const std::function<bool(const LCocoaOutlineViewRowModel&, const LCocoaOutlineViewRowModel&)>& less);

    // The same by a key taken once from each row model.
    using SortKey = std::optional<std::string>;
    void sortRecursivelyByKey(const std::function<SortKey(const LCocoaOutlineViewRowModel&)>& key,
                              const std::function<bool(const SortKey&, const SortKey&)>& less);

    // The row a view's row order gave the node, kept with the order's
    // generation: -1 when the node has no row in that order.
    void noteVisibleRow(uint64_t generation, int row) const {
        visibleGeneration_ = generation;
        visibleRow_ = row;
    }
    int visibleRow(uint64_t generation) const { return visibleGeneration_ == generation ? visibleRow_ : -1; }

    // Only the root's observer is heard.
    void setObserver(LTreeNodeObserver* observer) { observer_ = observer; }

private:
    LTreeNodeObserver* observer() const;
    void renumberFrom(size_t index);
    void sortLevelByKey(const std::function<SortKey(const LCocoaOutlineViewRowModel&)>& key,
                        const std::function<bool(const SortKey&, const SortKey&)>& less);

    std::shared_ptr<LCocoaOutlineViewRowModel> object_;
    LTreeNode* parent_ = nullptr;
    std::vector<std::unique_ptr<LTreeNode>> children_;
    LTreeNodeObserver* observer_ = nullptr;
    int index_ = 0;
    mutable uint64_t visibleGeneration_ = 0;
    mutable int visibleRow_ = -1;
};
