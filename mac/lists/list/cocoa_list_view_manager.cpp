/*
 * Builds and drives a flat, multi-column list on top of the outline-view manager, speaking to the
 * view only through an LCocoaListViewHost. The constructor turns a null-terminated array of column
 * definitions into host columns, and arrColumnIDs keeps their identifiers in creation order. Every
 * "column" integer taken by the public methods indexes arrColumnIDs, not the display order, so
 * data columns keep their numbers when the user moves them. Rows are LCocoaListViewRowModel
 * objects held by direct children of rootNode. One shared check button per list and one pull-down
 * per drop-down column are bound to whichever row's cell was last requested, so sorting,
 * searching, check-box and drop-down code all go through viewForTableColumn and the same node
 * bookkeeping. Drag sessions are recorded in LListViewDragHandler's static state and reported to
 * the list's drag handler.
 */
#include "mac/lists/list/cocoa_list_view_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "library/foundation/string_long.h"
#include "library/system/settings/user_settings.h"
#include "library/foundation/string_helpers.h"
#include "mac/controls/lists/cocoa_pull_down_list_impl.h"
#include "mac/controls/lists/cocoa_pull_down_list_menu_delegate.h"
#include "mac/controls/text_copy.h"

namespace {

// Settings keys are 1-based: data column 0 is stored under "ColumnWidth1", column 2 under
// "ColumnWidth3".
std::string widthKey(int column) {
    char key[32];
    snprintf(key, sizeof key, "ColumnWidth%d", column + 1);
    return key;
}

}  // namespace

namespace {

// The list's manager is the delegate of every drop-down cell's menu.
class LListViewDropDownMenuDelegate : public LCocoaPullDownListMenuDelegate {
public:
    // Gives the menu delegate the pull-down it serves, so each open and close can be traced back
    // to that pull-down's drop-down cell.
    LListViewDropDownMenuDelegate(LCocoaPullDownListImpl* list, LCocoaListViewManager* manager)
        : LCocoaPullDownListMenuDelegate(list, manager->window()), list_(list), manager_(manager) {}
    void menuWillOpen() override { manager_->menuWillOpen(list_); }
    void menuDidClose() override { manager_->menuDidClose(list_); }

private:
    LCocoaPullDownListImpl* list_;
    LCocoaListViewManager* manager_;
};

}  // namespace

// Each identifier is the column's name, an underscore and its definition index (for example
// "Size_2"), so two columns with the same name still get distinct IDs. Minimum width is nMinChars
// times the host's character width (10 chars at 7 points gives 70). Every column is sortable, only
// the first is editable, and each gets an ascending sort prototype. The loop stops at the first
// definition with a null szName, and a null array adds no columns.
LCocoaListViewManager::LCocoaListViewManager(LCocoaListViewHost* listView, const LVColDynamicGlobal* columns,
                                             const char* section, LMacWindow* window)
    : LCocoaOutlineViewManager(&listView->outlineHost(), window), _listView(listView) {
    // Read once, so every column's minimum uses the same character width.
    const double charWidth = listView->charWidthPoints();
    for (int i = 0; columns != nullptr && columns[i].szName != nullptr; ++i) {
        const LVColDynamicGlobal& definition = columns[i];
        // snprintf cuts identifiers longer than the buffer to fit it.
        char identifier[300];
        snprintf(identifier, sizeof identifier, "%s_%d", definition.szName, i);
        if (i == 0) nszColumn0ID = identifier;
        LListViewColumn column;
        column.identifier = identifier;
        column.title = definition.szName;
        column.alignment = int(definition.nAlign);
        dictAlign[identifier] = int(definition.nAlign);
        column.minWidth = double(float(definition.nMinChars) * float(charWidth));
        // A stored width is read only when a settings section is given; otherwise the column opens
        // at its minimum.
        column.width = section != nullptr ? storedWidth(section, i, column.minWidth) : column.minWidth;
        column.resizingMask = kListColumnUserResizing | (definition.bStretch ? kListColumnAutoresizing : 0);
        column.sortable = true;
        column.editable = listView->outlineHost().isEditable() && i == 0;
        listView->addListColumn(column);
        prototypes_[identifier] = sortDescriptorForColumn(identifier, true);
        // The initial sort is column 0 ascending. getSortColumn reports 0 from this until another
        // descriptor replaces it.
        if (i == 0) arrSortDesc.assign(1, prototypes_[identifier]);
        arrColumnIDs.push_back(identifier);
    }
}

LCocoaListViewManager::~LCocoaListViewManager() = default;

// Columns.

bool LCocoaListViewManager::hasColumn(const std::string& columnID) const {
    // A column counts as present while the host can give a display position for its ID. The
    // check-box column is found the same way.
    return _listView->columnPosition(columnID) >= 0;
}

// A stored width is believed only when it is finite and within the
// column's minimum and the largest sensible width; the file may hold
// anything.
double LCocoaListViewManager::storedWidth(const char* section, int column, double fallback) const {
    // Example: minimum 70, stored 50 gives 70; a stored NaN or a value above kMaxStoredWidth also
    // gives 70; a stored 120 is returned as is.
    const double width = LUserSettingGetDouble(section, widthKey(column).c_str(), fallback);
    if (!std::isfinite(width) || width < fallback || width > kMaxStoredWidth) return fallback;
    return width;
}

// Only columns that exist and are shown are written, so a hidden column's stored width keeps its
// earlier value. Keys follow creation order, not display order.
void LCocoaListViewManager::saveColumnWidths(const char* section) const {
    if (section == nullptr) return;
    for (int i = 0; i < columnCount(); ++i) {
        const std::string& id = arrColumnIDs[size_t(i)];
        if (!hasColumn(id) || _listView->isColumnHidden(id)) continue;
        LUserSettingSetDouble(section, widthKey(i).c_str(), _listView->columnWidth(id));
    }
}

// The fallback is the column's current minimum in the outline view, which adjustColumns may have
// changed since construction. The rows are reloaded after the widths change.
void LCocoaListViewManager::loadColumnWidths(const char* section) {
    for (int i = 0; section != nullptr && i < columnCount(); ++i) {
        const std::string& id = arrColumnIDs[size_t(i)];
        if (!hasColumn(id) || _listView->isColumnHidden(id)) continue;
        _listView->setColumnWidth(id, storedWidth(section, i, _outlineView->columnMinWidth(id)));
    }
    reloadAndRestoreSelections();
}

