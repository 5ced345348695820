#pragma once
// LCocoaOutlineViewManager: the rows of an outline view and the answers to
// its questions. The rows are a tree of nodes under a root that is never
// shown; the manager numbers the visible rows itself (pre-order, children
// of expanded rows only), keeps that order cached (rebuilt after a change
// of the tree or of an expansion), searches it, makes the cells, reloads
// keeping the selection (at once or once per turn of the main loop),
// deletes and sorts rows, ends in-place edits and sends the view's commands
// to its window. The base of the tree and list views' managers. Main
// thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mac/lists/outline/cocoa_outline_view_host.h"
#include "mac/lists/outline/cocoa_outline_view_row_model.h"
#include "mac/lists/outline/sort_descriptor.h"
#include "mac/lists/outline/tree_node.h"
#include "library/foundation/point.h"
#include "mac/paint/gui_image.h"
#include "mac/shell/drag_receivers.h"

class LCocoaListControlClickHandler;
class LMacWindow;

// The in-place edit callback the managers keep (its use is the
// subclasses').
class LOutlineViewLabelEditHandler {
public:
    virtual ~LOutlineViewLabelEditHandler() = default;
};

class LCocoaOutlineViewManager : public std::enable_shared_from_this<LCocoaOutlineViewManager>,
                                 public LTreeNodeObserver {
public:
    // initWithOutlineView:llibWindow: (the subclass makes itself the view's
    // delegate and adds the columns).
    LCocoaOutlineViewManager(LCocoaOutlineViewHost* outlineView, LMacWindow* window);
    ~LCocoaOutlineViewManager() override;
    LCocoaOutlineViewManager(const LCocoaOutlineViewManager&) = delete;
    LCocoaOutlineViewManager& operator=(const LCocoaOutlineViewManager&) = delete;

    LCocoaOutlineViewHost* outlineView() const { return _outlineView; }
    LMacWindow* window() const { return pWindow; }
    LTreeNode& root() const { return *rootNode; }
    const std::vector<std::string>& columnIDs() const { return arrColumnIDs; }
    const std::string& column0ID() const { return nszColumn0ID; }
    const std::vector<std::shared_ptr<NSImage>>& images() const { return arrImages; }
    const std::vector<LSortDescriptor>& sortDescriptors() const { return arrSortDesc; }

    // Rows and the row walk.
    uint64_t rowCount() const;
    uint64_t rowCountOfTree(const LTreeNode& node) const;
    // The node at a row counted below the start (null: the root).
    LTreeNode* treeNodeOfRow(int row, const LTreeNode* parent = nullptr) const;
    // The first row at or after firstRow whose node the block accepts;
    // never wraps; -1 when none.
    int searchForTreeNode(const LTreeNode* parent, int firstRow, const std::function<bool(LTreeNode&)>& block) const;
    int indexOfNode(const LTreeNode* node) const;
    std::optional<std::vector<int>> indexPathOfRow(int row) const;
    bool isRowValid(int row) const { return row >= 0 && treeNodeOfRow(row) != nullptr; }
    // The first node below the start (any depth, expanded or not) whose
    // text in the column is the text; the start itself when none.
    LTreeNode* treeNodeOfRow(const std::string& text, const std::string& columnID, LTreeNode* parent);
    // The row under the parent row of that text (top level when none);
    // negative index appends. Returns the new node.
    LTreeNode* assignRow(std::shared_ptr<LCocoaOutlineViewRowModel> row, const char* parentText, int index);

    // The image list.
    void setImages(const unsigned* ids);
    void setImageList(const LGuiImageList& list);
    void setIcons(const LGuiIcon* icons, int count);
    int setIcon(const LGuiIcon* icon);

    // Data source and delegate.
    int numberOfChildrenOfItem(const LTreeNode* item) const;
    LTreeNode* childOfItem(int index, const LTreeNode* item) const;
    virtual bool isItemExpandable(const LTreeNode& item) const;
    // The cell of a column and row, kept by the view for reuse.
    virtual LCocoaOutlineViewCellView& viewForTableColumn(const std::string& columnID, LTreeNode& item);
    void outlineViewItemDidExpand(LTreeNode* item);
    void outlineViewItemDidCollapse(LTreeNode* item);

    // Reload keeping the selection.
    void reloadAndRestoreSelections() { reloadAndRestoreGivenSelections(nullptr); }
    void reloadAndRestoreGivenSelections(const std::vector<LTreeNode*>* nodes);
    void queueReloadAndRestoreSelections(const std::vector<LTreeNode*>* nodes);
    void ReloadAndRestoreSelectionsNow() { ReloadAndRestoreSelectionsNow(false); }
    void ReloadAndRestoreSelectionsNow(bool onlyIfQueued);
    bool asyncValid() const { return bAsyncValid; }
    void setAsyncValid(bool valid) { bAsyncValid = valid; }
    bool isReloadQueued() const { return bReloadQueued; }

    void deleteRow(int row);
    void deleteAllRows();
    // A header click gave the view new sort descriptors.
    void outlineViewSortDescriptorsDidChange();
    // The rows sorted again by the current sort.
    void sortRows();

    void endRowEditing();
    void endRowEditing(int row);
    void reloadCellPreservingFocusAtRow(int row, int column);
    // Editing hooks: nothing here.
    virtual void handleBeginEditing(LCocoaOutlineViewTextField&) {}
    virtual void handleEndEditing(LCocoaOutlineViewTextField&) {}
    virtual void textFieldReceivedFocus(LCocoaOutlineViewTextField&) {}
    // The view's edit notifications: heard only for observed fields.
    void textDidBeginEditing(LCocoaOutlineViewTextField& field);
    void textDidEndEditing(LCocoaOutlineViewTextField& field);
    bool isObserving(const LCocoaOutlineViewTextField& field) const;

    LOutlineViewLabelEditHandler* editHandler() const { return _editHandler; }
    void setEditHandler(LOutlineViewLabelEditHandler* handler) { _editHandler = handler; }

    virtual void outlineViewSelectionDidChange();
    // A reload put the selection back (its changes were not reported).
    virtual void selectionRestored() {}
    bool isIgnoringSelectionChanges() const { return bIgnoreSelectionChangeNotification; }
    bool receivedSelectionChangeNotification() const { return bReceivedSelectionChangeNotification; }
    void clearReceivedSelectionChangeNotification() { bReceivedSelectionChangeNotification = false; }

    int selectionChangeCommand() const { return _selectionChangeCommand; }
    void setSelectionChangeCommand(int command) { _selectionChangeCommand = command; }
    int checkStateChangeCommand() const { return _checkStateChangeCommand; }
    void setCheckStateChangeCommand(int command) { _checkStateChangeCommand = command; }
    int dragStartCommand() const { return _dragStartCommand; }
    void setDragStartCommand(int command) { _dragStartCommand = command; }
    void setClickCommand(int command);
    void setDoubleClickCommand(int command);
    void setRightClickCommand(int command);
    int clickCommand() const;
    int doubleClickCommand() const;
    int rightClickCommand() const;
    void createClickHandler();
    void destroyClickHandler();

    // Drag and drop.
    LDragSource* dragSource() const { return pDragSource; }
    void setDragSource(LDragSource* source);
    LDropTargetBase* dropTarget() const { return pDropTarget; }
    void setDropTarget(LDropTargetBase* target) { pDropTarget = target; }
    void* dragSession() const { return draggingSession; }
    const std::vector<LTreeNode*>& draggedItems() const { return draggedNodes; }
    // The view whose rows were last written to a pasteboard; null once that
    // view is gone.
    static LCocoaOutlineViewHost* draggedView();
    static void forgetDraggedView(const LCocoaOutlineViewHost* view);
    // The row model written to the pasteboard for a dragged row; null when
    // no drag source is set.
    virtual LCocoaOutlineViewRowModel* pasteboardWriterForItem(LTreeNode& item);
    virtual void draggingSessionWillBegin(void* session, const std::vector<LTreeNode*>& items);
    virtual void draggingSessionEnded(void* session, const LDraggingInfo& info);
    void resetDraggingSession();
    // The pasteboard type of this manager's rows; empty: rows are not dragged.
    virtual std::string rowPasteboardType() const { return {}; }
    // Whether rows may be dragged out now.
    virtual bool canDragRows() const { return pDragSource != nullptr; }
    // The view takes row drags while they can be made.
    void updateRowDrags();
    int draggingEntered(const LDraggingInfo& info, LNativeView* view);
    int draggingUpdated(const LDraggingInfo& info, LNativeView* view);
    void draggingExited(const LDraggingInfo& info, LNativeView* view);
    void draggingEnded(const LDraggingInfo& info, LNativeView* view);
    bool prepareForDragOperation(const LDraggingInfo& info);
    bool performDragOperation(const LDraggingInfo& info, LNativeView* view);

    // A screen point (root space, points) in the window's pixels; (0, 0)
    // for a view in no window.
    LPointTemplate<int> screenPointsToWindowPixels(double x, double y) const;

    // LTreeNodeObserver: the view hears of every change at once.
    void treeNodeInserted(LTreeNode& node) override;
    void treeNodeRemoved(LTreeNode& parent, int index, LTreeNode& node) override;
    void treeNodesReordered(LTreeNode& parent) override;

    // The cached order is dropped (an expansion changed outside the view's
    // own reports).
    void invalidateRowOrder() const { visibleValid_ = false; }

protected:
    void sendCommand(int id);
    std::vector<LTreeNode*> selectedNodesNow() const;
    bool acceptsDrag(const LDraggingInfo& info) const;
    virtual void sortTreeWith(const LSortDescriptor& descriptor);
    void observe(LCocoaOutlineViewTextField& field) { observed_.push_back(&field); }
    void stopObserving(const LCocoaOutlineViewTextField& field);

    LMacWindow* pWindow;
    LCocoaOutlineViewHost* _outlineView;
    std::unique_ptr<LTreeNode> rootNode;
    std::vector<std::string> arrColumnIDs;
    std::vector<std::shared_ptr<NSImage>> arrImages;
    std::vector<LSortDescriptor> arrSortDesc;
    std::string nszColumn0ID;
    std::map<std::string, int> dictAlign;
    std::vector<LTreeNode*> draggedNodes;
    void* draggingSession = nullptr;
    bool bIgnoreSelectionChangeNotification = false;
    bool bReceivedSelectionChangeNotification = false;
    std::unique_ptr<LCocoaListControlClickHandler> clickHandler;
    LDragSource* pDragSource = nullptr;
    LDropTargetBase* pDropTarget = nullptr;
    bool bReloadQueued = false;
    std::optional<std::vector<LTreeNode*>> arrSelectedRowsQueued;
    bool bAsyncValid = true;
    int _selectionChangeCommand = -1;
    int _checkStateChangeCommand = -1;
    int _dragStartCommand = -1;
    LOutlineViewLabelEditHandler* _editHandler = nullptr;

private:
    void rebuildRowOrder() const;
    static void forgetNodes(std::vector<LTreeNode*>& nodes, const LTreeNode& removed);

    std::vector<LCocoaOutlineViewTextField*> observed_;
    // The visible rows from the root; each one keeps its row under the
    // order's generation (unique in the process).
    mutable std::vector<LTreeNode*> visible_;
    mutable uint64_t rowGeneration_ = 0;
    mutable bool visibleValid_ = false;
};
