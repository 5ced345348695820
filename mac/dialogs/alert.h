#pragma once
// LAlert: the system's message box. A caption in bold, a text, one to three
// buttons, an optional check box (to let the user turn the message off next
// time) and a style, shown modally over the window of a view. _Run answers 1
// for the first button, 3 for the third, and 2 for the second and for every
// other end. Main thread only.

#include "library/foundation/string_long.h"
#include "mac/dialogs/fixed_text.h"

class LNativeView;

class LAlert {
public:
    LAlert(LNativeView* parent, const char* text, const char* caption);

    void SetText(const char* text) { strText = text != nullptr ? text : ""; }
    void SetCaption(const char* text) { LCopyFixedText(szCaption, text); }
    void SetOk(const char* text) { LCopyFixedText(szButton1, text); }
    void SetCancel(const char* text) { LCopyFixedText(szButton2, text); }
    void SetOther(const char* text) { LCopyFixedText(szButton3, text); }
    void SetYes(const char* text) { SetOk(text); }
    void SetNo(const char* text) { SetCancel(text); }
    void SetTypeWarning() { iStyle = 0; }
    void SetTypeInfo() { iStyle = 1; }
    void SetTypeError() { iStyle = 2; }
    void SetCheckbox(bool show) { bShowCheckBox = show; }
    void SetCheckboxText(const char* text) { LCopyFixedText(szCheckBoxText, text); }
    void SetCheckboxState(bool state) { bCheckBoxState = state; }
    bool GetCheckboxState() const { return bCheckBoxState; }

    int _Run();
    bool Run() { return _Run() == 1; }

    // 0 warning, 1 information, 2 error.
    int GetStyle() const { return iStyle; }
    const char* GetCaption() const { return szCaption; }
    const char* GetButtonText(int button) const {
        return button == 1 ? szButton1 : button == 2 ? szButton2 : button == 3 ? szButton3 : "";
    }

    static void DisplayOkError(LNativeView* parent, const char* text, const char* caption);
    static void DisplayOkWarning(LNativeView* parent, const char* text, const char* caption);
    static void DisplayOkInfo(LNativeView* parent, const char* text, const char* caption);

private:
    LNativeView* pParent;
    int iStyle = 1;
    bool bShowCheckBox = false;
    char szCheckBoxText[kFixedTextSize] = {};
    bool bCheckBoxState = false;
    LStringLongTemplate<char> strText;
    char szCaption[kFixedTextSize] = {};
    char szButton1[kFixedTextSize] = {};
    char szButton2[kFixedTextSize] = {};
    char szButton3[kFixedTextSize] = {};
};

// A yes/no question kept above every window: as DisplayYesNo.
bool LAlertDisplayTopMostDialog(LNativeView* parent, const char* text, const char* caption, const char* yes,
                                const char* no);
