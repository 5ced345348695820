// The window's error box, defined here as it runs an alert of this layer.
#include "mac/dialogs/alert.h"
#include "mac/shell/mac_window.h"

void LMacWindow::PopupBoxError(const char* text) const { LAlert::DisplayOkError(hWindow, text, "Zephon"); }
