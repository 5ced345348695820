/*
 * Manages the single-column tree view: items are tree nodes under the hidden root, each holding a
 * tree row model whose one column carries text, images and data. Adding an item inserts the node,
 * reloads keeping the selection, then expands and scrolls to it. Item lookups, selection,
 * expansion and rects go through the node's visible row, so nodes under a collapsed parent often
 * act only once shown. The last selected rows are kept so a selection change redraws just the rows
 * that left or joined it. Check boxes are bound to a row each time its cell is asked for, and
 * clicks come back as the check-state command.
 */
#include "mac/lists/outline/cocoa_tree_view_manager.h"

#include <algorithm>

#include "mac/controls/text_copy.h"
#include "mac/lists/outline/cocoa_tree_view_check_button.h"

// The one column is column 0 and the default sort keys on its text with natural comparison.
LCocoaTreeViewManager::LCocoaTreeViewManager(LCocoaOutlineViewHost* view, LMacWindow* window)
    : LCocoaOutlineViewManager(view, window), treeView(view) {
    nszColumn0ID = kColumnID;
    treeView->addColumn(kColumnID, kColumnMinWidth, true);
    arrSortDesc.push_back(LSortDescriptor{kColumnID, true, LCompareNatural});
    arrColumnIDs.push_back(kColumnID);
}

LCocoaTreeViewManager::~LCocoaTreeViewManager() = default;

// An image index outside the list leaves the row without an image; the row is not in the tree yet.
std::shared_ptr<LCocoaTreeViewRowModel> LCocoaTreeViewManager::createItem(const char* text, int image,
                                                                          uint64_t data) {
    auto row = std::make_shared<LCocoaTreeViewRowModel>();
    row->item().setCanShowImage(true);
    row->setText(text, kColumnID);
    row->item().setData(data);
    if (isImageIndex(image)) row->item().setImage(arrImages[size_t(image)]);
    return row;
}

// The row learns its node before the node joins the tree, so it is complete once inserted; a null
// parent means top level.
LTreeNode* LCocoaTreeViewManager::insertItem(std::shared_ptr<LCocoaTreeViewRowModel> row, LTreeNode* parent,
                                             size_t index) {
    LCocoaTreeViewRowModel* model = row.get();
    auto node = std::make_unique<LTreeNode>(std::move(row));
    model->setTreeNode(node.get());
    return (parent != nullptr ? parent : rootNode.get())->insertChild(std::move(node), index);
}

// The new node goes right after the given sibling, else at the end. Example: parent has 3
// children; after at index 1 gives 2, after at index 2 or a node of another parent gives 3, the
// end. The column's minimum width only grows, to fit the node's indent. Reload comes before
// ensureVisible so the row order already holds the node.
LTreeNode* LCocoaTreeViewManager::addItem(const char* text, LTreeNode* parent, LTreeNode* after, int image,
                                          uint64_t data) {
    LTreeNode* into = parent != nullptr ? parent : rootNode.get();
    size_t at = into->childCount();
    if (after != nullptr && after->parentNode() == into && size_t(after->indexInParent()) + 1 < into->childCount())
        at = size_t(after->indexInParent()) + 1;
    LTreeNode* node = insertItem(createItem(text, image, data), into, at);
    double width = kColumnMinWidth + kIndentPerLevel * node->depth();
    if (width > treeView->columnMinWidth(kColumnID)) treeView->setColumnMinWidth(kColumnID, width);
    reloadAndRestoreSelections();
    ensureVisible(node);
    return node;
}

// Unlike addItem, the column's minimum width is not widened here.
LTreeNode* LCocoaTreeViewManager::addItemFirst(const char* text, LTreeNode* parent, int image, uint64_t data) {
    LTreeNode* node = insertItem(createItem(text, image, data), parent, 0);
    reloadAndRestoreSelections();
    ensureVisible(node);
    return node;
}

// Only a node that has a visible row is reloaded; one under a collapsed parent is drawn fresh when
// expanded.
void LCocoaTreeViewManager::setText(const char* text, LTreeNode* item) {
    if (item == nullptr || item->representedObject() == nullptr) return;
    item->representedObject()->delegate()->setText(text, kColumnID);
    if (indexOfNode(item) >= 0) treeView->reloadNode(*item);
}

// The buffer must hold 260 characters; a missing item, row or text copies an empty string.
char* LCocoaTreeViewManager::getText(char* buffer, LTreeNode* item) const {
    if (buffer == nullptr) return buffer;
    const LCocoaOutlineViewRowModel* row = item != nullptr ? item->representedObject() : nullptr;
    std::optional<std::string> text = row != nullptr ? row->getColumnText(kColumnID) : std::nullopt;
    LControlTextCopy(text ? *text : std::string(), buffer, 260);
    return buffer;
}

