/*
 * Owns the row tree under a hidden root node and answers the outline view's questions about it:
 * row counts, the node at a row number and the reverse, the cell to draw for a row and column, and
 * expansion. Row numbers come from a flat list of visible rows that is rebuilt only when
 * visibleValid_ is false; tree changes, expansion and collapse clear that flag. As the root's
 * observer it passes inserts and removals on to the view and drops the node pointers it keeps for
 * later. Reloads keep the selection, either at once or queued to the main thread, with selection
 * notifications muted while the view refills. It also keeps the image list, click commands, the
 * drag source and the drop target.
 */
#include "mac/lists/outline/cocoa_outline_view_manager.h"

#include <algorithm>

#include "mac/controls/lists/cocoa_list_control_click_handler.h"
#include "mac/shell/cocoa_window.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/window.h"
#include "platform/runloop/main_queue.h"

namespace {

// The view whose rows are being dragged out, shared by all managers; set when a row is written for
// a drag and cleared only by forgetDraggedView for that same view.
LCocoaOutlineViewHost* draggedOutlineView = nullptr;
// Shared by every manager, so each rebuild in any manager takes a generation number no earlier
// rebuild has used.
uint64_t lastRowGeneration = 0;

}  // namespace

LCocoaOutlineViewManager::LCocoaOutlineViewManager(LCocoaOutlineViewHost* outlineView, LMacWindow* window)
    : pWindow(window), _outlineView(outlineView) {
    // The root is never shown; its row model exists so that it can hold child rows, and it links
    // back to its node like any other row.
    auto rootRow = std::make_shared<LCocoaOutlineViewRowModel>();
    rootRow->setCanHaveChildRows(true);
    rootNode = std::make_unique<LTreeNode>(rootRow);
    rootRow->setTreeNode(rootNode.get());
    // From here until the destructor clears it, the manager hears every insert, removal and
    // reorder under the root.
    rootNode->setObserver(this);
}

LCocoaOutlineViewManager::~LCocoaOutlineViewManager() {
    // The click handler is invalidated before it goes.
    destroyClickHandler();
    // The rows go without telling a view that may be going too.
    rootNode->setObserver(nullptr);
}

// Row numbers.

void LCocoaOutlineViewManager::rebuildRowOrder() const {
    // A depth-first walk with an explicit stack of (node, next child index): each child gets its
    // row number noted and is appended, and an expanded non-leaf child is pushed so its own rows
    // follow at once. Example: root with A (expanded, children A1, A2) and B gives A=0, A1=1,
    // A2=2, B=3.
    visible_.clear();
    // indexOfNode reads a node's noted row only under this generation.
    rowGeneration_ = ++lastRowGeneration;
    std::vector<std::pair<const LTreeNode*, size_t>> stack{{rootNode.get(), 0}};
    while (!stack.empty()) {
        // node and next refer into the last stack entry; next is bumped at 256, before the push at
        // 260 that may move the entries and end these references.
        auto& [node, next] = stack.back();
        if (next >= node->childCount()) {
            stack.pop_back();
            continue;
        }
        LTreeNode* child = node->childAt(next++);
        child->noteVisibleRow(rowGeneration_, int(visible_.size()));
        visible_.push_back(child);
        const LCocoaOutlineViewRowModel* row = child->representedObject();
        if (!child->isLeaf() && row != nullptr && row->isExpanded()) stack.emplace_back(child, 0);
    }
    visibleValid_ = true;
}

namespace {

// The walk of the rows below a start node: true from the visitor stops it.
bool walkRows(const LTreeNode& start, int& counter, const std::function<bool(LTreeNode&, int)>& visit) {
    // counter is raised before each visit, so a caller starting it at -1 numbers the first child
    // 0; the order matches rebuildRowOrder, counted from the start node, which itself is not
    // counted.
    for (const auto& child : start.childNodes()) {
        ++counter;
        if (visit(*child, counter)) return true;
        const LCocoaOutlineViewRowModel* row = child->representedObject();
        if (!child->isLeaf() && row != nullptr && row->isExpanded() && walkRows(*child, counter, visit)) return true;
    }
    return false;
}

}  // namespace

