/*
 * A click copies the button's state into its row, then the manager reports it.
 */
#include "mac/lists/outline/cocoa_tree_view_check_button.h"

#include "mac/lists/outline/cocoa_tree_view_manager.h"

void LCocoaTreeViewCheckButton::handleCheckboxClick() {
    if (_row != nullptr) _row->setCheckboxState(_state == 1);
    if (_manager != nullptr) _manager->handleCheckboxClick();
}
