/*
 * Runs the list view on the toolkit's tree view as a flat outline with headers. It adds list
 * columns with width limits, resize rules, titles and alignment, and turns header clicks, drags,
 * check-box toggles and drop-down cells into calls on the LCocoaListViewManager, which setManager
 * shares and makes the outline's delegate. Callers' column numbers are display positions, mapped
 * through columnOrder to identifiers and then to toolkit indices, while toolkit callbacks pass
 * toolkit indices that go straight into columnIDs. Row lookups reload the manager's rows first.
 */
#include "mac/lists/list/cocoa_list_view_impl.h"

#include <cmath>

#include "mac/controls/control_command_keys.h"
#include "mac/controls/inputs/text_command_keys.h"
#include "mac/controls/lists/cocoa_pull_down_list_impl.h"
#include "mac/shell/custom_cocoa_scroll_view.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/mac_window_manager.h"
#include "platform/ui/screens.h"

namespace {

constexpr zephon::paint::Rgba kDarkEmptyText{205 / 255.0, 205 / 255.0, 205 / 255.0, 1};
constexpr zephon::paint::Rgba kEmptyText{1 / 3.0, 1 / 3.0, 1 / 3.0, 1};
constexpr double kBackgroundImageAlpha = 0.6;
constexpr unsigned kDragPollMs = 30;

// Maps the column alignment code (0 left, 1 right, 2 centred) to the toolkit's horizontal
// fraction: 1 gives 1.0, 2 gives 0.5 and any other value 0.
double XAlignOf(int alignment) { return alignment == 1 ? 1 : alignment == 2 ? 0.5 : 0; }

}  // namespace

LCocoaListViewImpl::LCocoaListViewImpl(const LNativeRect& rect, LMacWindow* window)
    : LCocoaOutlineViewImpl(rect, window) {
    platformTree().SetHeadersVisible(true);
    platformTree().SetShowExpanders(false);
}

LCocoaListViewImpl::~LCocoaListViewImpl() {
    // The poll's callback captures this, so it is stopped before anything else is torn down.
    dragPoll_.Cancel();
    // The rows leave the toolkit before the manager frees them; a reload
    // still queued then does nothing.
    detachRows();
    // The manager is held by shared pointer and can outlive the view, so it is marked not
    // async-valid on the way out.
    if (manager_) manager_->setAsyncValid(false);
}

void LCocoaListViewImpl::setDefaultSettingsAndFlags(LListFlags flags) {
    platformTree().SetColumnsResizable(true);
    // Multiple selection unless the flags ask for single selection; the second argument is the
    // inverse of the show-selection-always flag.
    platformTree().SetSelectionMode(!flags.IsSingleSel(), !flags.IsShowSelAlways());
    setEditable(flags.IsEditable());
    setHeaderSorts(flags.IsSortableHeader());
    setHierarchical(false);
}

void LCocoaListViewImpl::setManager(std::shared_ptr<LCocoaListViewManager> manager) {
    // The outgoing manager is marked not async-valid before it is dropped; a null manager leaves
    // the delegate null.
    if (manager_) manager_->setAsyncValid(false);
    manager_ = std::move(manager);
    setDelegate(manager_.get());
}

// What is drawn over the rows.

void LCocoaListViewImpl::setDefaultText(const std::string& text) {
    defaultText_ = text;
    showDefaultText();
}

void LCocoaListViewImpl::showDefaultText() {
    platformTree().SetEmptyText(defaultText_, isDarkThemeEnabled() ? kDarkEmptyText : kEmptyText);
}

void LCocoaListViewImpl::enableDarkThemeForView(bool on) {
    LCocoaOutlineViewImpl::enableDarkThemeForView(on);
    showDefaultText();
}

void LCocoaListViewImpl::setBackgroundImage(std::shared_ptr<NSImage> image) {
    backgroundImage_ = std::move(image);
    const CGImage* drawn = backgroundImage_ ? LGuiLargestRepresentation(*backgroundImage_) : nullptr;
    platformTree().SetOverlayImage(drawn != nullptr ? drawn->native() : nullptr, kBackgroundImageAlpha);
    layoutBackgroundImage();
}

