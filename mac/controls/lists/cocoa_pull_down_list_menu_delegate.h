#pragma once
// LCocoaPullDownListMenuDelegate: told when the menu of a pull-down list
// opens and closes. Opening records the chosen item and sends the list's
// command kept under keyCmdPDLDropDown; closing moves the check mark to the
// item chosen meanwhile and sends the one under keyCmdPDLDropDownClosed
// (none kept: only the window's control refresh).

class LCocoaPullDownListImpl;
class LMacWindow;

extern const unsigned char keyCmdPDLDropDown;
extern const unsigned char keyCmdPDLDropDownClosed;

class LCocoaPullDownListMenuDelegate {
public:
    // initWithPullDownList:llibWindow:
    LCocoaPullDownListMenuDelegate(LCocoaPullDownListImpl* list, LMacWindow* window);
    virtual ~LCocoaPullDownListMenuDelegate() = default;

    // Another delegate (a list view's drop-down cells) may take over.
    virtual void menuWillOpen();
    virtual void menuDidClose();
    bool isMenuOpen() const { return bMenuOpen; }

private:
    LCocoaPullDownListImpl* pdl;
    LMacWindow* pWindow;
    // The menu position chosen when the menu opened; -1 for none.
    int selectedItem = -1;
    bool bMenuOpen = false;
};