uint64_t LCocoaOutlineViewManager::rowCount() const {
    // A hierarchical view counts every node below the root, collapsed or not, so this can exceed
    // the number of visible rows; a flat view counts the top-level rows only.
    if (_outlineView != nullptr && _outlineView->isHierarchical()) return rowCountOfTree(*rootNode);
    return rootNode->childCount();
}

uint64_t LCocoaOutlineViewManager::rowCountOfTree(const LTreeNode& node) const {
    // Each node's children plus, for each non-leaf child, its own count. Example: root with A (2
    // children) and leaf B gives 2 + 2 = 4.
    uint64_t count = node.childCount();
    for (const auto& child : node.childNodes())
        if (!child->isLeaf()) count += rowCountOfTree(*child);
    return count;
}

LTreeNode* LCocoaOutlineViewManager::treeNodeOfRow(int row, const LTreeNode* parent) const {
    // Negative rows give null, as do rows past the end.
    if (row < 0) return nullptr;
    if (parent == nullptr || parent == rootNode.get()) {
        if (!visibleValid_) rebuildRowOrder();
        return size_t(row) < visible_.size() ? visible_[size_t(row)] : nullptr;
    }
    // Rows are counted from 0 at the parent's first child. Example: parent with C0 (expanded,
    // child D) and C1 gives C0=0, D=1, C1=2.
    LTreeNode* found = nullptr;
    int counter = -1;
    walkRows(*parent, counter, [&](LTreeNode& node, int at) {
        if (at != row) return false;
        found = &node;
        return true;
    });
    return found;
}

int LCocoaOutlineViewManager::searchForTreeNode(const LTreeNode* parent, int firstRow,
                                                const std::function<bool(LTreeNode&)>& block) const {
    // Returns the first row at or after firstRow whose node the block accepts, or -1; a negative
    // firstRow starts at 0.
    if (parent == nullptr || parent == rootNode.get()) {
        if (!visibleValid_) rebuildRowOrder();
        for (size_t row = size_t(std::max(firstRow, 0)); row < visible_.size(); ++row)
            if (block(*visible_[row])) return int(row);
        return -1;
    }
    int result = -1;
    int counter = -1;
    walkRows(*parent, counter, [&](LTreeNode& node, int at) {
        // Rows before firstRow are passed over without calling the block.
        if (at < firstRow || !block(node)) return false;
        result = at;
        return true;
    });
    return result;
}

// The node must be alive: every node the manager keeps for later is
// dropped when it leaves the tree.
int LCocoaOutlineViewManager::indexOfNode(const LTreeNode* node) const {
    // Null gives -1; a node that is not a visible row has no row under the current generation.
    if (node == nullptr) return -1;
    if (!visibleValid_) rebuildRowOrder();
    return node->visibleRow(rowGeneration_);
}

std::optional<std::vector<int>> LCocoaOutlineViewManager::indexPathOfRow(int row) const {
    LTreeNode* node = treeNodeOfRow(row);
    // A row past the end gives no path.
    if (node == nullptr) return std::nullopt;
    return node->indexPath();
}

LTreeNode* LCocoaOutlineViewManager::treeNodeOfRow(const std::string& text, const std::string& columnID,
                                                   LTreeNode* parent) {
    // Searches every node below the start, collapsed ones too, depth first, for the first whose
    // text in the column equals the text; with no match the start node itself comes back, not
    // null.
    LTreeNode* start = parent != nullptr ? parent : rootNode.get();
    std::function<LTreeNode*(LTreeNode&)> search = [&](LTreeNode& node) -> LTreeNode* {
        for (const auto& child : node.childNodes()) {
            const LCocoaOutlineViewRowModel* row = child->representedObject();
            if (row != nullptr && row->getColumnText(columnID) == text) return child.get();
            if (LTreeNode* below = search(*child)) return below;
        }
        return nullptr;
    };
    LTreeNode* found = search(*start);
    return found != nullptr ? found : start;
}