// Only tree row models hold images; other rows and bad indexes are ignored.
void LCocoaTreeViewManager::setImage(int image, LTreeNode* item) {
    if (item == nullptr || !isImageIndex(image)) return;
    auto* row = dynamic_cast<LCocoaTreeViewRowModel*>(item->representedObject());
    if (row == nullptr) return;
    row->item().setImage(arrImages[size_t(image)]);
    if (indexOfNode(item) >= 0) treeView->reloadNode(*item);
}

void LCocoaTreeViewManager::setSelectedImage(int image, LTreeNode* item) {
    if (item == nullptr || !isImageIndex(image)) return;
    auto* row = dynamic_cast<LCocoaTreeViewRowModel*>(item->representedObject());
    if (row == nullptr) return;
    row->item().setSelectedImage(arrImages[size_t(image)]);
    if (indexOfNode(item) >= 0) treeView->reloadNode(*item);
}

// Found by the image's identity in the list: 0 both for no image and for an image not in the list,
// so 0 can also mean the first image.
int LCocoaTreeViewManager::imageForItem(LTreeNode* item) const {
    const auto* row = item != nullptr ? dynamic_cast<const LCocoaTreeViewRowModel*>(item->representedObject()) : nullptr;
    if (row == nullptr || !row->item().image()) return 0;
    auto at = std::find(arrImages.begin(), arrImages.end(), row->item().image());
    return at != arrImages.end() ? int(at - arrImages.begin()) : 0;
}

void LCocoaTreeViewManager::setData(uint64_t data, LTreeNode* item) {
    if (item != nullptr && item->representedObject() != nullptr)
        item->representedObject()->delegate()->setData(data, kColumnID);
}

uint64_t LCocoaTreeViewManager::dataForItem(LTreeNode* item) const {
    if (item == nullptr || item->representedObject() == nullptr) return 0;
    return item->representedObject()->delegate()->dataForColumn(kColumnID);
}

// Edits end first so no field stays bound to the removed node; the hidden root has no parent and
// cannot be deleted.
void LCocoaTreeViewManager::deleteItem(LTreeNode* item) {
    if (item == nullptr || item->parentNode() == nullptr) return;
    endRowEditing();
    item->parentNode()->removeChild(size_t(item->indexInParent()));
}

LTreeNode* LCocoaTreeViewManager::getSelectedItem() const {
    std::vector<LTreeNode*> selected = selectedNodesNow();
    return selected.empty() ? nullptr : selected.front();
}

// Null clears the selection. Ancestors are expanded so the node gets a row; if it still has none
// the selection is left as it was.
void LCocoaTreeViewManager::selectItem(LTreeNode* item) {
    if (item == nullptr) {
        treeView->deselectAll();
        return;
    }
    if (item->representedObject() == nullptr) return;
    expandAncestors(item);
    if (indexOfNode(item) < 0) return;
    treeView->deselectAll();
    treeView->selectNodes({item}, false);
    treeView->scrollNodeToVisible(*item);
}

int LCocoaTreeViewManager::getItemIndex(LTreeNode* item) const { return indexOfNode(item); }

// Points scale to pixels and y is flipped to the top edge. Example: scale 2, y 10, height 20 gives
// y 20, height 40 and a top of -60.
LNativeRect LCocoaTreeViewManager::getItemRect(LTreeNode* item) const {
    double x = 0, y = 0, width = 0, height = 0;
    if (item == nullptr || !treeView->rectOfNode(*item, x, y, width, height)) return LMakeRect(0, 0, 0, 0);
    const double scale = treeView->backingScale();
    x *= scale;
    y *= scale;
    width *= scale;
    height *= scale;
    return LMakeRect(x, -(y + height), width, height);
}

LTreeNode* LCocoaTreeViewManager::getItem(int row) const { return treeNodeOfRow(row); }

// The first top-level node, not the hidden root.
LTreeNode* LCocoaTreeViewManager::getRoot() const { return rootNode->childAt(0); }

LTreeNode* LCocoaTreeViewManager::firstChildOfItem(LTreeNode* item) const {
    return (item != nullptr ? item : rootNode.get())->childAt(0);
}

LTreeNode* LCocoaTreeViewManager::nextSiblingOfItem(LTreeNode* item) const {
    if (item == nullptr || item->parentNode() == nullptr) return nullptr;
    return item->parentNode()->childAt(size_t(item->indexInParent()) + 1);
}

LTreeNode* LCocoaTreeViewManager::previousSiblingOfItem(LTreeNode* item) const {
    if (item == nullptr || item->parentNode() == nullptr || item->indexInParent() == 0) return nullptr;
    return item->parentNode()->childAt(size_t(item->indexInParent()) - 1);
}

void LCocoaTreeViewManager::expandTreeRoot() {
    if (LTreeNode* first = getRoot()) expandItem(first);
}

// Recursion expands the outermost ancestor first, so each expansion acts on a row already shown;
// the top level stops it.
void LCocoaTreeViewManager::expandAncestors(LTreeNode* item) {
    LTreeNode* parent = item != nullptr ? item->parentNode() : nullptr;
    if (parent == nullptr || parent == rootNode.get()) return;
    expandAncestors(parent);
    expandItem(parent);
}

