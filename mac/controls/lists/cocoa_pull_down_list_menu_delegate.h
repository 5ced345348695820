#pragma once
// LCocoaPullDownListMenuDelegate: when the menu of a pull-down list opens it
// sends the list's command kept under keyCmdPDLDropDown to the window, when
// it closes the one under keyCmdPDLDropDownClosed (none kept: nothing).

class LCocoaPullDownListImpl;
class LMacWindow;

extern const unsigned char keyCmdPDLDropDown;
extern const unsigned char keyCmdPDLDropDownClosed;

class LCocoaPullDownListMenuDelegate {
public:
    // initWithPullDownList:llibWindow:
    LCocoaPullDownListMenuDelegate(LCocoaPullDownListImpl* list, LMacWindow* window);

    void menuWillOpen();
    void menuDidClose();

private:
    LCocoaPullDownListImpl* list_;
    LMacWindow* window_;
};