// Recomputes each known column's minimum as nMinChars × 8 − 12 (10 chars gives 68). It then splits
// the width left over by fixed columns equally among the stretching ones. Example: document width
// 600 and one fixed column 100 wide gives used = 20 + 112 = 132. With two stretching columns, each
// share is 234 and each is set to 222, unless its minimum is larger.
void LCocoaListViewManager::adjustColumns(const LVColDynamicGlobal* columns) {
    const std::vector<std::string> order = _listView->columnOrder();
    // Finds the first column in display order whose ID starts with the definition's name plus "_".
    // Definitions with no such column are skipped in both passes.
    auto columnOf = [&](const LVColDynamicGlobal& definition) -> const std::string* {
        const std::string prefix = std::string(definition.szName) + "_";
        for (const std::string& id : order)
            if (id.compare(0, prefix.size(), prefix) == 0) return &id;
        return nullptr;
    };
    double used = 20;
    int stretching = 0;
    for (int i = 0; columns != nullptr && columns[i].szName != nullptr; ++i) {
        const std::string* id = columnOf(columns[i]);
        if (id == nullptr) continue;
        const double minWidth = columns[i].nMinChars * 8.0 - 12;
        _outlineView->setColumnMinWidth(*id, minWidth);
        if (columns[i].bStretch) {
            ++stretching;
        } else {
            // A fixed column narrower than its new minimum is counted at that minimum.
            used += std::max(_listView->columnWidth(*id), minWidth) + 12;
        }
    }
    if (stretching > 0) {
        const double room = (_listView->documentViewWidth() - used) / stretching;
        // columns is non-null here, since stretching can only be non-zero when the first loop ran
        // over it.
        for (int i = 0; columns[i].szName != nullptr; ++i) {
            const std::string* id = columnOf(columns[i]);
            if (id == nullptr || !columns[i].bStretch) continue;
            _listView->setColumnWidth(*id, std::max(_outlineView->columnMinWidth(*id), room - 12));
        }
    }
    reloadAndRestoreSelections();
}

// Looks at the first count columns in display order, or all of them when count < 1. The column at
// position columnToStretch gets the clip width minus each other column's width plus 12, then minus
// 12 itself. Example: clip 500 and other columns 100 and 150 give room 226 and width 214. With
// minWidthPixels 600 at scale 2, room is raised to 300 and the width becomes 288.
void LCocoaListViewManager::resizeColumns(int count, int columnToStretch, int minWidthPixels) {
    if (!_listView->isInWindow()) return;
    const double scale = _outlineView->backingScale();
    double room = _listView->clipViewWidth();
    const std::vector<std::string> order = _listView->columnOrder();
    const std::string* stretch = nullptr;
    for (int position = 0; size_t(position) < order.size() && (count < 1 || position < count); ++position) {
        const std::string& id = order[size_t(position)];
        if (position == columnToStretch) {
            stretch = &id;
        } else {
            room -= _listView->columnWidth(id) + 12;
        }
    }
    // When columnToStretch is not among the positions looked at, nothing is resized and nothing
    // reloads.
    if (stretch == nullptr) return;
    // The pixel minimum is turned into points by the backing scale; a scale of zero or less counts
    // as 1.
    room = std::max(room, minWidthPixels / (scale > 0 ? scale : 1));
    _listView->setColumnWidth(*stretch, room - 12);
    reloadAndRestoreSelections();
}

// columnOrder[i] names a data column, by creation index, to show at display position i. Entries
// are placed from position 0 upward, so each move leaves the positions already filled alone.
// Entries that are not data columns are skipped.
void LCocoaListViewManager::rearrangeColumns(int count, const int* columnOrder) {
    if (!_listView->isInWindow()) return;
    for (int i = 0; columnOrder != nullptr && i < count && i < columnCount(); ++i) {
        if (!isDataColumn(columnOrder[i])) continue;
        const int from = _listView->columnPosition(arrColumnIDs[size_t(columnOrder[i])]);
        if (from >= 0) _listView->moveColumn(from, i);
    }
    reloadAndRestoreSelections();
}

// Adds a fixed-width, non-resizing, unsortable column and moves it from the end to the first
// display position. It is not put in arrColumnIDs, so data-column indexes stay the same. Passing
// false only records the flag.
void LCocoaListViewManager::setHasCheckboxColumn(bool has) {
    _hasCheckboxColumn = has;
    if (!has) return;
    LListViewColumn column;
    column.identifier = kCheckboxColumnID;
    column.width = column.minWidth = column.maxWidth = kCheckboxColumnWidth;
    column.resizingMask = kListColumnNoResizing;
    column.sortable = false;
    _listView->addListColumn(column);
    _listView->moveColumn(int(_listView->columnOrder().size()) - 1, 0);
}

// Maps a cell view back to the creation index of its column. The check-box column and unknown IDs
// give -1.
int LCocoaListViewManager::dataColumnForView(const LCocoaOutlineViewCellView* view) const {
    if (view == nullptr || !hasColumn(view->identifier())) return -1;
    auto at = std::find(arrColumnIDs.begin(), arrColumnIDs.end(), view->identifier());
    return at != arrColumnIDs.end() ? int(at - arrColumnIDs.begin()) : -1;
}

// The width is truncated to an int; unknown or absent columns report 0.
int LCocoaListViewManager::getColumnWidth(int column) const {
    if (!isDataColumn(column) || !hasColumn(arrColumnIDs[size_t(column)])) return 0;
    return int(_listView->columnWidth(arrColumnIDs[size_t(column)]));
}

void LCocoaListViewManager::setColumnWidth(int width, int column) {
    if (isDataColumn(column) && hasColumn(arrColumnIDs[size_t(column)]))
        _listView->setColumnWidth(arrColumnIDs[size_t(column)], width);
}

void LCocoaListViewManager::showHideColumn(int column, bool hide) {
    if (!isDataColumn(column) || !hasColumn(arrColumnIDs[size_t(column)])) return;
    _listView->setColumnHidden(arrColumnIDs[size_t(column)], hide);
    reloadAndRestoreSelections();
}

bool LCocoaListViewManager::isColumnHidden(int column) const {
    return isDataColumn(column) && hasColumn(arrColumnIDs[size_t(column)]) &&
           _listView->isColumnHidden(arrColumnIDs[size_t(column)]);
}

