/*
 * Adapts a toolkit TreeView to the outline view manager. This view is the tree's owner, answering
 * ChildCount, Child, Parent and FillCell from the manager's LTreeNode tree, passed as opaque
 * pointers. It forwards the toolkit's expansion, selection, check, editing and drag callbacks to
 * the manager. Until setDelegate gives it a manager, the data source reports no rows and most
 * callbacks return at once. The manager's root node is shown to the toolkit as a null parent, both
 * for removals and for Parent. Update batches nest by a counter, and only the outermost begin and
 * end open and close a group.
 */
#include "mac/lists/outline/cocoa_outline_view_impl.h"

#include <algorithm>

#include "mac/controls/control_command_keys.h"
#include "mac/controls/dark_theme/dark_outline_draw.h"
#include "mac/lists/outline/cocoa_outline_view_manager.h"
#include "mac/lists/outline/cocoa_tree_view_check_button.h"
#include "mac/shell/custom_cocoa_scroll_view.h"
#include "mac/shell/drag_receivers.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/native_window.h"
#include "mac/shell/window.h"

namespace {

// The band of a selected row in the dark theme.
constexpr zephon::paint::Rgba kDarkSelection{100 / 255.0, 100 / 255.0, 100 / 255.0, 1};

// Every opaque node the toolkit hands back was passed in as an LTreeNode, so this cast only
// restores the type and drops const.
LTreeNode* AsNode(const void* node) { return static_cast<LTreeNode*>(const_cast<void*>(node)); }

// Maps a text field alignment to the toolkit's horizontal fraction: 1 gives 1, 2 gives 0.5, and
// any other value or none gives 0.
double XAlignOf(const std::optional<int>& alignment) {
    if (!alignment) return 0;
    switch (*alignment) {
        case 1:
            return 1;
        case 2:
            return 0.5;
        default:
            return 0;
    }
}

}  // namespace

LCocoaOutlineViewImpl::LCocoaOutlineViewImpl(const LNativeRect& rect, LMacWindow* window)
    : LCocoaOutlineViewImpl(rect, window, std::make_unique<zephon::ui::TreeView>()) {}

// The base class gets the widget from tree before the parameter is moved into tree_.
LCocoaOutlineViewImpl::LCocoaOutlineViewImpl(const LNativeRect& rect, LMacWindow* window,
                                             std::unique_ptr<zephon::ui::TreeView> tree)
    : LNativeView(rect, tree->MakeWidget()), pWindow(window), tree_(std::move(tree)) {
    // From here the tree asks this view for its rows and reports its events to it.
    tree_->SetOwner(this);
}

LCocoaOutlineViewImpl::~LCocoaOutlineViewImpl() { detachRows(); }

// Stopping the edit and clearing the tree's owner undoes the hookup made in the constructor. With
// _delegate null, later calls act as if no manager were set.
void LCocoaOutlineViewImpl::detachRows() {
    tree_->StopEditing();
    tree_->SetOwner(nullptr);
    _delegate = nullptr;
}

void LCocoaOutlineViewImpl::setDelegate(LCocoaOutlineViewManager* manager) {
    _delegate = manager;
    // The view accepts drops only while it has a manager.
    widget().SetDropTarget(manager != nullptr, true);
    // Reloading makes the toolkit's rows follow the new manager, or show none.
    reloadData();
    if (manager != nullptr) manager->updateRowDrags();
}

// Update batches.

void LCocoaOutlineViewImpl::beginUpdates() {
    // Only the outermost begin opens and counts a group. For begin, begin, end, end the counter
    // goes 1, 2, 1, 0: one group is opened and one redisplay is requested at the last end.
    if (nBeginUpdatesCntr == 0) {
        updateGroupOpen_ = true;
        ++updateGroupsOpened_;
    }
    ++nBeginUpdatesCntr;
}

void LCocoaOutlineViewImpl::endUpdates() {
    // An end with no open batch is ignored, so the counter never goes below zero.
    if (nBeginUpdatesCntr == 0) return;
    if (--nBeginUpdatesCntr == 0) {
        updateGroupOpen_ = false;
        LNativeView::setNeedsDisplay(true);
    }
}

