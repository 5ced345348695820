/*
 * Builds a one-off LAlert for each call, sets its style and button texts, runs it modally and maps
 * _Run's answer (1 for the first button, 2 for the second or any other end, 3 for the third) to
 * the caller's result. Nothing outlives the call.
 */
#include "mac/dialogs/alert_with_button_text.h"

void LAlertWithButtonText::DisplayOkError(LNativeView* parent, const char* text, const char* caption,
                                          const char* ok) {
    LAlert alert(parent, text, caption);
    alert.SetTypeError();
    alert.SetOk(ok);
    alert._Run();
}

void LAlertWithButtonText::DisplayOkWarning(LNativeView* parent, const char* text, const char* caption,
                                            const char* ok) {
    LAlert alert(parent, text, caption);
    alert.SetTypeWarning();
    alert.SetOk(ok);
    alert._Run();
}

void LAlertWithButtonText::DisplayOkInfo(LNativeView* parent, const char* text, const char* caption, const char* ok) {
    LAlert alert(parent, text, caption);
    alert.SetTypeInfo();
    alert.SetOk(ok);
    alert._Run();
}

bool LAlertWithButtonText::DisplayOkCancel(LNativeView* parent, const char* text, const char* caption,
                                           const char* ok, const char* cancel) {
    LAlert alert(parent, text, caption);
    alert.SetOk(ok);
    alert.SetCancel(cancel);
    return alert._Run() == 1;
}

bool LAlertWithButtonText::DisplayOkCancelDefaultCancel(LNativeView* parent, const char* text, const char* caption,
                                                        const char* ok, const char* cancel) {
    LAlert alert(parent, text, caption);
    // The caller's cancel text goes on the first button, so that it is the default, and the ok
    // text goes on the second. The result is inverted: the second button and any end other than
    // the first button give true.
    alert.SetOk(cancel);
    alert.SetCancel(ok);
    return alert._Run() != 1;
}

bool LAlertWithButtonText::DisplayYesNo(LNativeView* parent, const char* text, const char* caption, const char* yes,
                                        const char* no) {
    LAlert alert(parent, text, caption);
    alert.SetYes(yes);
    alert.SetNo(no);
    return alert._Run() == 1;
}

int LAlertWithButtonText::DisplayYesNoCancel(LNativeView* parent, const char* text, const char* caption,
                                             const char* yes, const char* no, const char* cancel) {
    LAlert alert(parent, text, caption);
    // Yes is first and cancel second, so cancel shares _Run's answer 2 with every other end; no is
    // the third button and answers 3.
    alert.SetYes(yes);
    alert.SetCancel(cancel);
    alert.SetOther(no);
    return alert._Run();
}