void LCocoaListViewManager::setColumnHeaderTitle(const char* title, int column) {
    if (isDataColumn(column) && hasColumn(arrColumnIDs[size_t(column)]))
        _listView->setColumnTitle(arrColumnIDs[size_t(column)], title != nullptr ? title : "");
}

void LCocoaListViewManager::showHeader(bool show) { _listView->setHeaderVisible(show); }

// An empty rect means there is no host or no visible header.
LListViewRect LCocoaListViewManager::getHeaderItemRect() const {
    if (_listView == nullptr || !_listView->isHeaderVisible()) return {};
    return _listView->headerRect();
}

// Rows.

std::shared_ptr<LCocoaListViewRowModel> LCocoaListViewManager::createRow() const {
    // A new row model has one cell slot for each data column; the check-box column gets none.
    return std::make_shared<LCocoaListViewRowModel>(arrColumnIDs.size());
}

// Null when the row index has no node, or the node's object is not a list row model.
LCocoaListViewRowModel* LCocoaListViewManager::rowAtIndex(int row) const {
    LTreeNode* node = treeNodeOfRow(row);
    return node != nullptr ? dynamic_cast<LCocoaListViewRowModel*>(node->representedObject()) : nullptr;
}

// Texts fill columns in creation order. Texts beyond the column count are dropped, and when data
// is given, every filled cell gets the same value.
std::shared_ptr<LCocoaListViewRowModel> LCocoaListViewManager::rowWithTexts(const char* const* texts,
                                                                            unsigned count,
                                                                            const uint64_t* data) const {
    std::shared_ptr<LCocoaListViewRowModel> row = createRow();
    for (size_t i = 0; texts != nullptr && i < count && i < arrColumnIDs.size(); ++i) {
        row->setText(texts[i], arrColumnIDs[i]);
        if (data != nullptr) row->setData(*data, arrColumnIDs[i]);
    }
    return row;
}

// The row goes to the end of the root's children. The reload is only queued, so several appends
// share one reload. The returned index is taken after the append.
int LCocoaListViewManager::appendRow(std::shared_ptr<LCocoaListViewRowModel> row) {
    assignRow(std::move(row), "", -1);
    queueReloadAndRestoreSelections(nullptr);
    return int(rowCount()) - 1;
}

int LCocoaListViewManager::addRow(const char* text, const char* parent, bool canHaveChildRows, bool expanded) {
    return addRow(&text, 1, parent, canHaveChildRows, expanded);
}

// The parent name and the child and expanded flags are ignored; every row is added at the top
// level.
int LCocoaListViewManager::addRow(const char* const* texts, unsigned count, const char*, bool, bool) {
    return appendRow(rowWithTexts(texts, count, nullptr));
}

int LCocoaListViewManager::addRow(const char* text, const char* parent, bool canHaveChildRows, bool expanded,
                                  int image, int alternateImage) {
    return addRow(&text, 1, parent, canHaveChildRows, expanded, image, alternateImage);
}

// The image goes on the first-created column when the index names an image; the alternate image is
// ignored.
int LCocoaListViewManager::addRow(const char* const* texts, unsigned count, const char*, bool, bool, int image,
                                  int) {
    std::shared_ptr<LCocoaListViewRowModel> row = rowWithTexts(texts, count, nullptr);
    if (isImageIndex(image) && !arrColumnIDs.empty()) row->setImage(arrImages[size_t(image)], arrColumnIDs[0]);
    return appendRow(std::move(row));
}

int LCocoaListViewManager::addRow(const char* text, const char* parentText, bool canHaveChildRows, bool expanded,
                                  int image, int alternateImage, uint64_t data) {
    return addRow(&text, 1, parentText, canHaveChildRows, expanded, image, alternateImage, data);
}

int LCocoaListViewManager::addRow(const char* const* texts, unsigned count, const char*, bool, bool, int image,
                                  int alternateImage, uint64_t data) {
    std::shared_ptr<LCocoaListViewRowModel> row = rowWithTexts(texts, count, &data);
    // setImageForRow ignores its last argument.
    setImageForRow(row.get(), nszColumn0ID, image, alternateImage != 0);
    return appendRow(std::move(row));
}

int LCocoaListViewManager::addRowToParentWithIndex(const char* text, int parentRow, bool canHaveChildRows,
                                                   bool expanded, int image, int alternateImage, uint64_t data) {
    return addRowToParentWithIndex(&text, 1, parentRow, canHaveChildRows, expanded, image, alternateImage, data);
}

// The parent row is ignored; the row is appended like any other.
int LCocoaListViewManager::addRowToParentWithIndex(const char* const* texts, unsigned count, int,
                                                   bool canHaveChildRows, bool expanded, int image,
                                                   int alternateImage, uint64_t data) {
    return addRow(texts, count, "", canHaveChildRows, expanded, image, alternateImage, data);
}

// An index outside the rows appends instead: with 5 rows, index 5 or −1 adds row 5. Otherwise only
// the first column gets the text and data, and the row is placed at index.
int LCocoaListViewManager::insertRow(const char* text, int index, bool canHaveChildRows, bool expanded, int image,
                                     int alternateImage, uint64_t data) {
    if (index < 0 || uint64_t(index) >= rowCount())
        return addRow(text, "", canHaveChildRows, expanded, image, alternateImage, data);
    std::shared_ptr<LCocoaListViewRowModel> row = createRow();
    if (!nszColumn0ID.empty()) {
        row->setText(text, nszColumn0ID);
        row->setData(data, nszColumn0ID);
    }
    setImageForRow(row.get(), nszColumn0ID, image, false);
    // The selection is taken before the rows move, unless a reload already
    // waits with its own.
    std::optional<std::vector<LTreeNode*>> selected;
    // Without a queued reload, the selected nodes are captured before the insert shifts row
    // numbers. The queued reload can then select the same nodes at their new rows.
    if (!isReloadQueued()) selected = selectedNodesNow();
    assignRow(std::move(row), "", index);
    queueReloadAndRestoreSelections(selected ? &*selected : nullptr);
    return index;
}

// Sets the image through the row's delegate. Nothing happens without a delegate, a valid index or
// an image in that slot.
void LCocoaListViewManager::setImageForRow(LCocoaOutlineViewRowModel* row, const std::string& columnID, int image,
                                           bool) {
    if (row == nullptr || row->delegate() == nullptr || !isImageIndex(image) || !arrImages[size_t(image)]) return;
    row->delegate()->setImage(arrImages[size_t(image)], columnID);
}

// Cells.

