#include "mac/dialogs/about/cocoa_command_link_button.h"

#include "mac/dialogs/about/command_link_button.h"

// The button keeps its view alive while bound, so the view can only go once
// the button has let go of it: deleting it here is safe.
LCocoaCommandLinkButton::~LCocoaCommandLinkButton() { delete button; }

void LCocoaCommandLinkButton::setCmdLinkBtn(LCommandLinkButton* newButton) {
    if (newButton == button) return;
    delete button;
    button = newButton;
}
