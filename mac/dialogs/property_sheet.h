#pragma once
// LPropertySheet: a dialog whose body is a tab view of property pages, each
// shown while its tab is selected. The sheet sizes itself for the page it
// shows. The code that builds a sheet creates its tab view and adds the
// pages' views as tabs.

#include <memory>

#include "mac/dialogs/dialog.h"

class LPropertyPage;
class LPropertyTabViewImpl;

class LPropertySheet : public LDialog {
public:
    LPropertySheet();
    ~LPropertySheet();

    // Makes the tab view wide enough for every tab label and the page, tall
    // enough for the page, lays out the button row and resizes the dialog.
    void ResizeAndRelayout(LPropertyPage* page);
    LPropertyTabViewImpl* GetTabView() const { return pTabView.get(); }

protected:
    std::shared_ptr<LPropertyTabViewImpl> pTabView;
};
