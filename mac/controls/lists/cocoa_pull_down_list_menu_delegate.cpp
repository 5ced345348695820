/*
 * Keeps the menu's check mark on the chosen item across one run of a pull-down list's menu.
 * Opening records the chosen position and sends the drop-down command; closing compares that
 * record with the position chosen meanwhile.
 */
#include "mac/controls/lists/cocoa_pull_down_list_menu_delegate.h"

#include "mac/controls/lists/cocoa_pull_down_list_impl.h"
#include "platform/ui/thread_check.h"

// Only the addresses of these constants matter, as keys under which the list keeps a command, so
// the two must stay separate objects.
const unsigned char keyCmdPDLDropDown = 0;
const unsigned char keyCmdPDLDropDownClosed = 0;

LCocoaPullDownListMenuDelegate::LCocoaPullDownListMenuDelegate(LCocoaPullDownListImpl* list, LMacWindow* window)
    : pdl(list), pWindow(window) {}

void LCocoaPullDownListMenuDelegate::menuWillOpen() {
    zephon::ui::AssertMainThread();
    selectedItem = pdl->menu().selectedPosition();
    pdl->sendCommandWithKey(&keyCmdPDLDropDown, pWindow);
    bMenuOpen = true;
}

void LCocoaPullDownListMenuDelegate::menuDidClose() {
    zephon::ui::AssertMainThread();
    bMenuOpen = false;
    LPullDownListMenu& menu = pdl->menu();
    const int selected = menu.selectedPosition();
    // Example: opened at position 2 and closed with 4 chosen, 2 loses the check and 4 gains it. An
    // unchanged choice leaves both the marks and the record alone.
    if (selected != selectedItem) {
        menu.setChecked(selectedItem, false);
        menu.setChecked(selected, true);
        selectedItem = -1;
    }
    pdl->sendCommandWithKey(&keyCmdPDLDropDownClosed, pWindow);
}