void LCocoaTreeViewManager::expandItem(LTreeNode* item) {
    if (item != nullptr) treeView->expandNode(*item);
}

void LCocoaTreeViewManager::collapseItem(LTreeNode* item) {
    if (item != nullptr) treeView->collapseNode(*item);
}

void LCocoaTreeViewManager::ensureVisible(LTreeNode* item) {
    if (item == nullptr) return;
    expandAncestors(item);
    if (indexOfNode(item) >= 0) treeView->scrollNodeToVisible(*item);
}

void LCocoaTreeViewManager::changeCheckState(int row, bool check) {
    LTreeNode* node = treeNodeOfRow(row);
    if (node == nullptr || node->representedObject() == nullptr) return;
    // The row model first: a box drawn again (scrolled, reloaded) shows it.
    node->representedObject()->setCheckboxState(check);
    // Asking for the cell binds its check button to this row with the new state.
    viewForTableColumn(kColumnID, *node);
    treeView->reloadNode(*node);
}

// False when the tree has no check boxes, whatever the row model holds.
bool LCocoaTreeViewManager::isRowChecked(int row) const {
    if (row < 0 || !treeView->hasCheckboxes()) return false;
    LTreeNode* node = treeNodeOfRow(row);
    return node != nullptr && node->representedObject() != nullptr && node->representedObject()->checkboxState();
}

void LCocoaTreeViewManager::handleCheckboxClick() { sendCommand(_checkStateChangeCommand); }

void LCocoaTreeViewManager::reloadRow(int row) {
    if (LTreeNode* node = treeNodeOfRow(row)) treeView->reloadNode(*node);
}

// Nodes without a visible row are dropped; sorting lets the selection change use binary_search.
std::vector<int> LCocoaTreeViewManager::selectedRowsNow() const {
    std::vector<int> now;
    for (LTreeNode* node : selectedNodesNow()) {
        int row = indexOfNode(node);
        if (row >= 0) now.push_back(row);
    }
    std::sort(now.begin(), now.end());
    return now;
}

// Inside a reload every row is drawn again anyway; the rows are noted once
// the selection is back.
void LCocoaTreeViewManager::outlineViewSelectionDidChange() {
    LCocoaOutlineViewManager::outlineViewSelectionDidChange();
    if (bIgnoreSelectionChangeNotification) return;
    // Example: before {2, 5}, now {5, 7}: row 2 is redrawn as deselected, then 5 and 7; row 5 is
    // reloaded once.
    std::vector<int> now = selectedRowsNow();
    for (int row : _selectedIndexes)
        if (!std::binary_search(now.begin(), now.end(), row)) reloadRow(row);
    for (int row : now) reloadRow(row);
    _selectedIndexes = std::move(now);
}

// The selection a reload put back becomes the baseline without redrawing rows.
void LCocoaTreeViewManager::selectionRestored() { _selectedIndexes = selectedRowsNow(); }

LCocoaOutlineViewRowModel* LCocoaTreeViewManager::pasteboardWriterForItem(LTreeNode& item) {
    // A row is written to the pasteboard only while a drag handler is set.
    return pDragHandler != nullptr ? item.representedObject() : nullptr;
}

// Reported only while the edited node still has a visible row; the text pointer lasts only for the
// call.
void LCocoaTreeViewManager::handleEndEditing(LCocoaOutlineViewTextField& field) {
    if (pEditHandler == nullptr) return;
    LTreeNode* item = field.rowNode();
    if (getItemIndex(item) < 0) return;
    pEditHandler->EvLabelEdited(treeView->controlId(), item, field.stringValue().c_str());
}

// The check box is bound again at every request: the one cell of the column
// draws every row, so it must show and act on the row asked for.
LCocoaOutlineViewCellView& LCocoaTreeViewManager::viewForTableColumn(const std::string& columnID, LTreeNode& item) {
    LCocoaOutlineViewCellView& cell = LCocoaOutlineViewManager::viewForTableColumn(columnID, item);
    // The button is made once per cell and then rebound; it hides for a row without a model or one
    // that hides its box.
    if (treeView->hasCheckboxes()) {
        if (cell.checkButton() == nullptr) cell.setCheckButton(std::make_unique<LCocoaTreeViewCheckButton>());
        LCocoaTreeViewCheckButton& button = *cell.checkButton();
        LCocoaOutlineViewRowModel* row = item.representedObject();
        button.setRow(row);
        button.setTreeViewManager(this);
        button.setState(row != nullptr && row->checkboxState() ? 1 : 0);
        button.setHidden(row == nullptr || !row->showCheckBox());
    }
    // The field follows the view's enabled state at every request, as the cell is reused across
    // rows.
    if (cell.textField() != nullptr) cell.textField()->setEnabled(treeView->isViewEnabled());
    return cell;
}
