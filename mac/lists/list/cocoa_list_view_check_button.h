#pragma once
// LCocoaListViewCheckButton: the check box of a row in a list's check-box
// column. Like a tree's, it is bound to its row whenever the row's cell is
// asked for; a click sets the row's check state, then the list's manager
// reports it.

#include "mac/lists/outline/cocoa_tree_view_check_button.h"

class LCocoaListViewManager;

class LCocoaListViewCheckButton : public LCocoaTreeViewCheckButton {
public:
    void handleCheckboxClick();

    LCocoaListViewManager* listViewManager() const { return _listViewManager; }
    void setListViewManager(LCocoaListViewManager* manager) { _listViewManager = manager; }

private:
    LCocoaListViewManager* _listViewManager = nullptr;
};