void LCocoaOutlineViewImpl::runBlockEvenIfSuspended(const std::function<void()>& block) {
    if (!isRedrawSuspended()) {
        block();
        return;
    }
    // While redraw is suspended, the group is closed for the block's run. It is then reopened and
    // counted as a new group.
    updateGroupOpen_ = false;
    block();
    updateGroupOpen_ = true;
    ++updateGroupsOpened_;
}

// Rows.

int LCocoaOutlineViewImpl::firstSelectedRow() const {
    std::vector<LTreeNode*> nodes = selectedNodes();
    // The result is -1 when nothing is selected; otherwise it is the manager's index for the first
    // selected node.
    return nodes.empty() ? -1 : rowOfNode(nodes.front());
}

void LCocoaOutlineViewImpl::scrollByOneRow(bool down) {
    const double step = tree_->RowHeight();
    // The scroll view's visible origin is used when there is one, otherwise the tree's own offset.
    // The step is one row height, clamped at 0: with rows of 20 and y = 10, scrolling up gives 0.
    double y = _scrollView != nullptr ? _scrollView->documentVisibleRect().origin.y : tree_->ScrollY();
    y = std::max(0.0, y + (down ? step : -step));
    if (_scrollView != nullptr) {
        _scrollView->scrollPoint(LNativePoint{0, y});
    } else {
        tree_->ScrollToY(y);
    }
}

// Negative rows clamp to the top. Row 5 with rows of 20 scrolls to y = 100.
void LCocoaOutlineViewImpl::scrollToRow(int row) { tree_->ScrollToY(std::max(row, 0) * tree_->RowHeight()); }

LCocoaOutlineViewTextField* LCocoaOutlineViewImpl::getTextFieldForCellView(LCocoaOutlineViewCellView* view) {
    return view != nullptr ? view->textField() : nullptr;
}

LTreeNode* LCocoaOutlineViewImpl::itemAtRow(int row) const {
    return _delegate != nullptr ? _delegate->treeNodeOfRow(row, nullptr) : nullptr;
}

void LCocoaOutlineViewImpl::setEnabled(bool enabled) {
    LNativeView::setEnabled(enabled);
    // Editable views that have at least one row are reloaded with their selection kept, so cells
    // pick up the new enabled state.
    if (_editable && _delegate != nullptr && _delegate->treeNodeOfRow(0) != nullptr)
        _delegate->reloadAndRestoreSelections();
}

int LCocoaOutlineViewImpl::columnIndex(const std::string& columnID) const {
    auto at = std::find(columnIDs_.begin(), columnIDs_.end(), columnID);
    // Gives the position in columnIDs_, in the order addColumn was called, or -1 for an unknown
    // identifier.
    return at != columnIDs_.end() ? int(at - columnIDs_.begin()) : -1;
}

const std::string& LCocoaOutlineViewImpl::columnID(int index) const {
    static const std::string none;
    // Out-of-range indexes return a static empty string, so the returned reference is always
    // valid.
    return index >= 0 && size_t(index) < columnIDs_.size() ? columnIDs_[size_t(index)] : none;
}

bool LCocoaOutlineViewImpl::isColumnEditable(const std::string& columnID) const {
    auto at = columnEditable_.find(columnID);
    // A column with no recorded setting counts as editable.
    return at == columnEditable_.end() || at->second;
}

// The manager's view of us.

// A reload also settles which parts the columns draw: check boxes only in
// a view that has them, images only with an image list.
void LCocoaOutlineViewImpl::reloadData() {
    // Images are shown only when the manager has a non-empty image list; check boxes are decided
    // per column.
    const bool images = _delegate != nullptr && !_delegate->images().empty();
    for (int column = 0; column < tree_->ColumnCount(); ++column)
        tree_->SetColumnParts(column, columnShowsCheckBoxes(columnID(column)), images);
    tree_->Reload();
}

void LCocoaOutlineViewImpl::reloadNode(LTreeNode& node) { tree_->NodeChanged(&node); }

// Before the manager is our delegate the toolkit shows none of its rows.
void LCocoaOutlineViewImpl::nodeInserted(LTreeNode& node) {
    if (_delegate != nullptr) tree_->NodeInserted(&node);
}

