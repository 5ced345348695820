#include "mac/controls/lists/cocoa_pull_down_list_menu_delegate.h"

#include "mac/controls/lists/cocoa_pull_down_list_impl.h"
#include "platform/ui/thread_check.h"

const unsigned char keyCmdPDLDropDown = 0;
const unsigned char keyCmdPDLDropDownClosed = 0;

LCocoaPullDownListMenuDelegate::LCocoaPullDownListMenuDelegate(LCocoaPullDownListImpl* list, LMacWindow* window)
    : list_(list), window_(window) {}

void LCocoaPullDownListMenuDelegate::menuWillOpen() {
    zephon::ui::AssertMainThread();
    if (list_->hasCommandId(&keyCmdPDLDropDown)) list_->sendCommandWithKey(&keyCmdPDLDropDown, window_);
}

void LCocoaPullDownListMenuDelegate::menuDidClose() {
    zephon::ui::AssertMainThread();
    if (list_->hasCommandId(&keyCmdPDLDropDownClosed)) list_->sendCommandWithKey(&keyCmdPDLDropDownClosed, window_);
}
