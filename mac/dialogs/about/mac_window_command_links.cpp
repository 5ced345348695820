#include "mac/dialogs/about/command_link_button.h"
#include "mac/shell/window.h"

// LWindow adds nothing to LMacWindow, so a window is always one.
void LMacWindow::AddCommandLink(int id, const char* title, const char* note) {
    LCommandLinkButton::AddCommandLink(static_cast<LWindow&>(*this), id, title, note);
}

void LMacWindow::MeasureCommandLinkButtonSizePixels(int id, int& width, int& height) const {
    LCommandLinkButton::MeasureCommandLinkButtonSizePixels(static_cast<const LWindow&>(*this), id, width, height);
}