// Columns.

bool LCocoaListViewImpl::columnShowsCheckBoxes(const std::string& columnID) const {
    return columnID == LCocoaListViewManager::kCheckboxColumnID;
}

void LCocoaListViewImpl::addListColumn(const LListViewColumn& column) {
    // The column is added first so that columnIndex can find its toolkit index for the settings
    // below.
    addColumn(column.identifier, column.minWidth, false);
    const int index = columnIndex(column.identifier);
    zephon::ui::TreeView& tree = platformTree();
    tree.SetColumnMaxWidth(index, column.maxWidth);
    tree.SetColumnWidth(index, column.width);
    // The resizing mask is a bit set: bit 1 lets the column expand, bit 2 lets the user drag it,
    // so the default mask 2 gives a user-resizable column that does not expand.
    tree.SetColumnExpand(index, (column.resizingMask & kListColumnAutoresizing) != 0);
    tree.SetColumnResizable(index, (column.resizingMask & kListColumnUserResizing) != 0);
    tree.SetColumnTitle(index, column.title);
    tree.SetColumnAlignment(index, XAlignOf(column.alignment));
    LCocoaOutlineViewImpl::setColumnEditable(column.identifier, column.editable);
    sortable_[column.identifier] = column.sortable;
    // Headers take clicks whether or not they sort: a click is ours to judge.
    tree.SetHeadersClickable(true);
}

std::vector<std::string> LCocoaListViewImpl::columnOrder() const {
    std::vector<std::string> ids;
    // The toolkit reports display order as toolkit indices into columnIDs, kept in add order: with
    // a, b, c added and c dragged first, {2, 0, 1} becomes {c, a, b}.
    for (int index : platformTree().ColumnOrder())
        ids.push_back(columnIDs()[size_t(index)]);
    return ids;
}

double LCocoaListViewImpl::columnWidth(const std::string& columnID) const {
    return platformTree().ColumnWidth(columnIndex(columnID));
}

void LCocoaListViewImpl::setColumnWidth(const std::string& columnID, double width) {
    platformTree().SetColumnWidth(columnIndex(columnID), width);
}

bool LCocoaListViewImpl::isColumnHidden(const std::string& columnID) const {
    const int index = columnIndex(columnID);
    return index >= 0 && !platformTree().IsColumnVisible(index);
}

void LCocoaListViewImpl::setColumnHidden(const std::string& columnID, bool hidden) {
    platformTree().SetColumnVisible(columnIndex(columnID), !hidden);
}

void LCocoaListViewImpl::setColumnTitle(const std::string& columnID, const std::string& title) {
    platformTree().SetColumnTitle(columnIndex(columnID), title);
}

void LCocoaListViewImpl::moveColumn(int from, int to) {
    std::vector<std::string> order = columnOrder();
    // from is a display position, turned into the column's identifier and then its toolkit index;
    // one out of range does nothing.
    if (from < 0 || size_t(from) >= order.size()) return;
    platformTree().MoveColumn(columnIndex(order[size_t(from)]), to);
}

void LCocoaListViewImpl::setHeaderVisible(bool visible) { platformTree().SetHeadersVisible(visible); }

bool LCocoaListViewImpl::isHeaderVisible() const {
    return platformTree().HeadersVisible();
}

LListViewRect LCocoaListViewImpl::headerRect() const {
    return {0, 0, frame().size.width, platformTree().HeaderHeight()};
}

double LCocoaListViewImpl::charWidthPoints() const {
    const LMacWindowManager* manager = pWindow != nullptr ? pWindow->GetWindowManager() : nullptr;
    return manager != nullptr && isInWindow() ? manager->charWidthPoints() : 0;
}

double LCocoaListViewImpl::clipViewWidth() const {
    return scrollView() != nullptr ? scrollView()->contentSize().width : frame().size.width;
}

