#pragma once
// LAlertWithButtonTextAndCheckBox: one-button alerts with a check box whose
// state goes in and is written back, however the alert was dismissed.

#include "mac/dialogs/alert.h"

class LAlertWithButtonTextAndCheckBox {
public:
    LAlertWithButtonTextAndCheckBox(LNativeView* parent, const char* text, const char* caption)
        : alert(parent, text, caption) {}
    LAlert& GetAlert() { return alert; }

    static void DisplayOkInfo(LNativeView* parent, const char* text, const char* caption, const char* checkBoxText,
                              bool& checkBoxState, const char* ok);
    static void DisplayOkWarning(LNativeView* parent, const char* text, const char* caption,
                                 const char* checkBoxText, bool& checkBoxState, const char* ok);

private:
    LAlert alert;
};
