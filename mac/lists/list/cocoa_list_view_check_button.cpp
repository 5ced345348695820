/*
 * A click stores the box's state in its row, then tells the list's manager.
 */
#include "mac/lists/list/cocoa_list_view_check_button.h"

#include "mac/lists/list/cocoa_list_view_manager.h"

void LCocoaListViewCheckButton::handleCheckboxClick() {
    if (row() != nullptr) row()->setCheckboxState(state() == 1);
    if (_listViewManager != nullptr) _listViewManager->handleCheckboxClick();
}