void LCocoaOutlineViewImpl::nodeRemoved(LTreeNode& parent, int index, LTreeNode&) {
    // The toolkit names top-level rows by a null parent, so the manager's root is passed as
    // nullptr.
    if (_delegate != nullptr) tree_->NodeRemoved(&parent == &_delegate->root() ? nullptr : &parent, index);
}

std::vector<LTreeNode*> LCocoaOutlineViewImpl::selectedNodes() const {
    std::vector<LTreeNode*> nodes;
    for (void* node : tree_->SelectedNodes()) nodes.push_back(AsNode(node));
    return nodes;
}

bool LCocoaOutlineViewImpl::isNodeSelected(const LTreeNode& node) const { return tree_->IsSelected(AsNode(&node)); }

void LCocoaOutlineViewImpl::selectNodes(const std::vector<LTreeNode*>& nodes, bool extend) {
    // Without extend, the new nodes replace the selection instead of adding to it.
    if (!extend) tree_->UnselectAll();
    for (LTreeNode* node : nodes) tree_->Select(node);
}

void LCocoaOutlineViewImpl::deselectNode(LTreeNode& node) { tree_->Unselect(&node); }

void LCocoaOutlineViewImpl::deselectAll() { tree_->UnselectAll(); }

void LCocoaOutlineViewImpl::scrollNodeToVisible(LTreeNode& node) { tree_->ScrollToNode(&node); }

void LCocoaOutlineViewImpl::expandNode(LTreeNode& node) { tree_->Expand(&node); }

void LCocoaOutlineViewImpl::collapseNode(LTreeNode& node) { tree_->Collapse(&node); }

bool LCocoaOutlineViewImpl::isNodeOnScreen(const LTreeNode& node) const { return tree_->IsNodeOnScreen(AsNode(&node)); }

void LCocoaOutlineViewImpl::beginEditing(LTreeNode& node, const std::string& columnID) {
    // An unknown column reaches the toolkit as index -1.
    tree_->StartEditing(&node, columnIndex(columnID));
}

bool LCocoaOutlineViewImpl::sendCommand(int id) { return LNativeView::sendCommand(id, pWindow); }

int LCocoaOutlineViewImpl::rowOfNode(const LTreeNode* node) const {
    return _delegate != nullptr ? _delegate->indexOfNode(node) : -1;
}

void LCocoaOutlineViewImpl::addColumn(const std::string& columnID, double minWidth, bool outlineColumn) {
    tree_->AddColumn(columnID, minWidth, outlineColumn);
    columnIDs_.push_back(columnID);
}

double LCocoaOutlineViewImpl::columnMinWidth(const std::string& columnID) const {
    return tree_->ColumnMinWidth(columnIndex(columnID));
}

void LCocoaOutlineViewImpl::setColumnMinWidth(const std::string& columnID, double width) {
    tree_->SetColumnMinWidth(columnIndex(columnID), width);
}

bool LCocoaOutlineViewImpl::rectOfNode(const LTreeNode& node, double& x, double& y, double& width,
                                       double& height) const {
    return tree_->NodeRect(AsNode(&node), x, y, width, height);
}

double LCocoaOutlineViewImpl::backingScale() const {
    LNativeWindow* w = window();
    return w != nullptr ? w->backingScaleFactor() : 1;
}

// A 1 by 1 point rectangle at the screen point, in the window's content,
// then in its pixels.
bool LCocoaOutlineViewImpl::screenPointToWindowPixels(double x, double y, int& px, int& py) const {
    // Only the pixel origin of the converted 1 by 1 rectangle is returned; its width and height
    // are dropped.
    LWindow* w = LMacWindow::GetControlParent(const_cast<LCocoaOutlineViewImpl*>(this));
    LNativeView* content = w != nullptr ? w->GetWindowHandle() : nullptr;
    if (content == nullptr) return false;
    const LNativePoint at = content->convertRootPoint(zephon::ui::Point{x, y});
    int width = 0, height = 0;
    w->ConvertFromCocoaRect(content, LMakeRect(at.x, at.y, 1, 1), px, py, width, height);
    return true;
}

// The rows the toolkit shows: the manager's tree.

int LCocoaOutlineViewImpl::ChildCount(const void* parent) const {
    return _delegate != nullptr ? _delegate->numberOfChildrenOfItem(AsNode(parent)) : 0;
}