LTreeNode* LCocoaOutlineViewManager::assignRow(std::shared_ptr<LCocoaOutlineViewRowModel> row,
                                               const char* parentText, int index) {
    // A null row model adds nothing and returns null.
    if (!row) return nullptr;
    LTreeNode* parent = rootNode.get();
    // The parent is the first row whose first-column text matches; an unknown text falls back to
    // the root, so the row is added at the top level.
    if (parentText != nullptr && *parentText != 0) parent = treeNodeOfRow(parentText, nszColumn0ID, rootNode.get());
    LCocoaOutlineViewRowModel* model = row.get();
    auto node = std::make_unique<LTreeNode>(std::move(row));
    // The model learns its node before the insert, so whatever reacts to the insert finds the link
    // already made.
    model->setTreeNode(node.get());
    // A negative index appends after the parent's last child.
    size_t at = index < 0 ? parent->childCount() : size_t(index);
    return parent->insertChild(std::move(node), at);
}

// Images.

void LCocoaOutlineViewManager::setImages(const unsigned* ids) {
    // The ids end at a 0 entry; an id with no valid image is skipped, so every later image sits
    // one place lower than its id's position.
    if (ids == nullptr) return;
    for (; *ids != 0; ++ids) {
        LGuiCocoaImage image{static_cast<int>(*ids)};
        if (image.IsValid()) arrImages.push_back(image.GetImage());
    }
}

void LCocoaOutlineViewManager::setImageList(const LGuiImageList& list) {
    // The list is replaced, not extended.
    arrImages.clear();
    for (LListConstIterator<LGuiImageListItem> it(list); it.IsValid(); it.Next())
        arrImages.push_back(it.Get().image.GetCocoaImage());
}

void LCocoaOutlineViewManager::setIcons(const LGuiIcon* icons, int count) {
    for (int i = 0; icons != nullptr && i < count; ++i) {
        const auto& image = icons[i].GetCocoaImage();
        // An image already in the list is not added again.
        if (std::find(arrImages.begin(), arrImages.end(), image) == arrImages.end()) arrImages.push_back(image);
    }
}

int LCocoaOutlineViewManager::setIcon(const LGuiIcon* icon) {
    // Appends without a duplicate check and returns the new image's index, e.g. 0 for an empty
    // list; null gives -1.
    if (icon == nullptr) return -1;
    arrImages.push_back(icon->GetCocoaImage());
    return int(arrImages.size()) - 1;
}

// Data source and delegate.

int LCocoaOutlineViewManager::numberOfChildrenOfItem(const LTreeNode* item) const {
    // A null item stands for the root.
    return int((item != nullptr ? item : rootNode.get())->childCount());
}

LTreeNode* LCocoaOutlineViewManager::childOfItem(int index, const LTreeNode* item) const {
    if (index < 0) return nullptr;
    return (item != nullptr ? item : rootNode.get())->childAt(size_t(index));
}

bool LCocoaOutlineViewManager::isItemExpandable(const LTreeNode& item) const {
    const LCocoaOutlineViewRowModel* row = item.representedObject();
    // Expandability comes from the row model's flag, not from whether the node has children now.
    return row != nullptr && row->canHaveChildRows();
}

