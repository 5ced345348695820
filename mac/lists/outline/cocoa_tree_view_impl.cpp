#include "mac/lists/outline/cocoa_tree_view_impl.h"

#include "mac/controls/control_command_keys.h"
#include "mac/lists/outline/cocoa_tree_view_check_button.h"

LCocoaTreeViewImpl::LCocoaTreeViewImpl(const LNativeRect& rect, LMacWindow* window)
    : LCocoaOutlineViewImpl(rect, window) {}

LCocoaTreeViewImpl::~LCocoaTreeViewImpl() {
    // The rows leave the toolkit before the manager frees them; a reload
    // still queued then does nothing.
    detachRows();
    if (manager_) manager_->setAsyncValid(false);
}

void LCocoaTreeViewImpl::setDefaultSettingsAndFlags(LTreeFlags flags) {
    platformTree().SetColumnsResizable(true);
    setEditable(flags.IsEditable() != 0);
    setHierarchical(true);
    setHasCheckboxes(flags.IsCheckBoxes() != 0);
}

void LCocoaTreeViewImpl::setManager(std::shared_ptr<LCocoaTreeViewManager> manager) {
    if (manager_) manager_->setAsyncValid(false);
    manager_ = std::move(manager);
    setDelegate(manager_.get());
}

bool LCocoaTreeViewImpl::mouseDown(const LNativeEvent&) {
    loseEditControlFocus();
    return false;
}

bool LCocoaTreeViewImpl::rightMouseDown(const LNativeEvent&) { return sendCommandWithKey(&keyCmdCtrlRightClick, pWindow); }

void LCocoaTreeViewImpl::textFieldReceivedFocus(LCocoaOutlineViewTextField& field) {
    if (manager_) manager_->textFieldReceivedFocus(field);
}

// The click goes to the box of the row it was made on, bound to that row
// now.
void LCocoaTreeViewImpl::checkToggled(LTreeNode& node, const std::string& columnID) {
    if (!manager_ || node.representedObject() == nullptr) return;
    LCocoaOutlineViewCellView& cell = manager_->viewForTableColumn(columnID, node);
    LCocoaTreeViewCheckButton* button = cell.checkButton();
    if (button == nullptr || button->isHidden()) return;
    button->setState(node.representedObject()->checkboxState() ? 0 : 1);
    button->handleCheckboxClick();
    reloadNode(node);
}