int LCocoaListViewImpl::rowAtScreenPoint(double x, double y, bool& above) const {
    const zephon::ui::TreeView& tree = platformTree();
    const LNativePoint at = convertRootPoint(zephon::ui::Point{x, y});
    // above is set for any converted y less than the header height, which covers points on the
    // header and above the view.
    above = at.y < tree.HeaderHeight();
    void* node = tree.NodeAt(at.x, at.y);
    return node != nullptr ? rowOfNode(static_cast<LTreeNode*>(node)) : -1;
}

void LCocoaListViewImpl::setHeaderSorts(bool sorts) { setSortableHeader(sorts); }

// A click on the column sorted by turns the direction; on another column
// it sorts as that column starts.
void LCocoaListViewImpl::OnHeaderClicked(int column) {
    // column is a toolkit index into columnIDs; a click is ignored without a manager, with sorting
    // off, or for a column with no sort prototype or added as not sortable.
    if (!manager_ || !isSortableHeader() || column < 0 || size_t(column) >= columnIDs().size()) return;
    const std::string& id = columnIDs()[size_t(column)];
    const LSortDescriptor* prototype = manager_->sortPrototype(id);
    if (prototype == nullptr || !sortable_[id]) return;
    LSortDescriptor chosen = *prototype;
    // Sorted by name ascending, a click on name gives name descending; a click on size gives
    // size's prototype, in its own direction.
    if (!sortDescriptors().empty() && sortDescriptors().front().key == id) {
        chosen = sortDescriptors().front();
        chosen.ascending = !chosen.ascending;
    }
    setSortDescriptorsOnly({chosen});
    manager_->outlineViewSortDescriptorsDidChange();
    platformTree().SetSortIndicator(column, true, chosen.ascending);
}

void LCocoaListViewImpl::OnDragBegin(void* context, const std::vector<void*>& nodes) {
    LCocoaOutlineViewImpl::OnDragBegin(context, nodes);
    if (!zephon::ui::PointerPosition(dragPointer_)) dragPointer_ = {};
    dragPoll_.StartRepeating(kDragPollMs, [this, context] {
        zephon::ui::Point at;
        // Only a real move reaches the manager: an unreadable pointer or the same point as the
        // last poll is skipped.
        if (!manager_ || !zephon::ui::PointerPosition(at) || (at.x == dragPointer_.x && at.y == dragPointer_.y)) return;
        dragPointer_ = at;
        manager_->draggingSessionMoved(context, at.x, at.y);
    });
}

void LCocoaListViewImpl::OnDragEnd(void* context) {
    dragPoll_.Cancel();
    if (!manager_) return;
    LDraggingInfo info;
    info.hasDraggingSource = true;
    info.platformContext = context;
    // If the pointer cannot be read at the end, the last polled position is reported.
    if (!zephon::ui::PointerPosition(info.root)) info.root = dragPointer_;
    manager_->draggingSessionEnded(context, info);
}

void LCocoaListViewImpl::OnFocusIn() { sendCommandWithKey(&keyCmdTextFocusSet, pWindow); }

// Editing and geometry.

LTreeNode* LCocoaListViewImpl::rowNode(int row) {
    // Out-of-range rows answer null before any reload; otherwise the manager's rows are reloaded
    // at once so the node fetched matches the current row numbering.
    if (!manager_ || row < 0 || uint64_t(row) >= manager_->rowCount()) return nullptr;
    manager_->ReloadAndRestoreSelectionsNow(true);
    return manager_->treeNodeOfRow(row);
}

void LCocoaListViewImpl::editItem(int row, int column) {
    std::vector<std::string> order = columnOrder();
    LTreeNode* node = rowNode(row);
    if (node == nullptr || column < 0 || size_t(column) >= order.size()) return;
    // The column is made editable before editing starts and stays so afterwards; column is a
    // display position.
    LCocoaOutlineViewImpl::setColumnEditable(order[size_t(column)], true);
    beginEditing(*node, order[size_t(column)]);
}

void LCocoaListViewImpl::setColumnEditable(int column, bool editable) {
    std::vector<std::string> order = columnOrder();
    if (column < 0 || size_t(column) >= order.size()) return;
    LCocoaOutlineViewImpl::setColumnEditable(order[size_t(column)], editable);
    if (manager_) manager_->reloadAndRestoreSelections();
}