LCocoaOutlineViewCellView& LCocoaOutlineViewManager::viewForTableColumn(const std::string& columnID,
                                                                        LTreeNode& item) {
    LCocoaOutlineViewRowModel* row = item.representedObject();
    LCocoaOutlineViewItemModel* cellItem = row != nullptr ? row->getColumnItem(columnID) : nullptr;
    // A cell shows an image only when its item allows it and the manager holds at least one image.
    bool imageCell = cellItem != nullptr && cellItem->canShowImage() && !arrImages.empty();

    LCocoaOutlineViewCellView* cell = _outlineView->reusableCell(columnID);
    bool isNew = false;
    // The view's cached cell for the column is reused unless it is missing or its image view does
    // not match this row; a replaced cell's field is no longer observed.
    if (cell == nullptr || cell->hasImageView() != imageCell) {
        if (cell != nullptr && cell->textField() != nullptr) stopObserving(*cell->textField());
        auto made = std::make_unique<LCocoaOutlineViewCellView>(columnID);
        made->setHasImageView(imageCell);
        auto align = dictAlign.find(columnID);
        auto field = std::make_unique<LCocoaOutlineViewTextField>(
            _outlineView, columnID, align != dictAlign.end() ? std::optional<int>(align->second) : std::nullopt);
        field->setAllowsExpansionToolTips(true);
        made->setTextField(std::move(field));
        cell = made.get();
        _outlineView->keepReusableCell(std::move(made));
        isNew = true;
    }
    LCocoaOutlineViewTextField& field = *cell->textField();
    // A missing item or absent text shows as empty.
    field.setStringValue(cellItem != nullptr && cellItem->text() ? *cellItem->text() : std::string());
    // An editable field is bound to this row so an edit knows which node it changes.
    if (field.isEditable()) field.setRowNode(&item);
    if (imageCell) {
        const bool selected = _outlineView->isNodeSelected(item);
        // The selected image is used only while the row is selected and has one; otherwise the
        // plain image.
        cell->setImage(selected && cellItem->selectedImage() ? cellItem->selectedImage() : cellItem->image());
    } else {
        cell->setImage(nullptr);
    }
    // The row's own text color wins; otherwise the color follows the dark theme.
    if (row != nullptr && row->textColor()) {
        field.setTextColor(*row->textColor());
    } else {
        field.setTextColor(_outlineView->isDarkThemeOn() ? LCocoaOutlineViewTextField::kWhite
                                                         : LCocoaOutlineViewTextField::kSystemText);
    }
    // Only new fields are registered, so a reused field is not listed twice.
    if (isNew) observe(field);
    return *cell;
}

void LCocoaOutlineViewManager::outlineViewItemDidExpand(LTreeNode* item) {
    // The expanded flag lives in the row model, which rebuildRowOrder reads; the rows below now
    // move, so the row order is stale and any edit ends.
    if (item == nullptr || item->representedObject() == nullptr) return;
    item->representedObject()->setExpanded(true);
    visibleValid_ = false;
    endRowEditing();
}

void LCocoaOutlineViewManager::outlineViewItemDidCollapse(LTreeNode* item) {
    if (item == nullptr || item->representedObject() == nullptr) return;
    item->representedObject()->setExpanded(false);
    visibleValid_ = false;
    endRowEditing();
}

// Tree changes reach the view at once.

void LCocoaOutlineViewManager::forgetNodes(std::vector<LTreeNode*>& nodes, const LTreeNode& removed) {
    // Removes the removed node and all its descendants, so no kept pointer outlives its node.
    std::erase_if(nodes, [&](LTreeNode* node) { return node == &removed || node->isDescendantOf(&removed); });
}

void LCocoaOutlineViewManager::treeNodeInserted(LTreeNode& node) {
    // Row numbers are stale before the view hears of the new node.
    visibleValid_ = false;
    if (_outlineView != nullptr) _outlineView->nodeInserted(node);
}

void LCocoaOutlineViewManager::treeNodeRemoved(LTreeNode& parent, int index, LTreeNode& node) {
    // Every list of kept nodes, and every text field bound to a row in the removed subtree, is
    // cleared before the view is told.
    visibleValid_ = false;
    if (arrSelectedRowsQueued) forgetNodes(*arrSelectedRowsQueued, node);
    forgetNodes(draggedNodes, node);
    for (LCocoaOutlineViewTextField* field : observed_) {
        LTreeNode* bound = field->rowNode();
        if (bound == &node || (bound != nullptr && bound->isDescendantOf(&node))) field->setRowNode(nullptr);
    }
    if (_outlineView != nullptr) _outlineView->nodeRemoved(parent, index, node);
}