void* LCocoaOutlineViewImpl::Child(const void* parent, int index) const {
    return _delegate != nullptr ? _delegate->childOfItem(index, AsNode(parent)) : nullptr;
}

void* LCocoaOutlineViewImpl::Parent(const void* node) const {
    LTreeNode* parent = node != nullptr ? AsNode(node)->parentNode() : nullptr;
    // A top-level row reports a null parent, matching how nodeRemoved names the root.
    return _delegate != nullptr && parent == &_delegate->root() ? nullptr : parent;
}

int LCocoaOutlineViewImpl::IndexInParent(const void* node) const { return AsNode(node)->indexInParent(); }

bool LCocoaOutlineViewImpl::IsExpanded(const void* node) const {
    // A node without a row model reads as collapsed.
    const LCocoaOutlineViewRowModel* row = AsNode(node)->representedObject();
    return row != nullptr && row->isExpanded();
}

// Asks the manager for the cell view of this column and node, then copies each part the view has
// into the toolkit cell, leaving the other parts at the cell's defaults.
void LCocoaOutlineViewImpl::FillCell(void* node, int column, zephon::ui::TreeCell& cell) {
    if (_delegate == nullptr) return;
    LTreeNode& item = *AsNode(node);
    LCocoaOutlineViewCellView& view = _delegate->viewForTableColumn(columnID(column), item);
    if (const LCocoaTreeViewCheckButton* button = view.checkButton()) {
        cell.checkVisible = !button->isHidden();
        cell.checked = button->state() == 1;
    }
    if (view.hasImageView()) {
        cell.imageVisible = true;
        // The largest representation of the image is the one handed to the toolkit.
        const CGImage* image = view.image() ? LGuiLargestRepresentation(*view.image()) : nullptr;
        cell.image = image != nullptr ? image->native() : nullptr;
    }
    if (const LCocoaOutlineViewTextField* field = view.textField()) {
        cell.text = field->stringValue();
        cell.editable = field->isEditable() && field->isEnabled();
        cell.sensitive = field->isEnabled();
        cell.xalign = XAlignOf(field->alignment());
        // The theme's own colour (white in the dark look) needs no setting.
        const auto themeColor =
            isDarkThemeEnabled() ? LCocoaOutlineViewTextField::kWhite : LCocoaOutlineViewTextField::kSystemText;
        cell.hasTextColor = field->textColor() != themeColor;
        cell.textColor = field->textColor();
    }
    const LCocoaOutlineViewRowModel* row = item.representedObject();
    // A background is set only when the row model has one.
    if (row != nullptr && row->backgroundColor()) {
        cell.hasBackground = true;
        cell.background = *row->backgroundColor();
    }
}

void LCocoaOutlineViewImpl::OnRowExpanded(void* node) {
    if (_delegate != nullptr) _delegate->outlineViewItemDidExpand(AsNode(node));
}

void LCocoaOutlineViewImpl::OnRowCollapsed(void* node) {
    if (_delegate != nullptr) _delegate->outlineViewItemDidCollapse(AsNode(node));
}

void LCocoaOutlineViewImpl::OnSelectionChanged() {
    if (_delegate == nullptr) return;
    // Inside the manager's own reload nothing is reported; what it leaves
    // is compared afresh next time.
    if (_delegate->isIgnoringSelectionChanges()) {
        // The comparison is reset so the next change outside the reload is reported even if it
        // matches the last reported selection.
        reportedSelectionKnown_ = false;
        _delegate->outlineViewSelectionDidChange();
        return;
    }
    std::vector<void*> now = tree_->SelectedNodes();
    // Selections are compared as ordered pointer lists. A repeat report of the same selection
    // returns here without telling the manager.
    if (reportedSelectionKnown_ && now == reportedSelection_) return;
    reportedSelection_ = std::move(now);
    reportedSelectionKnown_ = true;
    _delegate->outlineViewSelectionDidChange();
}

void LCocoaOutlineViewImpl::OnCheckToggled(void* node, int column) {
    // Toggles are dropped while the view is disabled.
    if (_delegate != nullptr && isEnabled()) checkToggled(*AsNode(node), columnID(column));
}

