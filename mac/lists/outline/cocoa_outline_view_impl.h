#pragma once
// LCocoaOutlineViewImpl: the outline view, over a GtkTreeView whose model
// is the manager's row tree (zephon::ui::TreeView). Its manager
// (LCocoaOutlineViewManager, set with setDelegate) answers every row
// question; the view batches updates, sends keyCmdTVFocusSet when it gets
// the keyboard focus, draws each cell from the manager's cell for that row,
// reports expansion, selection, edits and check clicks to the manager, and
// takes the dark look. The base of the tree and list views. Main thread
// only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mac/lists/outline/cocoa_outline_view_host.h"
#include "mac/shell/native_view.h"
#include "platform/ui/tree_view/tree_view.h"

class LCocoaOutlineViewManager;
class LCustomCocoaScrollView;
class LMacWindow;

class LCocoaOutlineViewImpl : public LNativeView,
                              public LCocoaOutlineViewHost,
                              public zephon::ui::TreeViewOwner {
public:
    // initWithRect:llibWindow: (frame in points).
    LCocoaOutlineViewImpl(const LNativeRect& rect, LMacWindow* window);
    ~LCocoaOutlineViewImpl() override;

    void setID(int id) { setTag(id); }
    LMacWindow* llibWindow() const { return pWindow; }
    // The manager: data source and delegate (not owned); null clears it.
    void setDelegate(LCocoaOutlineViewManager* manager);
    LCocoaOutlineViewManager* delegate() const { return _delegate; }

    // Nested update batches: only the outermost pair opens and closes the
    // view's update group.
    void beginUpdates();
    void endUpdates();
    bool isRedrawSuspended() const { return nBeginUpdatesCntr != 0; }
    // Runs the work with the update group closed.
    void runBlockEvenIfSuspended(const std::function<void()>& block);
    bool isUpdateGroupOpen() const { return updateGroupOpen_; }
    int updateGroupsOpened() const { return updateGroupsOpened_; }

    int firstSelectedRow() const override;
    void scrollByOneRow(bool down);
    void scrollToRow(int row);
    static LCocoaOutlineViewTextField* getTextFieldForCellView(LCocoaOutlineViewCellView* view);
    LTreeNode* itemAtRow(int row) const;
    bool canDragRowsWithIndexes() const { return !selectedNodes().empty(); }

    bool acceptsFirstResponder() const override { return true; }
    bool isEnabled() const override { return widget().IsSensitive(); }
    void setEnabled(bool enabled) override;

    bool editable() const { return _editable; }
    void setEditable(bool editable) { _editable = editable; }
    bool singleRowSelection() const { return _singleRowSelection; }
    void setSingleRowSelection(bool single) { _singleRowSelection = single; }
    bool sortableHeader() const { return _sortableHeader; }
    void setSortableHeader(bool sortable) { _sortableHeader = sortable; }
    bool hierarchical() const { return _hierarchical; }
    void setHierarchical(bool hierarchical) { _hierarchical = hierarchical; }
    bool hasCheckboxesFlag() const { return _hasCheckboxes; }
    void setHasCheckboxes(bool has) { _hasCheckboxes = has; }
    LCustomCocoaScrollView* scrollView() const { return _scrollView; }
    void setScrollView(LCustomCocoaScrollView* view) { _scrollView = view; }
    void setColumnEditable(const std::string& columnID, bool editable) { columnEditable_[columnID] = editable; }

    zephon::ui::TreeView& platformTree() { return *tree_; }
    const zephon::ui::TreeView& platformTree() const { return *tree_; }
    int columnIndex(const std::string& columnID) const;
    // The columns' identifiers by their index (the order they were added).
    const std::vector<std::string>& columnIDs() const { return columnIDs_; }

    // LCocoaOutlineViewHost
    int controlId() const override { return tag(); }
    bool isEditable() const override { return _editable; }
    bool isHierarchical() const override { return _hierarchical; }
    bool isSortableHeader() const override { return _sortableHeader; }
    bool hasCheckboxes() const override { return _hasCheckboxes; }
    bool isDarkThemeOn() const override { return isDarkThemeEnabled(); }
    bool isViewEnabled() const override { return isEnabled(); }
    bool isColumnEditable(const std::string& columnID) const override;
    double viewWidth() const override { return frame().size.width; }
    double rowHeight() const override { return tree_->RowHeight(); }
    void reloadData() override;
    void reloadNode(LTreeNode& node) override;
    void nodeInserted(LTreeNode& node) override;
    void nodeRemoved(LTreeNode& parent, int index, LTreeNode& node) override;
    void setNeedsDisplay() override { LNativeView::setNeedsDisplay(true); }
    std::vector<LTreeNode*> selectedNodes() const override;
    bool isNodeSelected(const LTreeNode& node) const override;
    void selectNodes(const std::vector<LTreeNode*>& nodes, bool extend) override;
    void deselectNode(LTreeNode& node) override;
    void deselectAll() override;
    void scrollNodeToVisible(LTreeNode& node) override;
    void expandNode(LTreeNode& node) override;
    void collapseNode(LTreeNode& node) override;
    bool isEditing() const override { return tree_->IsEditing(); }
    bool isEditingNode(const LTreeNode& node) const override { return tree_->EditingNode() == &node; }
    bool isNodeOnScreen(const LTreeNode& node) const override;
    void endEditing() override { tree_->StopEditing(); }
    void beginEditing(LTreeNode& node, const std::string& columnID) override;
    bool sendCommand(int id) override;
    int rowOfNode(const LTreeNode* node) const override;
    void textFieldReceivedFocus(LCocoaOutlineViewTextField&) override {}
    void addColumn(const std::string& columnID, double minWidth, bool outlineColumn) override;
    double columnMinWidth(const std::string& columnID) const override;
    void setColumnMinWidth(const std::string& columnID, double width) override;
    bool rectOfNode(const LTreeNode& node, double& x, double& y, double& width, double& height) const override;
    double backingScale() const override;
    bool screenPointToWindowPixels(double x, double y, int& px, int& py) const override;
    void setRowDragType(const std::string& type) override { tree_->SetRowDragType(type); }

    // zephon::ui::TreeViewOwner
    int ChildCount(const void* parent) const override;
    void* Child(const void* parent, int index) const override;
    void* Parent(const void* node) const override;
    int IndexInParent(const void* node) const override;
    bool IsExpanded(const void* node) const override;
    void FillCell(void* node, int column, zephon::ui::TreeCell& cell) override;
    void OnRowExpanded(void* node) override;
    void OnRowCollapsed(void* node) override;
    void OnSelectionChanged() override;
    void OnCheckToggled(void* node, int column) override;
    bool OnEditingStarted(void* node, int column) override;
    void OnEdited(void* node, int column, const std::string& text) override;
    void OnEditingCanceled() override;
    void OnFocusIn() override;
    void OnDragBegin(void* context, const std::vector<void*>& nodes) override;
    void OnDragEnd(void* context) override;
    std::string DragData(const std::vector<void*>& nodes) override;

protected:
    void enableDarkThemeForView(bool on) override;
    // Drops on the view go to the manager.
    int draggingEvent(const zephon::ui::DragEvent& event) override;
    // A row's check box was clicked (the tree view acts on it).
    virtual void checkToggled(LTreeNode&, const std::string&) {}
    // Whether the column's cells draw check boxes.
    virtual bool columnShowsCheckBoxes(const std::string&) const { return _hasCheckboxes; }
    // The view stops showing the rows: before the manager goes.
    void detachRows();

    LMacWindow* pWindow = nullptr;

private:
    LCocoaOutlineViewImpl(const LNativeRect& rect, LMacWindow* window, std::unique_ptr<zephon::ui::TreeView> tree);
    const std::string& columnID(int index) const;

    std::unique_ptr<zephon::ui::TreeView> tree_;
    LCocoaOutlineViewManager* _delegate = nullptr;
    LCustomCocoaScrollView* _scrollView = nullptr;
    std::vector<std::string> columnIDs_;
    std::map<std::string, bool> columnEditable_;
    LCocoaOutlineViewTextField* editingField_ = nullptr;
    // The selection last reported, compared only (never read through):
    // the toolkit reports some presses that leave the selection as it was.
    std::vector<void*> reportedSelection_;
    bool reportedSelectionKnown_ = false;
    uint64_t nBeginUpdatesCntr = 0;
    int updateGroupsOpened_ = 0;
    bool updateGroupOpen_ = false;
    bool _editable = false;
    bool _singleRowSelection = false;
    bool _sortableHeader = false;
    bool _hierarchical = false;
    bool _hasCheckboxes = false;
};