void LCocoaOutlineViewManager::treeNodesReordered(LTreeNode&) { visibleValid_ = false; }

// Reload keeping the selection.

std::vector<LTreeNode*> LCocoaOutlineViewManager::selectedNodesNow() const {
    return _outlineView != nullptr ? _outlineView->selectedNodes() : std::vector<LTreeNode*>{};
}

// Selection-change notifications are muted while the view refills, so the restore sends no
// command.
void LCocoaOutlineViewManager::reloadAndRestoreGivenSelections(const std::vector<LTreeNode*>* nodes) {
    bIgnoreSelectionChangeNotification = true;
    std::vector<LTreeNode*> select = nodes != nullptr ? *nodes : selectedNodesNow();
    endRowEditing();
    visibleValid_ = false;
    _outlineView->reloadData();
    // Runs after the reload, so indexOfNode rebuilds the row order; nodes no longer on a visible
    // row (gone or inside a collapsed row) are not reselected.
    std::erase_if(select, [&](LTreeNode* node) { return indexOfNode(node) < 0; });
    if (!select.empty()) _outlineView->selectNodes(select, true);
    bIgnoreSelectionChangeNotification = false;
    selectionRestored();
    _outlineView->setNeedsDisplay();
}

void LCocoaOutlineViewManager::queueReloadAndRestoreSelections(const std::vector<LTreeNode*>* nodes) {
    // A node list replaces the queued one unless it is equal; a null list keeps whatever was
    // queued.
    if (nodes != nullptr && (!arrSelectedRowsQueued || *arrSelectedRowsQueued != *nodes))
        arrSelectedRowsQueued = *nodes;
    // Only one reload is ever posted at a time; later calls only update the queued selection.
    if (bReloadQueued) return;
    bReloadQueued = true;
    // Empty unless the manager is held by a shared pointer; holding it keeps the manager alive
    // until the queued work runs.
    std::shared_ptr<LCocoaOutlineViewManager> keep = weak_from_this().lock();
    // The window is found again through this ref when the work runs, so a window that has gone by
    // then is not touched.
    LNativeView::Ref content = LNativeView::RefOf(pWindow != nullptr ? pWindow->GetWindowHandle() : nullptr);
    auto run = [this, content] {
        // Nothing happens if the reload already ran at once, or if bAsyncValid has been cleared.
        if (!bReloadQueued || !bAsyncValid) return;
        ReloadAndRestoreSelectionsNow(true);
        LNativeView* view = LNativeView::Resolve(content);
        LWindow* window = view != nullptr ? LCocoaWindow::GetThisProperty(view) : nullptr;
        if (window != nullptr && window->IsWindowValid()) window->EnableControls();
    };
    // Only a shared manager can be kept alive by the queued work; any other
    // reloads at once.
    if (!keep || !zephon::runloop::PostToMainThread([keep, run] { run(); })) run();
}

void LCocoaOutlineViewManager::ReloadAndRestoreSelectionsNow(bool onlyIfQueued) {
    // With onlyIfQueued, a reload that already ran or was never queued is skipped.
    if (onlyIfQueued && !bReloadQueued) return;
    bReloadQueued = false;
    std::optional<std::vector<LTreeNode*>> select = std::move(arrSelectedRowsQueued);
    // A moved-from optional stays engaged, so it is cleared explicitly.
    arrSelectedRowsQueued.reset();
    reloadAndRestoreGivenSelections(select ? &*select : nullptr);
}

