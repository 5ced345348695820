/*
 * LAlert turns its texts, buttons, style and check box into an AlertRequest and runs it on the
 * main thread. It attaches the request to the parent view's window, makes that window's owner
 * shown, and turns the menus off around the run. The answer's button index is mapped to 1, 2 or 3.
 * The static helpers run a single-button alert of one type, and LAlertDisplayTopMostDialog runs
 * one with yes and no texts.
 */
#include "mac/dialogs/alert.h"

#include "mac/shell/native_application.h"
#include "mac/shell/native_window.h"
#include "mac/shell/window.h"
#include "platform/ui/dialogs/alert.h"
#include "platform/ui/thread_check.h"

LAlert::LAlert(LNativeView* parent, const char* text, const char* caption) : pParent(parent) {
    SetText(text);
    SetCaption(caption);
    // The default is a single OK button.
    SetOk("OK");
}

int LAlert::_Run() {
    zephon::ui::AssertMainThread();
    zephon::ui::AlertRequest request;
    request.message = szCaption;
    request.informative = strText.c_str();
    // An empty second text moves the third button to the second place,
    // where it answers 2.
    request.buttons.push_back(szButton1);
    if (szButton2[0] != '\0') request.buttons.push_back(szButton2);
    if (szButton3[0] != '\0') request.buttons.push_back(szButton3);
    // iStyle 0 is a warning, 2 is an error, and any other value is information.
    request.style = iStyle == 0   ? zephon::ui::AlertStyle::kWarning
                    : iStyle == 2 ? zephon::ui::AlertStyle::kError
                                  : zephon::ui::AlertStyle::kInformation;
    request.showCheckBox = bShowCheckBox;
    request.checkBoxText = szCheckBoxText;
    request.checkBoxState = bCheckBoxState;
    LNativeWindow* parentWindow = pParent != nullptr ? pParent->window() : nullptr;
    if (parentWindow != nullptr) {
        LWindow* owner = LCocoaWindow::GetThisProperty(pParent);
        // A view inside a window that is not a real one goes one level up to its real parent. That
        // owner is then shown if it is disabled or hidden.
        if (owner != nullptr && !owner->IsRealWindow() && owner->GetRealParent() != nullptr)
            owner = static_cast<LWindow*>(owner->GetRealParent());
        if (owner != nullptr && (!owner->IsWindowEnabled() || !owner->IsWindowVisible())) owner->ShowWindow(true);
        request.parent = parentWindow->platform().native();
    }
    // The menu bar is off for the whole run, like every modal run's.
    LNativeMainMenu* menu = LNativeApplication::Shared().mainMenu();
    if (menu != nullptr) menu->DisableMenus();
    const zephon::ui::AlertAnswer answer = zephon::ui::RunAlert(request);
    if (menu != nullptr) menu->EnableMenus();
    // The check box's state is taken only when it was shown.
    if (bShowCheckBox) bCheckBoxState = answer.checkBoxState;
    // Button 0 answers 1, button 2 answers 3, and any other button answers 2.
    if (answer.button == 0) return 1;
    return answer.button == 2 ? 3 : 2;
}

void LAlert::DisplayOkError(LNativeView* parent, const char* text, const char* caption) {
    LAlert alert(parent, text, caption);
    alert.SetTypeError();
    alert._Run();
}

void LAlert::DisplayOkWarning(LNativeView* parent, const char* text, const char* caption) {
    LAlert alert(parent, text, caption);
    alert.SetTypeWarning();
    alert._Run();
}

void LAlert::DisplayOkInfo(LNativeView* parent, const char* text, const char* caption) {
    LAlert alert(parent, text, caption);
    alert.SetTypeInfo();
    alert._Run();
}

bool LAlertDisplayTopMostDialog(LNativeView* parent, const char* text, const char* caption, const char* yes,
                                const char* no) {
    LAlert alert(parent, text, caption);
    alert.SetYes(yes);
    alert.SetNo(no);
    return alert.Run();
}
