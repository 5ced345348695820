#pragma once
// LWizardTabViewImpl: the wizard's stack of pages, a tab view without tabs
// and without border, its own delegate. It lets a page be selected only once
// the wizard's window is ready for layout; around the change it sets the
// buttons for the new page, builds it the first time, activates it and runs
// a Next() the page asked for while it was being built.

#include "mac/controls/lists/cocoa_tab_view_impl.h"

class LWizard;
class LWizardPage;
class LWizardPageViewItemImpl;

class LWizardTabViewImpl : public LCocoaTabViewImpl {
public:
    // init
    LWizardTabViewImpl();

    LWizardPage* getCurrentWizardPage() const { return getPageOfIndex(getCurrentTab()); }
    LWizardPage* getPageOfIndex(int index) const;
    // False without tabs.
    bool isFirstItemSelected() const;
    bool isLastItemSelected() const;
    void selectNextTab();
    void selectPreviousTab();
    LWizard* wizardDialog() const { return pWizard; }
    void setWizardDialog(LWizard* wizard) { pWizard = wizard; }

    bool tabViewShouldSelectTabViewItem(LCocoaTabViewItemImpl* item) override;
    void tabViewWillSelectTabViewItem(LCocoaTabViewItemImpl* item) override;
    void tabViewDidSelectTabViewItem(LCocoaTabViewItemImpl* item) override;

private:
    static LWizardPageViewItemImpl* ItemView(const LCocoaTabViewItemImpl* item);

    LWizard* pWizard = nullptr;
};
