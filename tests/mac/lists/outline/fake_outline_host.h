/*
 * Stands in for the outline view's display so the managers can be tested headless: it answers the
 * view's questions from plain fields and records what the manager asks of it. The manager pointer
 * must be set before any call that ranks rows, selects, expands or collapses, because those
 * methods call back into the manager. The selection is an unordered vector, and readers get it
 * sorted by the manager's visible row index. Expanding, collapsing and a non-empty selectNodes
 * report back to the manager the way the view's notifications would.
 */
#pragma once
// An outline view without a display for the managers' tests: it keeps a
// selection of nodes, expands through the manager's reports as the view
// does, and records reloads, commands and the tree changes it hears.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "mac/lists/outline/cocoa_outline_view_host.h"
#include "mac/lists/outline/cocoa_outline_view_manager.h"

class FakeOutlineHost : public LCocoaOutlineViewHost {
public:
    // Must be set by the test right after the manager is built; several overrides dereference it
    // without a check.
    LCocoaOutlineViewManager* manager = nullptr;
    std::vector<LTreeNode*> selection;
    std::vector<int> commands;
    // Filled by nodeInserted and nodeRemoved, in the order the manager reports them.
    std::vector<std::string> changes;  // "insert", "remove"
    int reloads = 0;
    int rowReloads = 0;
    bool editable = false;
    bool hierarchical = true;
    bool sortableHeader = false;
    bool checkboxes = false;
    bool dark = false;
    bool enabled = true;
    bool editing = false;
    LTreeNode* editingNode = nullptr;
    std::map<std::string, double> minWidths;
    // Set when the view heard of a removal while the node still was whole.
    bool removedNodeWasAlive = false;

    // Fixed at 42; the label-edit test expects this id in the handler's call.
    int controlId() const override { return 42; }
    bool isEditable() const override { return editable; }
    bool isHierarchical() const override { return hierarchical; }
    bool isSortableHeader() const override { return sortableHeader; }
    bool hasCheckboxes() const override { return checkboxes; }
    bool isDarkThemeOn() const override { return dark; }
    bool isViewEnabled() const override { return enabled; }
    bool isColumnEditable(const std::string&) const override { return true; }
    // These sizes match the numbers rectOfNode uses.
    double viewWidth() const override { return 300; }
    double rowHeight() const override { return 17; }

    void reloadData() override { ++reloads; }
    void reloadNode(LTreeNode&) override { ++rowReloads; }
    void nodeInserted(LTreeNode&) override { changes.push_back("insert"); }
    // removedNodeWasAlive is true only when the node is already detached from its parent yet still
    // holds its row model. The node and all its descendants then leave the selection, so the
    // selection never keeps a node that has left the tree.
    void nodeRemoved(LTreeNode&, int, LTreeNode& node) override {
        changes.push_back("remove");
        removedNodeWasAlive = node.parentNode() == nullptr && node.representedObject() != nullptr;
        std::erase_if(selection, [&](LTreeNode* n) { return n == &node || n->isDescendantOf(&node); });
    }
    void setNeedsDisplay() override {}

    // Nodes without a visible row get index -1 and so sort ahead of visible ones.
    std::vector<LTreeNode*> selectedNodes() const override {
        std::vector<LTreeNode*> sorted = selection;
        std::sort(sorted.begin(), sorted.end(),
                  [&](LTreeNode* a, LTreeNode* b) { return manager->indexOfNode(a) < manager->indexOfNode(b); });
        return sorted;
    }
    bool isNodeSelected(const LTreeNode& node) const override {
        return std::find(selection.begin(), selection.end(), &node) != selection.end();
    }
    // Already-selected nodes are not added twice. Only a non-empty call notifies the manager, so
    // selectNodes({}, false) clears the selection silently.
    void selectNodes(const std::vector<LTreeNode*>& nodes, bool extend) override {
        if (!extend) selection.clear();
        for (LTreeNode* node : nodes)
            if (!isNodeSelected(*node)) selection.push_back(node);
        if (!nodes.empty()) manager->outlineViewSelectionDidChange();
    }
    // Unlike selectNodes, neither deselecting method notifies the manager.
    void deselectNode(LTreeNode& node) override { std::erase(selection, &node); }
    void deselectAll() override { selection.clear(); }
    void scrollNodeToVisible(LTreeNode&) override {}
    // A leaf never reports an expansion, but collapse is reported for any node.
    void expandNode(LTreeNode& node) override {
        if (!node.isLeaf()) manager->outlineViewItemDidExpand(&node);
    }
    void collapseNode(LTreeNode& node) override { manager->outlineViewItemDidCollapse(&node); }

    bool isEditing() const override { return editing; }
    bool isEditingNode(const LTreeNode& node) const override { return editing && editingNode == &node; }
    bool isNodeOnScreen(const LTreeNode&) const override { return true; }
    void endEditing() override {
        editing = false;
        editingNode = nullptr;
    }
    void beginEditing(LTreeNode& node, const std::string&) override {
        editing = true;
        editingNode = &node;
    }
    // Every command is accepted and kept in sending order.
    bool sendCommand(int id) override {
        commands.push_back(id);
        return true;
    }
    int rowOfNode(const LTreeNode* node) const override { return manager->indexOfNode(node); }
    // -1 when nothing is selected; otherwise the row of the topmost selected node.
    int firstSelectedRow() const override {
        std::vector<LTreeNode*> nodes = selectedNodes();
        return nodes.empty() ? -1 : manager->indexOfNode(nodes.front());
    }
    // The last flag is ignored, and adding a column again overwrites its minimum width.
    void addColumn(const std::string& id, double minWidth, bool) override { minWidths[id] = minWidth; }
    // Unknown columns report 0.
    double columnMinWidth(const std::string& id) const override {
        auto at = minWidths.find(id);
        return at != minWidths.end() ? at->second : 0;
    }
    void setColumnMinWidth(const std::string& id, double width) override { minWidths[id] = width; }
    // Rows are 17 points tall from y 0, so row 2 gives y 34. A node without a visible row yields
    // false and leaves the outputs untouched.
    bool rectOfNode(const LTreeNode& node, double& x, double& y, double& width, double& height) const override {
        int row = manager->indexOfNode(&node);
        if (row < 0) return false;
        x = 0;
        y = row * 17.0;
        width = 300;
        height = 17;
        return true;
    }
};