LCocoaOutlineViewItemModel* LCocoaListViewManager::cellAt(int row, int column) const {
    // Null for a column that is not a data column or a row with no list model.
    LCocoaListViewRowModel* model = isDataColumn(column) ? rowAtIndex(row) : nullptr;
    return model != nullptr ? model->itemForColumn(arrColumnIDs[size_t(column)]) : nullptr;
}

// After setting the text, the edited cell takes the first column's data, so all cells of a row
// keep column 0's value. Only that cell is reloaded, keeping keyboard focus.
void LCocoaListViewManager::setItemText(const char* text, int row, int column) {
    LCocoaListViewRowModel* model = isDataColumn(column) ? rowAtIndex(row) : nullptr;
    if (model == nullptr) return;
    const std::string& id = arrColumnIDs[size_t(column)];
    model->setText(text, id);
    if (const LCocoaOutlineViewItemModel* first = model->itemForColumn(nszColumn0ID))
        model->setData(first->data(), id);
    reloadCellPreservingFocusAtRow(row, column);
}

// The caller's buffer must hold the 260 passed to LControlTextCopy. A missing cell or text copies
// an empty string.
char* LCocoaListViewManager::getItemText(char* buffer, int row, int column) const {
    if (buffer == nullptr) return buffer;
    const LCocoaOutlineViewItemModel* cell = cellAt(row, column);
    LControlTextCopy(cell != nullptr && cell->text() ? *cell->text() : std::string(), buffer, 260);
    return buffer;
}

// Clears the caller's string when there is no cell or no text, so stale text is not left behind.
void LCocoaListViewManager::getItemLongText(LStringLongTemplate<char>* text, int row, int column) const {
    if (text == nullptr) return;
    const LCocoaOutlineViewItemModel* cell = cellAt(row, column);
    if (cell == nullptr || !cell->text()) {
        text->Clear();
        return;
    }
    *text = cell->text()->c_str();
}

// Returns without change for an out-of-range row, an invalid image index, a non-data column or an
// empty image slot.
void LCocoaListViewManager::setItemImage(int image, int row, int column, bool) {
    if (row < 0 || uint64_t(row) >= rowCount() || !isImageIndex(image) || !isDataColumn(column)) return;
    LCocoaListViewRowModel* model = rowAtIndex(row);
    if (model == nullptr || !arrImages[size_t(image)]) return;
    const std::string& id = arrColumnIDs[size_t(column)];
    model->setImage(arrImages[size_t(image)], id);
    // The cell is found by its column, wherever the column is shown.
    if (LTreeNode* node = treeNodeOfRow(row)) _listView->reloadNodeColumn(*node, id);
}

// Looks the image up by equality in arrImages. The first matching slot's index is returned, and -1
// when the image is not in the list.
int LCocoaListViewManager::getItemImage(int row, int column, bool) const {
    const LCocoaOutlineViewItemModel* cell = cellAt(row, column);
    if (cell == nullptr || !cell->image()) return -1;
    auto at = std::find(arrImages.begin(), arrImages.end(), cell->image());
    return at != arrImages.end() ? int(at - arrImages.begin()) : -1;
}

void LCocoaListViewManager::setItemData(uint64_t data, int row, int column) {
    LCocoaListViewRowModel* model = isDataColumn(column) ? rowAtIndex(row) : nullptr;
    if (model != nullptr) model->setData(data, arrColumnIDs[size_t(column)]);
}

// A missing cell also gives 0, so 0 cannot tell an empty cell from stored data 0.
uint64_t LCocoaListViewManager::getItemData(int row, int column) const {
    const LCocoaOutlineViewItemModel* cell = cellAt(row, column);
    return cell != nullptr ? cell->data() : 0;
}

// Editing.

void LCocoaListViewManager::handleBeginEditing(LCocoaOutlineViewTextField&) {
    // Both edit events are forwarded with the control's ID, and only when an edit handler is set.
    if (pEditHandler != nullptr) pEditHandler->EvLabelEditBegin(_outlineView->controlId());
}

void LCocoaListViewManager::handleEndEditing(LCocoaOutlineViewTextField& field) {
    if (pEditHandler != nullptr) pEditHandler->EvLabelEdited(_outlineView->controlId(), field.stringValue().c_str());
    // After the edit ends, the window's real parent is redrawn.
    if (pWindow != nullptr) {
        if (LMacWindow* parent = pWindow->GetRealParent()) parent->RedrawWindow();
    }
}

// Selection.

void LCocoaListViewManager::outlineViewSelectionDidChange() {
    // The base handles the change first; the background image is then laid out again, which marks
    // the view for redisplay.
    LCocoaOutlineViewManager::outlineViewSelectionDidChange();
    _listView->layoutBackgroundImage();
}

// Takes a snapshot of the selected nodes for a caller to walk, or null when nothing is selected.
// Only a weak reference is kept in walks_, so treeNodeRemoved can null entries of snapshots still
// held; expired references are pruned here.
std::shared_ptr<LCocoaListViewManager::SelectedRows> LCocoaListViewManager::createSelectedRowsArray() {
    std::vector<LTreeNode*> nodes = selectedNodesNow();
    if (nodes.empty()) return nullptr;
    auto rows = std::make_shared<SelectedRows>(std::move(nodes));
    std::erase_if(walks_, [](const std::weak_ptr<SelectedRows>& walk) { return walk.expired(); });
    walks_.push_back(rows);
    return rows;
}

// Before the base handles the removal, every live snapshot entry and every drop-down binding that
// is the removed node, or lies under it, is set to null. Later lookups then find null instead of a
// freed node.
void LCocoaListViewManager::treeNodeRemoved(LTreeNode& parent, int index, LTreeNode& node) {
    // A walk's array never keeps a freed row.
    for (const std::weak_ptr<SelectedRows>& walk : walks_)
        if (std::shared_ptr<SelectedRows> rows = walk.lock())
            for (LTreeNode*& entry : *rows)
                if (entry == &node || (entry != nullptr && entry->isDescendantOf(&node))) entry = nullptr;
    for (auto& [columnID, cell] : dropDownCells_)
        if (cell.node == &node || (cell.node != nullptr && cell.node->isDescendantOf(&node))) cell.node = nullptr;
    LCocoaOutlineViewManager::treeNodeRemoved(parent, index, node);
}

