/*
 * Shows one-button alerts with a check box. Each function sets the style, then a shared helper
 * sets the button, shows the box with the caller's state, runs the alert and copies the final
 * state back through the reference.
 */
#include "mac/dialogs/alert_with_button_text_and_check_box.h"

namespace {

void RunWithCheckBox(LAlert& alert, const char* checkBoxText, bool& checkBoxState, const char* ok) {
    alert.SetOk(ok);
    alert.SetCheckbox(true);
    alert.SetCheckboxText(checkBoxText);
    alert.SetCheckboxState(checkBoxState);
    alert._Run();
    // Written back whatever _Run answered, so closing the alert still keeps a change made to the
    // box.
    checkBoxState = alert.GetCheckboxState();
}

}  // namespace

void LAlertWithButtonTextAndCheckBox::DisplayOkInfo(LNativeView* parent, const char* text, const char* caption,
                                                    const char* checkBoxText, bool& checkBoxState, const char* ok) {
    LAlert alert(parent, text, caption);
    alert.SetTypeInfo();
    RunWithCheckBox(alert, checkBoxText, checkBoxState, ok);
}

void LAlertWithButtonTextAndCheckBox::DisplayOkWarning(LNativeView* parent, const char* text, const char* caption,
                                                       const char* checkBoxText, bool& checkBoxState,
                                                       const char* ok) {
    LAlert alert(parent, text, caption);
    // The warning style, as the name says.
    alert.SetTypeWarning();
    RunWithCheckBox(alert, checkBoxText, checkBoxState, ok);
}