void LCocoaOutlineViewManager::deleteRow(int row) {
    // Negative rows are ignored.
    if (row < 0) return;
    endRowEditing();
    LTreeNode* node = treeNodeOfRow(row);
    // The row is deselected before the selection is read, so it is not among the rows to restore.
    if (node != nullptr) _outlineView->deselectNode(*node);
    std::vector<LTreeNode*> keep = selectedNodesNow();
    if (node == nullptr || node->representedObject() == nullptr || node->parentNode() == nullptr) return;
    // Selected rows inside the deleted one go with it.
    forgetNodes(keep, *node);
    // The node is removed by its place in its parent, which sends the removal to the view through
    // the observer.
    node->parentNode()->removeChild(size_t(node->indexInParent()));
    reloadAndRestoreGivenSelections(&keep);
}

void LCocoaOutlineViewManager::deleteAllRows() {
    // The selection is not restored: no rows remain.
    endRowEditing();
    rootNode->removeAllChildren();
    visibleValid_ = false;
    _outlineView->reloadData();
}

// Sorting.

void LCocoaOutlineViewManager::sortTreeWith(const LSortDescriptor& descriptor) {
    // Each row's value is asked once, not at every comparison.
    rootNode->sortRecursivelyByKey(
        [&](const LCocoaOutlineViewRowModel& row) { return row.valueForKey(descriptor.key); },
        [&](const LTreeNode::SortKey& a, const LTreeNode::SortKey& b) { return descriptor.ordersValues(a, b); });
}

void LCocoaOutlineViewManager::outlineViewSortDescriptorsDidChange() {
    // Only the view's first descriptor is used, and arrSortDesc keeps just that one.
    if (!_outlineView->isSortableHeader() || _outlineView->sortDescriptors().empty()) return;
    endRowEditing();
    const LSortDescriptor& chosen = _outlineView->sortDescriptors().front();
    if (arrSortDesc.empty()) {
        arrSortDesc.push_back(chosen);
    } else {
        arrSortDesc.front() = chosen;
    }
    std::vector<LTreeNode*> selected = selectedNodesNow();
    sortTreeWith(arrSortDesc.front());
    // With nothing selected a plain reload is enough.
    if (!selected.empty()) {
        reloadAndRestoreGivenSelections(&selected);
    } else {
        visibleValid_ = false;
        _outlineView->reloadData();
    }
}

// The view's descriptors are set again; the rows are sorted by the current
// sort whether or not header clicks sort (a tree view's header does not).
void LCocoaOutlineViewManager::sortRows() {
    _outlineView->setSortDescriptorsOnly({});
    _outlineView->setSortDescriptorsOnly(arrSortDesc);
    // The view gets the stored descriptors back even when they are empty, but rows are only sorted
    // when there is one.
    if (arrSortDesc.empty()) return;
    endRowEditing();
    std::vector<LTreeNode*> selected = selectedNodesNow();
    sortTreeWith(arrSortDesc.front());
    reloadAndRestoreGivenSelections(&selected);
}

// Editing.

void LCocoaOutlineViewManager::endRowEditing() {
    // Views that are not editable never edit, so there is nothing to end.
    if (_outlineView == nullptr || !_outlineView->isEditable()) return;
    if (_outlineView->isEditing()) _outlineView->endEditing();
}

void LCocoaOutlineViewManager::endRowEditing(int row) {
    if (_outlineView == nullptr || !_outlineView->isEditable() || row < 0) return;
    LTreeNode* node = treeNodeOfRow(row);
    // Only ends the edit when that row is on screen and is the one being edited.
    if (node == nullptr || !_outlineView->isNodeOnScreen(*node)) return;
    if (_outlineView->isEditingNode(*node)) _outlineView->endEditing();
}

