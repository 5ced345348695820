/*
 * Implements the row tree. Each node owns its children through unique_ptr, keeps a raw pointer to
 * its parent and caches its index, which renumberFrom rewrites after each insert, removal and
 * sort. Changes are reported to the observer found by walking up to the root, once the tree is
 * already consistent. Sorting either compares row models directly or takes one key per child on
 * each level; it stable-sorts, renumbers and recurses, then sends a single reordered notice for
 * the whole subtree.
 */
#include "mac/lists/outline/tree_node.h"

#include <algorithm>

#include "mac/lists/outline/cocoa_outline_view_row_model.h"

LTreeNode::LTreeNode(std::shared_ptr<LCocoaOutlineViewRowModel> representedObject)
    : object_(std::move(representedObject)) {}

// Children go first, deepest first, so that no row model outlives the
// node it points back to.
LTreeNode::~LTreeNode() {
    while (!children_.empty()) children_.pop_back();
}

std::vector<int> LTreeNode::indexPath() const {
    std::vector<int> path;
    // The walk stops at the node with no parent, so the root's path is empty and a top-level
    // child's path is just its own index.
    for (const LTreeNode* node = this; node->parent_ != nullptr; node = node->parent_) path.push_back(node->index_);
    std::reverse(path.begin(), path.end());
    return path;
}

int LTreeNode::depth() const {
    // Starting at -1 makes a top-level node, one step from the root, give 0. The root, or any
    // detached node, also gives 0 through max.
    int levels = -1;
    for (const LTreeNode* node = this; node->parent_ != nullptr; node = node->parent_) ++levels;
    return std::max(levels, 0);
}

bool LTreeNode::isDescendantOf(const LTreeNode* ancestor) const {
    for (const LTreeNode* node = parent_; node != nullptr; node = node->parent_)
        if (node == ancestor) return true;
    return false;
}

LTreeNodeObserver* LTreeNode::observer() const {
    const LTreeNode* root = this;
    while (root->parent_ != nullptr) root = root->parent_;
    return root->observer_;
}

void LTreeNode::renumberFrom(size_t index) {
    for (size_t i = index; i < children_.size(); ++i) children_[i]->index_ = int(i);
}

LTreeNode* LTreeNode::insertChild(std::unique_ptr<LTreeNode> child, size_t index) {
    if (!child) return nullptr;
    // An index past the end is clamped, which is how appendChild can pass childCount().
    index = std::min(index, children_.size());
    LTreeNode* node = child.get();
    node->parent_ = this;
    children_.insert(children_.begin() + long(index), std::move(child));
    renumberFrom(index);
    // The parent and the indexes are set before the notice, so the observer sees the node already
    // in place.
    if (LTreeNodeObserver* watch = observer()) watch->treeNodeInserted(*node);
    return node;
}

std::unique_ptr<LTreeNode> LTreeNode::detachChild(size_t index) {
    if (index >= children_.size()) return nullptr;
    std::unique_ptr<LTreeNode> child = std::move(children_[index]);
    children_.erase(children_.begin() + long(index));
    renumberFrom(index);
    // The child no longer points into the tree. The caller still holds the returned pointer, so
    // the child is alive while the observer runs.
    child->parent_ = nullptr;
    if (LTreeNodeObserver* watch = observer()) watch->treeNodeRemoved(*this, int(index), *child);
    return child;
}

// Removing from the end leaves no sibling to renumber. Each child is freed when its returned
// pointer is dropped, after its own notice.
void LTreeNode::removeAllChildren() {
    while (!children_.empty()) detachChild(children_.size() - 1);
}

void LTreeNode::sortLevelByKey(const std::function<SortKey(const LCocoaOutlineViewRowModel&)>& key,
                               const std::function<bool(const SortKey&, const SortKey&)>& less) {
    std::vector<std::pair<SortKey, std::unique_ptr<LTreeNode>>> keyed;
    keyed.reserve(children_.size());
    for (auto& child : children_) {
        // Each key is computed once per child; a child without a row model gets nullopt.
        SortKey value = child->object_ ? key(*child->object_) : std::nullopt;
        keyed.emplace_back(std::move(value), std::move(child));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) { return less(a.first, b.first); });
    // keyed holds one entry for each moved-from slot of children_, so every slot is refilled.
    for (size_t i = 0; i < keyed.size(); ++i) children_[i] = std::move(keyed[i].second);
    renumberFrom(0);
    // The recursion sends no notice of its own; sortRecursivelyByKey sends one for the whole
    // subtree.
    for (auto& child : children_) child->sortLevelByKey(key, less);
}

void LTreeNode::sortRecursivelyByKey(const std::function<SortKey(const LCocoaOutlineViewRowModel&)>& key,
                                     const std::function<bool(const SortKey&, const SortKey&)>& less) {
    sortLevelByKey(key, less);
    if (LTreeNodeObserver* watch = observer()) watch->treeNodesReordered(*this);
}

void LTreeNode::sortRecursively(
    const std::function<bool(const LCocoaOutlineViewRowModel&, const LCocoaOutlineViewRowModel&)>& less) {
    std::function<void(LTreeNode&)> sortLevel = [&](LTreeNode& node) {
        // Nodes without a row model come first, in their order.
        std::stable_sort(node.children_.begin(), node.children_.end(), [&](const auto& a, const auto& b) {
            // Nodes without a row model go before those with one, and two such nodes compare
            // equal.
            if (!a->object_ || !b->object_) return !a->object_ && b->object_;
            return less(*a->object_, *b->object_);
        });
        node.renumberFrom(0);
        for (auto& child : node.children_) sortLevel(*child);
    };
    sortLevel(*this);
    if (LTreeNodeObserver* watch = observer()) watch->treeNodesReordered(*this);
}