// The iterator gives an index into the snapshot when rows is given, otherwise into the root's
// children. Only a row that is a direct child of the root and has a model is deleted. Any in-place
// edit ends first.
void LCocoaListViewManager::deleteRowUsingIterator(const LMacWindow::LVIterator* iterator, SelectedRows* rows) {
    if (iterator == nullptr) return;
    const int at = LMacWindow::GetListViewID(*iterator);
    if (at < 0) return;
    endRowEditing();
    LTreeNode* node = nullptr;
    if (rows != nullptr) {
        node = size_t(at) < rows->size() ? (*rows)[size_t(at)] : nullptr;
    } else {
        node = rootNode->childAt(size_t(at));
    }
    if (node == nullptr || node->representedObject() == nullptr || node->parentNode() != rootNode.get()) return;
    // While a snapshot is being walked, selection-change notifications are ignored during the
    // delete and turned back on afterwards.
    if (rows != nullptr) bIgnoreSelectionChangeNotification = true;
    // Rows keep their selection as they move: the ones above the deleted
    // row stay where they are, the ones below move up with their rows.
    _outlineView->deselectNode(*node);
    std::vector<LTreeNode*> kept = selectedNodesNow();
    std::erase(kept, node);
    rootNode->removeChild(size_t(node->indexInParent()));
    if (selectedNodesNow() != kept) {
        _outlineView->deselectAll();
        if (!kept.empty()) _outlineView->selectNodes(kept, false);
    }
    if (rows != nullptr) bIgnoreSelectionChangeNotification = false;
    reloadAndRestoreSelections();
}

// Drops this walk and any expired ones from walks_. The selection-change command is sent only when
// a change arrived during the walk and the selection is not empty and differs from the snapshot.
// Example: snapshot {A, B}, B deleted, so the snapshot is {A, null}; the selection {A} differs and
// the command is sent.
void LCocoaListViewManager::endSelectedRowsIteration(const SelectedRows* rows) {
    std::erase_if(walks_, [&](const std::weak_ptr<SelectedRows>& walk) {
        std::shared_ptr<SelectedRows> held = walk.lock();
        return !held || held.get() == rows;
    });
    if (!receivedSelectionChangeNotification()) return;
    clearReceivedSelectionChangeNotification();
    if (rows == nullptr || rows->empty()) return;
    std::vector<LTreeNode*> now = selectedNodesNow();
    if (!now.empty() && now != *rows) sendCommand(_selectionChangeCommand);
}

// Check boxes. The row model holds the state; the box shows it.

LCocoaOutlineViewCellView& LCocoaListViewManager::viewForTableColumn(const std::string& columnID,
                                                                     LTreeNode& item) {
    // Drop-down columns get the base text cell plus the column's pull-down, bound to this row. The
    // check-box column gets its own reusable cell. All other columns come from the base.
    if (isDropDownColumn(columnID)) {
        // The text cell draws the cell's text; the pull-down, bound to the
        // row, takes its clicks.
        LCocoaOutlineViewCellView& view = LCocoaOutlineViewManager::viewForTableColumn(columnID, item);
        LCocoaOutlineViewRowModel* row = item.representedObject();
        const LCocoaOutlineViewItemModel* cellItem = row != nullptr ? row->getColumnItem(columnID) : nullptr;
        const std::string text = cellItem != nullptr && cellItem->text() ? *cellItem->text() : std::string();
        DropDownCell& cell = dropDownCells_[columnID];
        // While the menu is open, the pull-down is not bound to another row, so the choice made in
        // it goes to the row it opened on.
        if (cell.menuOpen) return view;
        // One pull-down per column is made on first use, as wide as the outline view and 1 high.
        // Its first item is the text of the row that made it.
        if (!cell.list) {
            cell.list = std::make_shared<LCocoaPullDownListImpl>(LNativeRect{{0, 0}, {_outlineView->viewWidth(), 1}},
                                                                 nullptr);
            cell.list->setAction([this](LCocoaPullDownListImpl& list) { handlePDLItemSelection(&list); });
            cell.list->setMenuDelegate(std::make_shared<LListViewDropDownMenuDelegate>(cell.list.get(), this));
            if (!text.empty()) cell.list->addItem(text.c_str());
        }
        // The face shows the cell's text, which the handler's choices select.
        cell.list->setTitle(text.c_str());
        cell.list->setEnabled(_outlineView->isViewEnabled());
        // The pull-down is bound to the row asked for last; rowForPullDown reads this.
        cell.node = &item;
        return view;
    }
    if (columnID != kCheckboxColumnID) return LCocoaOutlineViewManager::viewForTableColumn(columnID, item);
    // The column's check cell is made once and then kept and reused by the outline view.
    LCocoaOutlineViewCellView* cell = _outlineView->reusableCell(columnID);
    if (cell == nullptr) {
        auto made = std::make_unique<LCocoaOutlineViewCellView>(columnID);
        made->setCheckButton(std::make_unique<LCocoaListViewCheckButton>());
        cell = made.get();
        _outlineView->keepReusableCell(std::move(made));
    }
    // Only this manager makes the cells of this column.
    auto* button = static_cast<LCocoaListViewCheckButton*>(cell->checkButton());
    LCocoaOutlineViewRowModel* row = item.representedObject();
    button->setRow(row);
    button->setListViewManager(this);
    // The button shows the row model's state and hides when the row has no model or shows no box,
    // so each binding redraws it for its row.
    button->setState(row != nullptr && row->checkboxState() ? 1 : 0);
    button->setHidden(row == nullptr || !row->showCheckBox());
    return *cell;
}

// Asks for the check-box cell of the row, which binds the shared button to that row, and returns
// the button. The binding changes state, hence the const_cast. Null when there is no check-box
// column or no such row.
LCocoaListViewCheckButton* LCocoaListViewManager::checkButtonOfRow(int row) const {
    LTreeNode* node = hasColumn(kCheckboxColumnID) ? treeNodeOfRow(row) : nullptr;
    if (node == nullptr) return nullptr;
    auto* self = const_cast<LCocoaListViewManager*>(this);
    return static_cast<LCocoaListViewCheckButton*>(self->viewForTableColumn(kCheckboxColumnID, *node).checkButton());
}

// The row model changes with the box, so that the state survives the box
// being bound to another row.
void LCocoaListViewManager::changeCheckState(int row, bool check) {
    // The row model is changed along with the button, so the state persists after the shared
    // button is bound to another row.
    LCocoaListViewCheckButton* button = checkButtonOfRow(row);
    if (button == nullptr) return;
    if (button->row() != nullptr) button->row()->setCheckboxState(check);
    button->setState(check ? 1 : 0);
    // treeNodeOfRow is non-null here, since checkButtonOfRow returned a button only for an
    // existing node.
    _outlineView->reloadNode(*treeNodeOfRow(row));
}