bool LCocoaOutlineViewImpl::OnEditingStarted(void* node, int column) {
    if (_delegate == nullptr) return false;
    LCocoaOutlineViewTextField* field = _delegate->viewForTableColumn(columnID(column), *AsNode(node)).textField();
    // The edit starts only if the field is editable, enabled and takes the focus; returning false
    // refuses the edit. The field is kept for a later cancel.
    if (field == nullptr || !field->isEditable() || !field->isEnabled() || !field->becomeFirstResponder()) return false;
    editingField_ = field;
    _delegate->textDidBeginEditing(*field);
    return true;
}

void LCocoaOutlineViewImpl::OnEdited(void* node, int column, const std::string& text) {
    // The remembered field is cleared first, so a cancel arriving afterwards finds nothing to end.
    editingField_ = nullptr;
    if (_delegate == nullptr) return;
    LCocoaOutlineViewTextField* field = _delegate->viewForTableColumn(columnID(column), *AsNode(node)).textField();
    if (field == nullptr) return;
    // The text is stored in the field before the manager hears the edit ended, so the manager
    // reads the new value.
    field->setStringValue(text);
    _delegate->textDidEndEditing(*field);
}

void LCocoaOutlineViewImpl::OnEditingCanceled() {
    // A cancel ends the field's edit without storing any text.
    if (editingField_ != nullptr) editingField_->textDidEndEditing();
    editingField_ = nullptr;
}

void LCocoaOutlineViewImpl::OnFocusIn() { sendCommandWithKey(&keyCmdTVFocusSet, pWindow); }

void LCocoaOutlineViewImpl::enableDarkThemeForView(bool on) {
    // A reload follows because FillCell chooses the default text colour by theme.
    tree_->SetDarkColors(on, LDarkThemeOutlineBackgroundColor(true), kDarkSelection);
    if (_delegate != nullptr) _delegate->reloadAndRestoreSelections();
}

// Dragging rows out: the manager hears the rows and the session.

void LCocoaOutlineViewImpl::OnDragBegin(void* context, const std::vector<void*>& nodes) {
    if (_delegate == nullptr) return;
    std::vector<LTreeNode*> items;
    // Only rows for which the manager gives a pasteboard writer take part in the session.
    for (void* node : nodes)
        if (_delegate->pasteboardWriterForItem(*AsNode(node)) != nullptr) items.push_back(AsNode(node));
    _delegate->draggingSessionWillBegin(context, items);
}

void LCocoaOutlineViewImpl::OnDragEnd(void* context) {
    if (_delegate == nullptr) return;
    LDraggingInfo info;
    // The end of a session this view started always has a dragging source.
    info.hasDraggingSource = true;
    info.platformContext = context;
    _delegate->draggingSessionEnded(context, info);
}

// What a dragged row writes: its type (only this application reads it).
std::string LCocoaOutlineViewImpl::DragData(const std::vector<void*>& nodes) {
    // The type comes from the first row's model and is empty when there are no rows or that row
    // has no model.
    if (nodes.empty() || AsNode(nodes.front())->representedObject() == nullptr) return {};
    return AsNode(nodes.front())->representedObject()->pasteboardType();
}

// Enter and motion return the manager's answer; leave and source-end return 0. A drop returns 1
// only when prepare and then perform both succeed, and perform is not called if prepare fails.
// Leave and drop both finish with draggingEnded.
int LCocoaOutlineViewImpl::draggingEvent(const zephon::ui::DragEvent& event) {
    if (_delegate == nullptr) return 0;
    using zephon::ui::DragPhase;
    const LDraggingInfo info{event.fromThisApplication, event.root, event.context, event.time};
    switch (event.phase) {
        case DragPhase::kEnter:
            return _delegate->draggingEntered(info, this);
        case DragPhase::kMotion:
            return _delegate->draggingUpdated(info, this);
        case DragPhase::kLeave:
            _delegate->draggingExited(info, this);
            _delegate->draggingEnded(info, this);
            return 0;
        case DragPhase::kDrop: {
            const bool taken = _delegate->prepareForDragOperation(info) && _delegate->performDragOperation(info, this);
            _delegate->draggingEnded(info, this);
            return taken ? 1 : 0;
        }
        case DragPhase::kSourceEnded:
            return 0;
    }
    return 0;
}