void LCocoaOutlineViewManager::reloadCellPreservingFocusAtRow(int row, int column) {
    LTreeNode* node = treeNodeOfRow(row);
    if (node == nullptr) return;
    LCocoaOutlineViewTextField* focused = nullptr;
    std::string columnID;
    // Focus is kept only when this row is being edited and the column number is in range.
    if (_outlineView->isEditable() && _outlineView->isEditingNode(*node) && column >= 0 &&
        size_t(column) < arrColumnIDs.size()) {
        columnID = arrColumnIDs[size_t(column)];
        LCocoaOutlineViewCellView* cell = _outlineView->reusableCell(columnID);
        focused = cell != nullptr ? cell->textField() : nullptr;
        // While the reload runs the field is not observed, so the end of editing it may cause does
        // not reach handleEndEditing.
        if (focused != nullptr) stopObserving(*focused);
    }
    _outlineView->reloadNode(*node);
    if (focused == nullptr) return;
    observe(*focused);
    // Editing is started again only when the reload ended it.
    if (!_outlineView->isEditingNode(*node)) _outlineView->beginEditing(*node, columnID);
}

void LCocoaOutlineViewManager::stopObserving(const LCocoaOutlineViewTextField& field) {
    std::erase(observed_, &field);
}

bool LCocoaOutlineViewManager::isObserving(const LCocoaOutlineViewTextField& field) const {
    return std::find(observed_.begin(), observed_.end(), &field) != observed_.end();
}

void LCocoaOutlineViewManager::textDidBeginEditing(LCocoaOutlineViewTextField& field) {
    if (isObserving(field)) handleBeginEditing(field);
}

void LCocoaOutlineViewManager::textDidEndEditing(LCocoaOutlineViewTextField& field) {
    // The field hears the end of editing whether or not it is observed; the manager's handler runs
    // only for observed fields.
    field.textDidEndEditing();
    if (isObserving(field)) handleEndEditing(field);
}

// Selection and commands.

void LCocoaOutlineViewManager::outlineViewSelectionDidChange() {
    if (bIgnoreSelectionChangeNotification) {
        // While muted, the change is only noted and no command is sent.
        bReceivedSelectionChangeNotification = true;
        return;
    }
    sendCommand(_selectionChangeCommand);
}

void LCocoaOutlineViewManager::sendCommand(int id) {
    // A negative command id means none.
    if (id >= 0 && _outlineView != nullptr) _outlineView->sendCommand(id);
}

void LCocoaOutlineViewManager::createClickHandler() {
    // Created on first use and only with a window; all three commands start at -1, so only those
    // set later act.
    if (pWindow == nullptr || clickHandler) return;
    clickHandler = std::make_unique<LCocoaListControlClickHandler>(_outlineView->controlId(), pWindow);
    clickHandler->setClickCommand(-1);
    clickHandler->setDoubleClickCommand(-1);
    clickHandler->setRightClickCommand(-1);
}

void LCocoaOutlineViewManager::destroyClickHandler() {
    if (!clickHandler) return;
    // Invalidated first, then released.
    clickHandler->invalidate();
    clickHandler.reset();
}

void LCocoaOutlineViewManager::setClickCommand(int command) {
    createClickHandler();
    if (clickHandler) clickHandler->setClickCommand(command);
}

void LCocoaOutlineViewManager::setDoubleClickCommand(int command) {
    createClickHandler();
    if (clickHandler) clickHandler->setDoubleClickCommand(command);
}

void LCocoaOutlineViewManager::setRightClickCommand(int command) {
    createClickHandler();
    if (clickHandler) clickHandler->setRightClickCommand(command);
}

// -1 when no handler has been made.
int LCocoaOutlineViewManager::clickCommand() const { return clickHandler ? clickHandler->clickCommand() : -1; }
int LCocoaOutlineViewManager::doubleClickCommand() const {
    return clickHandler ? clickHandler->doubleClickCommand() : -1;
}
int LCocoaOutlineViewManager::rightClickCommand() const {
    return clickHandler ? clickHandler->rightClickCommand() : -1;
}

// Dragging rows out.