// The button is first bound to the row, so its state is that row model's check state.
bool LCocoaListViewManager::isRowChecked(int row) const {
    const LCocoaListViewCheckButton* button = checkButtonOfRow(row);
    return button != nullptr && button->state() == 1;
}

// The row model's flag is set even when there is no check-box column; the button and redraw follow
// only when there is one.
void LCocoaListViewManager::showCheck(int row, bool show) {
    LTreeNode* node = treeNodeOfRow(row);
    if (node == nullptr) return;
    if (node->representedObject() != nullptr) node->representedObject()->setShowCheckBox(show);
    if (LCocoaListViewCheckButton* button = checkButtonOfRow(row)) {
        button->setHidden(!show);
        _outlineView->reloadNode(*node);
    }
}

// A click on any check box sends the one check-state command; which row changed is not passed
// along.
void LCocoaListViewManager::handleCheckboxClick() { sendCommand(_checkStateChangeCommand); }

// Sorting. Without a sorter texts compare case-insensitively and digit
// runs by their value; the descriptor applies the direction.

LSortDescriptor LCocoaListViewManager::sortDescriptorForColumn(const std::string& columnID, bool ascending) const {
    // The comparator is LCompareNatural.
    return LSortDescriptor{columnID, ascending, LCompareNatural};
}

// The per-column descriptor whose direction a header sort uses. Null for columns with none, such
// as the check-box column.
const LSortDescriptor* LCocoaListViewManager::sortPrototype(const std::string& columnID) const {
    auto at = prototypes_.find(columnID);
    return at != prototypes_.end() ? &at->second : nullptr;
}

// Setting a sorter turns on header sorting in the view.
void LCocoaListViewManager::setLvSorter(LListViewSorter* sorter) {
    pSorter = sorter;
    _listView->setHeaderSorts(true);
}

// Sorts with the column's stored prototype, so the direction is the last one given to the
// two-argument form, or ascending.
void LCocoaListViewManager::sortRowsUsingColumn(int column) {
    if (!isDataColumn(column) || !hasColumn(arrColumnIDs[size_t(column)])) return;
    const LSortDescriptor* prototype = sortPrototype(arrColumnIDs[size_t(column)]);
    if (prototype == nullptr) return;
    _outlineView->setSortDescriptorsOnly({*prototype});
    outlineViewSortDescriptorsDidChange();
}

// The direction is stored in the prototype, so later one-argument sorts and header sorts use it.
// Selection-change notifications are ignored while the rows are reordered.
void LCocoaListViewManager::sortRowsUsingColumn(int column, bool ascending) {
    if (!isDataColumn(column) || !hasColumn(arrColumnIDs[size_t(column)])) return;
    const std::string& id = arrColumnIDs[size_t(column)];
    prototypes_[id] = sortDescriptorForColumn(id, ascending);
    bIgnoreSelectionChangeNotification = true;
    _outlineView->setSortDescriptorsOnly({prototypes_[id]});
    outlineViewSortDescriptorsDidChange();
    bIgnoreSelectionChangeNotification = false;
}

// Reads arrSortDesc, not the view's descriptors. A key that is not a data column's ID gives
// arrColumnIDs.size(); an empty list gives 0.
int LCocoaListViewManager::getSortColumn() const {
    if (arrSortDesc.empty()) return 0;
    auto at = std::find(arrColumnIDs.begin(), arrColumnIDs.end(), arrSortDesc.front().key);
    return int(at - arrColumnIDs.begin());
}

// Reads the view's descriptors, so it can differ from arrSortDesc, which getSortColumn uses.
bool LCocoaListViewManager::isSortAscending() const {
    const std::vector<LSortDescriptor>& shown = _outlineView->sortDescriptors();
    return !shown.empty() && shown.front().ascending;
}

// The sorter's answer turned by the direction here, and only here: the
// rows are then put in the order it gives.
int LCocoaListViewManager::compareWithSorter(const LCocoaOutlineViewItemModel* first,
                                             const LCocoaOutlineViewItemModel* second) const {
    // With no descriptor, or a first descriptor keyed "Bogus", every pair compares equal, so a
    // stable sort keeps the order.
    if (arrSortDesc.empty() || arrSortDesc.front().key == "Bogus") return 0;
    const bool ascending = arrSortDesc.front().ascending;
    // Both cells' data values are handed to the sorter before Compare, which also gets the sorter
    // itself and both texts; a missing cell counts as data 0 and empty text.
    pSorter->SetItemData1(first != nullptr ? first->data() : 0);
    pSorter->SetItemData2(second != nullptr ? second->data() : 0);
    const std::string a = first != nullptr && first->text() ? *first->text() : std::string();
    const std::string b = second != nullptr && second->text() ? *second->text() : std::string();
    const int answer = pSorter->Compare(pSorter, a.c_str(), b.c_str());
    if (answer == 0) return 0;
    // Example: the sorter answers 5; ascending gives 1, descending gives −1.
    return (answer > 0) == ascending ? 1 : -1;
}

// Without a sorter, each row's natural key is built once and the descriptor's direction is
// applied. Rows with no cell or text have no key and sort before all keyed rows when ascending.
// With a sorter, the direction comes from arrSortDesc through compareWithSorter, not from this
// descriptor.
void LCocoaListViewManager::sortTreeWith(const LSortDescriptor& descriptor) {
    if (pSorter == nullptr) {
        // The columns compare naturally: each row's key is made once.
        const bool ascending = descriptor.ascending;
        rootNode->sortRecursivelyByKey(
            [&](const LCocoaOutlineViewRowModel& row) -> LTreeNode::SortKey {
                const auto* list = dynamic_cast<const LCocoaListViewRowModel*>(&row);
                const LCocoaOutlineViewItemModel* cell = list != nullptr ? list->valueForUndefinedKey(descriptor.key)
                                                                         : nullptr;
                if (cell == nullptr || !cell->text()) return std::nullopt;
                return LNaturalSortKey(*cell->text());
            },
            [ascending](const LTreeNode::SortKey& a, const LTreeNode::SortKey& b) {
                // With one key missing, the order is bool(a) − bool(b): a missing and b present
                // gives −1, so a goes first.
                const int order = !a || !b ? int(bool(a)) - int(bool(b)) : a->compare(*b);
                return ascending ? order < 0 : order > 0;
            });
        return;
    }
    auto cell = [&](const LCocoaOutlineViewRowModel& row) -> const LCocoaOutlineViewItemModel* {
        const auto* list = dynamic_cast<const LCocoaListViewRowModel*>(&row);
        return list != nullptr ? list->valueForUndefinedKey(descriptor.key) : nullptr;
    };
    rootNode->sortRecursively([&](const LCocoaOutlineViewRowModel& a, const LCocoaOutlineViewRowModel& b) {
        return compareWithSorter(cell(a), cell(b)) < 0;
    });
}

