#pragma once
// LAlertWithButtonText: the alert through one-call functions with the
// caller's button texts (text before caption in every argument list).

#include "mac/dialogs/alert.h"

class LAlertWithButtonText {
public:
    LAlertWithButtonText(LNativeView* parent, const char* text, const char* caption) : alert(parent, text, caption) {}
    LAlert& GetAlert() { return alert; }

    static void DisplayOkError(LNativeView* parent, const char* text, const char* caption, const char* ok);
    static void DisplayOkWarning(LNativeView* parent, const char* text, const char* caption, const char* ok);
    static void DisplayOkInfo(LNativeView* parent, const char* text, const char* caption, const char* ok);
    // True on the first (OK) button.
    static bool DisplayOkCancel(LNativeView* parent, const char* text, const char* caption, const char* ok,
                                const char* cancel);
    // Cancel stands first, so that it is the default; true unless it was
    // pressed.
    static bool DisplayOkCancelDefaultCancel(LNativeView* parent, const char* text, const char* caption,
                                             const char* ok, const char* cancel);
    static bool DisplayYesNo(LNativeView* parent, const char* text, const char* caption, const char* yes,
                             const char* no);
    // Yes, cancel, no: 1 yes, 3 no, 2 cancel or any other end.
    static int DisplayYesNoCancel(LNativeView* parent, const char* text, const char* caption, const char* yes,
                                  const char* no, const char* cancel);

private:
    LAlert alert;
};