LRectangle LCocoaListViewImpl::getRowBounds(int row) {
    LTreeNode* node = rowNode(row);
    double x = 0, y = 0, width = 0, height = 0;
    if (node == nullptr || !rectOfNode(*node, x, y, width, height)) return {};
    // Row bounds go from points to backing pixels as left, top, right, bottom, truncated: at scale
    // 2 a row at y 20, 18 high, gives top 40 and bottom 76.
    const double scale = backingScale();
    return LRectangle(int32_t(x * scale), int32_t(y * scale), int32_t((x + width) * scale),
                      int32_t((y + height) * scale));
}

LRectangle LCocoaListViewImpl::getCellBounds(int row, int column) {
    LTreeNode* node = rowNode(row);
    std::vector<std::string> order = columnOrder();
    double x = 0, y = 0, width = 0, height = 0;
    if (node == nullptr || column < 0 || size_t(column) >= order.size() || !rectOfNode(*node, x, y, width, height))
        return {};
    double left = 0;
    // left sums the widths of shown columns before this one in display order, a hidden cell being
    // 0 wide: widths 100, 50 hidden, 80 put column 2 at 100 to 180, in points.
    for (size_t i = 0; i < size_t(column); ++i)
        if (!isColumnHidden(order[i])) left += columnWidth(order[i]);
    const double cellWidth = isColumnHidden(order[size_t(column)]) ? 0 : columnWidth(order[size_t(column)]);
    return LRectangle(int32_t(left), int32_t(y), int32_t(left + cellWidth), int32_t(y + height));
}

bool LCocoaListViewImpl::mouseDown(const LNativeEvent&) {
    // A click on the list first takes focus from any open edit control.
    loseEditControlFocus();
    return false;
}

bool LCocoaListViewImpl::rightMouseDown(const LNativeEvent&) {
    return sendCommandWithKey(&keyCmdCtrlRightClick, pWindow);
}

void LCocoaListViewImpl::textFieldReceivedFocus(LCocoaOutlineViewTextField& field) {
    if (manager_) manager_->textFieldReceivedFocus(field);
}

// The click goes to the box of the row it was made on, bound to that row
// now.
void LCocoaListViewImpl::checkToggled(LTreeNode& node, const std::string& columnID) {
    if (!manager_ || columnID != LCocoaListViewManager::kCheckboxColumnID || node.representedObject() == nullptr)
        return;
    // Asking the manager for the cell binds the shared check button to this row.
    auto* button =
        static_cast<LCocoaListViewCheckButton*>(manager_->viewForTableColumn(columnID, node).checkButton());
    if (button == nullptr || button->isHidden()) return;
    // The button gets the opposite of the row's state, so an unchecked row gets 1, and
    // handleCheckboxClick then stores true in the row and tells the manager.
    button->setState(node.representedObject()->checkboxState() ? 0 : 1);
    button->handleCheckboxClick();
    reloadNode(node);
}

void LCocoaListViewImpl::OnTextPressed(void* node, int column) {
    if (column < 0 || size_t(column) >= columnIDs().size()) return;
    const std::string& id = columnIDs()[size_t(column)];
    // A null node or a column without drop-downs falls back to the outline's handling.
    if (!manager_ || !manager_->isDropDownColumn(id) || node == nullptr)
        return LCocoaOutlineViewImpl::OnTextPressed(node, column);
    LCocoaPullDownListImpl* list = manager_->dropDownOfCell(*static_cast<LTreeNode*>(node), id);
    if (list == nullptr || !list->isEnabled()) return;
    LNativeRect cell;
    // The menu is placed on the cell's rectangle in the tree's coordinates; a disabled list or no
    // rectangle gives no menu.
    if (!platformTree().CellRect(node, column, cell.origin.x, cell.origin.y, cell.size.width, cell.size.height)) return;
    // The list may go while its menu runs.
    const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
    loseEditControlFocus();
    list->runMenuAt(platformTree().native(), cell);
}