// Search.

int LCocoaListViewManager::findRow(int startRow,
                                   const std::function<bool(const LCocoaListViewRowModel&)>& matches) const {
    // Rows whose node holds no list row model never match.
    return searchForTreeNode(nullptr, startRow, [&](LTreeNode& node) {
        const auto* row = dynamic_cast<const LCocoaListViewRowModel*>(node.representedObject());
        return row != nullptr && matches(*row);
    });
}

namespace {

// Whether the cell's text is the search text (or begins with it).
bool textMatches(const LCocoaOutlineViewItemModel* item, const char* text, bool partial, bool ignoreCase) {
    // Partial means a prefix match. Example: cell "Report.txt" and text "rep" match with partial
    // and ignoreCase set, but not as an exact match.
    if (item == nullptr || !item->text()) return false;
    const std::string* cell = &*item->text();
    const size_t length = strlen(text);
    if (partial) {
        if (cell->size() < length) return false;
        return ignoreCase ? strncasecmp(cell->c_str(), text, length) == 0 : cell->compare(0, length, text) == 0;
    }
    return ignoreCase ? strcasecmp(cell->c_str(), text) == 0 : *cell == text;
}

}  // namespace

// A start row of −1 is allowed and searched from 0. The match is exact and case-sensitive.
int LCocoaListViewManager::findRowWithText(const char* text, int column, int startRow) const {
    if (startRow < -1 || text == nullptr || !isDataColumn(column)) return -1;
    const std::string& id = arrColumnIDs[size_t(column)];
    return findRow(std::max(startRow, 0),
                   [&](const LCocoaListViewRowModel& row) { return textMatches(row.valueForUndefinedKey(id), text, false, false); });
}

// The column list ends at the first negative entry, and entries that are not data columns are
// skipped. A row matches when any listed column's text matches.
int LCocoaListViewManager::findRowWithText(const char* text, const int* columns, int startRow, bool partialMatch,
                                           bool ignoreCase) const {
    if (startRow < 0 || text == nullptr || columns == nullptr) return -1;
    std::vector<std::string> ids;
    for (const int* column = columns; *column >= 0; ++column)
        if (isDataColumn(*column)) ids.push_back(arrColumnIDs[size_t(*column)]);
    return findRow(startRow, [&](const LCocoaListViewRowModel& row) {
        return std::any_of(ids.begin(), ids.end(), [&](const std::string& id) {
            return textMatches(row.valueForUndefinedKey(id), text, partialMatch, ignoreCase);
        });
    });
}

int LCocoaListViewManager::findRowWithTextPartialMatch(const char* text, int column, int startRow,
                                                       bool ignoreCase) const {
    // Wraps the one column in a list ended by −1; a negative column finds nothing.
    const int columns[] = {column, -1};
    return column >= 0 ? findRowWithText(text, columns, startRow, true, ignoreCase) : -1;
}

// Compares each row's data in the given column, starting at startRow; cells without a model never
// match.
int LCocoaListViewManager::findRowWithData(uint64_t data, int column, int startRow) const {
    if (startRow < 0 || !isDataColumn(column)) return -1;
    const std::string& id = arrColumnIDs[size_t(column)];
    return findRow(startRow, [&](const LCocoaListViewRowModel& row) {
        const LCocoaOutlineViewItemModel* cell = row.valueForUndefinedKey(id);
        return cell != nullptr && cell->data() == data;
    });
}

// Deletes only the first row whose first-column text equals the text exactly.
void LCocoaListViewManager::deleteRowWithText(const char* text) {
    if (text == nullptr || nszColumn0ID.empty()) return;
    const int row = findRow(0, [&](const LCocoaListViewRowModel& model) {
        return textMatches(model.valueForUndefinedKey(nszColumn0ID), text, false, false);
    });
    if (row >= 0) deleteRow(row);
}

// Dragging rows.

void* LListViewDragHandler::dragSession = nullptr;
// Class-wide state for the one row drag in progress, shared by every list.
LListViewDragHandler* LListViewDragHandler::pCurrentHandler = nullptr;
LCocoaListViewHost* LListViewDragHandler::draggedListview = nullptr;

// Nothing is recorded unless session, handler and view are all given.
void LListViewDragHandler::DragSessionStarted(void* session, LListViewDragHandler* handler,
                                              LCocoaListViewHost* view) {
    if (session == nullptr || handler == nullptr || view == nullptr) return;
    dragSession = session;
    pCurrentHandler = handler;
    draggedListview = view;
}

// The handler's source hears that the drag ended, with the session as platform context. The shared
// state is then cleared, even when no source was told.
void LListViewDragHandler::DragSessionFinished() {
    if (dragSession != nullptr && pCurrentHandler != nullptr && pCurrentHandler->pSource != nullptr) {
        LDraggingInfo info;
        info.platformContext = dragSession;
        pCurrentHandler->pSource->EvDraggingEnded(info);
    }
    dragSession = nullptr;
    pCurrentHandler = nullptr;
    draggedListview = nullptr;
}

// With a drag handler, the row model itself is written for the drag.
LCocoaOutlineViewRowModel* LCocoaListViewManager::pasteboardWriterForItem(LTreeNode& item) {
    if (pDragHandler == nullptr) return LCocoaOutlineViewManager::pasteboardWriterForItem(item);
    return item.representedObject();
}