LCocoaOutlineViewHost* LCocoaOutlineViewManager::draggedView() { return draggedOutlineView; }

void LCocoaOutlineViewManager::forgetDraggedView(const LCocoaOutlineViewHost* view) {
    // Cleared only when that view is the one recorded.
    if (draggedOutlineView == view) draggedOutlineView = nullptr;
}

LCocoaOutlineViewRowModel* LCocoaOutlineViewManager::pasteboardWriterForItem(LTreeNode& item) {
    // Without a drag source no row is written for a drag and no view is recorded.
    if (pDragSource == nullptr) return nullptr;
    draggedOutlineView = _outlineView;
    return item.representedObject();
}

void LCocoaOutlineViewManager::draggingSessionWillBegin(void* session, const std::vector<LTreeNode*>& items) {
    std::vector<LTreeNode*> shown;
    for (LTreeNode* item : items)
        if (indexOfNode(item) >= 0) shown.push_back(item);
    _outlineView->deselectAll();
    _outlineView->selectNodes(shown, false);
    if (pDragSource == nullptr) return;
    draggedNodes = items;
    draggingSession = session;
    sendCommand(_dragStartCommand);
}

void LCocoaOutlineViewManager::draggingSessionEnded(void* session, const LDraggingInfo& info) {
    // The endings of other sessions are ignored.
    if (pDragSource == nullptr || session != draggingSession) return;
    pDragSource->EvDraggingEnded(info);
    resetDraggingSession();
}

void LCocoaOutlineViewManager::setDragSource(LDragSource* source) {
    pDragSource = source;
    updateRowDrags();
}

void LCocoaOutlineViewManager::updateRowDrags() {
    // An empty type turns row drags off.
    if (_outlineView != nullptr) _outlineView->setRowDragType(canDragRows() ? rowPasteboardType() : std::string());
}

void LCocoaOutlineViewManager::resetDraggingSession() {
    draggedNodes.clear();
    draggingSession = nullptr;
}

// Drops.

bool LCocoaOutlineViewManager::acceptsDrag(const LDraggingInfo& info) const {
    // A drag is taken only with a drop target, and only when the info has a dragging source or the
    // target takes file paths.
    return pDropTarget != nullptr && (info.hasDraggingSource || pDropTarget->GetDropFormat() == kDragFormatFilePaths);
}

int LCocoaOutlineViewManager::draggingEntered(const LDraggingInfo& info, LNativeView* view) {
    return acceptsDrag(info) ? pDropTarget->EvDraggingEntered(info, view) : 0;
}

int LCocoaOutlineViewManager::draggingUpdated(const LDraggingInfo& info, LNativeView* view) {
    if (!acceptsDrag(info)) return 0;
    pDropTarget->EvDraggingUpdated(info, view);
    // Reports 1 whenever the drag is accepted, whatever the target does with it.
    return 1;
}

void LCocoaOutlineViewManager::draggingExited(const LDraggingInfo& info, LNativeView* view) {
    if (acceptsDrag(info)) pDropTarget->EvDraggingExited(info, view);
}

void LCocoaOutlineViewManager::draggingEnded(const LDraggingInfo& info, LNativeView*) {
    if (acceptsDrag(info)) pDropTarget->EvDraggingEnded();
}

bool LCocoaOutlineViewManager::prepareForDragOperation(const LDraggingInfo& info) { return acceptsDrag(info); }

bool LCocoaOutlineViewManager::performDragOperation(const LDraggingInfo& info, LNativeView* view) {
    return acceptsDrag(info) && pDropTarget->EvPerformDragOperation(info, view);
}

LPointTemplate<int> LCocoaOutlineViewManager::screenPointsToWindowPixels(double x, double y) const {
    int px = 0, py = 0;
    // (0, 0) when there is no view or the conversion fails.
    if (_outlineView == nullptr || !_outlineView->screenPointToWindowPixels(x, y, px, py)) return {0, 0};
    return {px, py};
}
