#pragma once
// LCocoaOutlineViewHost: what an outline view's manager asks of its view:
// its settings, its rows' display, selection, expansion and in-place
// editing, and the commands it sends to its window. The outline view
// (LCocoaOutlineViewImpl) is one; tests give the manager one of their own.
// Rows are named by their nodes; every change of the row tree reaches the
// view at once (nodeInserted, nodeRemoved), so the view never keeps a freed
// node.

#include <memory>
#include <string>
#include <vector>

#include "mac/lists/outline/cocoa_outline_view_text_field.h"
#include "mac/lists/outline/sort_descriptor.h"

class LTreeNode;

class LCocoaOutlineViewHost {
public:
    LCocoaOutlineViewHost() = default;
    // A view that goes away stops being the view rows were last dragged
    // from.
    virtual ~LCocoaOutlineViewHost();
    LCocoaOutlineViewHost(const LCocoaOutlineViewHost&) = delete;
    LCocoaOutlineViewHost& operator=(const LCocoaOutlineViewHost&) = delete;

    virtual int controlId() const = 0;
    virtual bool isEditable() const = 0;
    virtual bool isHierarchical() const = 0;
    virtual bool isSortableHeader() const = 0;
    virtual bool hasCheckboxes() const = 0;
    virtual bool isDarkThemeOn() const = 0;
    virtual bool isViewEnabled() const = 0;
    virtual bool isColumnEditable(const std::string& columnID) const = 0;
    // The width and row height the cells are made for, in points.
    virtual double viewWidth() const = 0;
    virtual double rowHeight() const = 0;

    // Every row shown again from the tree, expanded as the row models say.
    virtual void reloadData() = 0;
    // The cells of one row drawn again.
    virtual void reloadNode(LTreeNode& node) = 0;
    virtual void nodeInserted(LTreeNode& node) = 0;
    virtual void nodeRemoved(LTreeNode& parent, int index, LTreeNode& node) = 0;
    virtual void setNeedsDisplay() = 0;

    // Selection, in row order.
    virtual std::vector<LTreeNode*> selectedNodes() const = 0;
    virtual bool isNodeSelected(const LTreeNode& node) const = 0;
    virtual void selectNodes(const std::vector<LTreeNode*>& nodes, bool extend) = 0;
    virtual void deselectNode(LTreeNode& node) = 0;
    virtual void deselectAll() = 0;
    virtual void scrollNodeToVisible(LTreeNode& node) = 0;

    virtual void expandNode(LTreeNode& node) = 0;
    virtual void collapseNode(LTreeNode& node) = 0;

    // In-place editing: whether an edit runs (in the row of the node), the
    // edit ended keeping its text, and a cell's edit begun.
    virtual bool isEditing() const = 0;
    virtual bool isEditingNode(const LTreeNode& node) const = 0;
    // Whether the row of the node is on screen now.
    virtual bool isNodeOnScreen(const LTreeNode& node) const = 0;
    virtual void endEditing() = 0;
    virtual void beginEditing(LTreeNode& node, const std::string& columnID) = 0;

    // The window hears the command (negative ids are never sent).
    virtual bool sendCommand(int id) = 0;

    // Columns: added with a minimum width (the outline column shows the
    // tree's expanders), and their minimum width.
    virtual void addColumn(const std::string& columnID, double minWidth, bool outlineColumn) = 0;
    virtual double columnMinWidth(const std::string& columnID) const = 0;
    virtual void setColumnMinWidth(const std::string& columnID, double width) = 0;
    // The row's rectangle in the view's points; false when it has no row.
    virtual bool rectOfNode(const LTreeNode& node, double& x, double& y, double& width, double& height) const = 0;
    virtual double backingScale() const { return 1; }
    // A point of the screen (root space, points) in pixels of the view's
    // window's content; false when the view is in no window.
    virtual bool screenPointToWindowPixels(double, double, int&, int&) const { return false; }
    // Rows may be dragged out under the type (same application), or no
    // more (empty).
    virtual void setRowDragType(const std::string&) {}

    // What a cell's text field asks of its view when it takes the focus.
    virtual bool isListView() const { return false; }
    virtual int rowOfNode(const LTreeNode* node) const = 0;
    virtual int firstSelectedRow() const = 0;
    virtual void textFieldReceivedFocus(LCocoaOutlineViewTextField&) {}

    // The cell the view keeps for a column, reused for every row of it
    // (null until one is kept), and keeping one.
    LCocoaOutlineViewCellView* reusableCell(const std::string& columnID) const;
    void keepReusableCell(std::unique_ptr<LCocoaOutlineViewCellView> cell);

    // The view's sort descriptors (a header click sets them).
    const std::vector<LSortDescriptor>& sortDescriptors() const { return _sortDescriptors; }
    void setSortDescriptorsOnly(std::vector<LSortDescriptor> descriptors) { _sortDescriptors = std::move(descriptors); }

private:
    std::vector<std::unique_ptr<LCocoaOutlineViewCellView>> _cells;
    std::vector<LSortDescriptor> _sortDescriptors;
};