// Records the dragged nodes and the session, registers them in the shared drag state and tells the
// handler. It then selects exactly the dragged nodes still found in the list.
void LCocoaListViewManager::draggingSessionWillBegin(void* session, const std::vector<LTreeNode*>& items) {
    if (pDragHandler == nullptr) {
        LCocoaOutlineViewManager::draggingSessionWillBegin(session, items);
        return;
    }
    draggedNodes = items;
    draggingSession = session;
    LListViewDragHandler::DragSessionStarted(session, pDragHandler, _listView);
    pDragHandler->EvDragStart(_outlineView->controlId());
    std::vector<LTreeNode*> shown;
    for (LTreeNode* item : items)
        if (indexOfNode(item) >= 0) shown.push_back(item);
    _outlineView->deselectAll();
    _outlineView->selectNodes(shown, false);
}

// Only moves of the session begun here reach the handler, with screen points turned into window
// pixels.
void LCocoaListViewManager::draggingSessionMoved(void* session, double x, double y) {
    if (pDragHandler == nullptr || session == nullptr || session != draggingSession) return;
    LPointTemplate<int> at = screenPointsToWindowPixels(x, y);
    pDragHandler->EvDragMove(_outlineView->controlId(), at.x, at.y);
}

// The drop row is the row under the drop point. Off the rows, it is 0 above them or rowCount()
// below: with 8 rows, a drop below gives 8. Drop is reported before end; the shared state and the
// session are then cleared.
void LCocoaListViewManager::draggingSessionEnded(void* session, const LDraggingInfo& info) {
    if (pDragHandler == nullptr || session == nullptr || session != draggingSession) {
        LCocoaOutlineViewManager::draggingSessionEnded(session, info);
        return;
    }
    bool above = false;
    int row = _listView->rowAtScreenPoint(info.root.x, info.root.y, above);
    if (row < 0) row = above ? 0 : int(rowCount());
    const int id = _outlineView->controlId();
    pDragHandler->EvDragDrop(id, row);
    LPointTemplate<int> at = screenPointsToWindowPixels(info.root.x, info.root.y);
    pDragHandler->EvDragEnd(id, at.x, at.y);
    LListViewDragHandler::DragSessionFinished();
    resetDraggingSession();
}

// Drop-down cells. Each drop-down column keeps one pull-down, bound to a
// row whenever that row's cell is asked for, as the check boxes are.


void LCocoaListViewManager::setDropDownColumns(const LVDropDownCol* columns) {
    // nColumn entries are display positions at the time of this call and are turned into IDs, so
    // later column moves keep them. The list ends at the first negative or out-of-range entry.
    if (columns == nullptr) return;
    const std::vector<std::string> order = _listView->columnOrder();
    for (const LVDropDownCol* entry = columns; entry->nColumn >= 0 && size_t(entry->nColumn) < order.size(); ++entry)
        dropDownColumns_.insert(order[size_t(entry->nColumn)]);
}

// Asking for the cell binds the column's pull-down to item, unless its menu is open. That
// pull-down is then returned.
LCocoaPullDownListImpl* LCocoaListViewManager::dropDownOfCell(LTreeNode& item, const std::string& columnID) {
    if (!isDropDownColumn(columnID)) return nullptr;
    viewForTableColumn(columnID, item);
    return dropDownCells_[columnID].list.get();
}

// Linear search over the drop-down columns; the const_cast lets callers set menuOpen through a
// const lookup.
LCocoaListViewManager::DropDownCell* LCocoaListViewManager::dropDownCellOf(const LCocoaPullDownListImpl* list) const {
    if (list == nullptr) return nullptr;
    for (const auto& [columnID, cell] : dropDownCells_)
        if (cell.list.get() == list) return const_cast<DropDownCell*>(&cell);
    return nullptr;
}

// The bound node's position among the root's children. -1 when unbound, or when treeNodeRemoved
// has cleared the binding.
int LCocoaListViewManager::rowForPullDown(const LCocoaPullDownListImpl* list) const {
    const DropDownCell* cell = dropDownCellOf(list);
    if (cell == nullptr || cell->node == nullptr) return -1;
    for (size_t i = 0; i < rootNode->childCount(); ++i)
        if (rootNode->childAt(i) == cell->node) return int(i);
    return -1;
}

// The creation index of the pull-down's column, for the handler; -1 for an unknown pull-down.
int LCocoaListViewManager::dataColumnForPullDown(const LCocoaPullDownListImpl* list) const {
    for (const auto& [columnID, cell] : dropDownCells_) {
        if (cell.list.get() != list) continue;
        auto at = std::find(arrColumnIDs.begin(), arrColumnIDs.end(), columnID);
        return at != arrColumnIDs.end() ? int(at - arrColumnIDs.begin()) : -1;
    }
    return -1;
}

// Marking the menu open stops rebinding, so the row stays fixed while it is open. With a handler,
// the items are cleared and the handler refills them for this column and row. The earlier title is
// then restored and its item selected.
void LCocoaListViewManager::menuWillOpen(LCocoaPullDownListImpl* menuView) {
    // The focus leaves any in-place edit, as the window taking it would.
    if (_openedPDL == nullptr && _outlineView->isEditing()) _outlineView->endEditing();
    DropDownCell* cell = dropDownCellOf(menuView);
    if (cell != nullptr) cell->menuOpen = true;
    if (pDropDownHandler == nullptr || cell == nullptr) return;
    _openedPDL = menuView;
    const int row = rowForPullDown(menuView);
    const int column = dataColumnForPullDown(menuView);
    const std::string title = menuView->title();
    menuView->deleteAllItems();
    pDropDownHandler->EvDropDownOpening(_outlineView->controlId(), column, row);
    menuView->setTitle(title.c_str());
    if (!title.empty()) menuView->selectWithTitle(title.c_str());
}

// Only the open flag is cleared; the binding stays, so the choice goes to the row the menu opened
// on.
void LCocoaListViewManager::menuDidClose(LCocoaPullDownListImpl* menuView) {
    // The choice, handled next, still goes to the row the menu opened on.
    if (DropDownCell* cell = dropDownCellOf(menuView)) cell->menuOpen = false;
    if (pDropDownHandler != nullptr) _openedPDL = nullptr;
}

// The title is updated first, then the chosen index and its title are sent with the bound row and
// the column's creation index.
void LCocoaListViewManager::handlePDLItemSelection(LCocoaPullDownListImpl* sender) {
    if (pDropDownHandler == nullptr || sender == nullptr) return;
    sender->updateTitle();
    const int index = sender->getSelectedItem();
    const std::string title = sender->getItemTitleAtIndex(index);
    pDropDownHandler->EvDropDownSelected(_outlineView->controlId(), rowForPullDown(sender),
                                         dataColumnForPullDown(sender), index, title.c_str());
}
