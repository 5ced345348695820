/*
 * Before the menu opens, sends its positive command to the set window.
 */
#include "mac/dialogs/menus/main_menu_delegate.h"

#include "mac/shell/cocoa_window.h"

void LMainMenuDelegate::menuWillOpen() {
    if (pWindow != nullptr && iCommand > 0) pWindow->SendCommand(iCommand);
}
