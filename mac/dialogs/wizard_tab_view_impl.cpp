/*
 * Wizard pages are stacked in a tab view that acts as its own delegate. A change of page goes
 * through the three delegate calls in order: the should-select call refuses the change until the
 * wizard is ready, the will-select call hides the outgoing page and sets the buttons, and the
 * did-select call activates the new page.
 */
#include "mac/dialogs/wizard_tab_view_impl.h"

#include "mac/dialogs/wizard.h"
#include "mac/dialogs/wizard_page.h"
#include "mac/dialogs/wizard_page_view_item_impl.h"
#include "platform/ui/controls/notebook.h"

// Tabs and border are hidden so that only the selected page's view shows.
LWizardTabViewImpl::LWizardTabViewImpl() {
    platformNotebook().SetShowTabs(false);
    platformNotebook().SetShowBorder(false);
}

// Null for a null item, or for an item whose view is not a wizard page view.
LWizardPageViewItemImpl* LWizardTabViewImpl::ItemView(const LCocoaTabViewItemImpl* item) {
    return item != nullptr ? dynamic_cast<LWizardPageViewItemImpl*>(item->view().get()) : nullptr;
}

LWizardPage* LWizardTabViewImpl::getPageOfIndex(int index) const {
    LWizardPageViewItemImpl* view = ItemView(tabViewItemAtIndex(index));
    return view != nullptr ? view->getWizardPage() : nullptr;
}

bool LWizardTabViewImpl::isFirstItemSelected() const { return count() > 0 && getCurrentTab() == 0; }

bool LWizardTabViewImpl::isLastItemSelected() const { return count() > 0 && getCurrentTab() == count() - 1; }

void LWizardTabViewImpl::selectNextTab() {
    // At the last page nothing changes; selectPreviousTab does the same at the first.
    if (count() > 0 && getCurrentTab() + 1 < count()) selectTab(getCurrentTab() + 1);
}

void LWizardTabViewImpl::selectPreviousTab() {
    if (count() > 0 && getCurrentTab() > 0) selectTab(getCurrentTab() - 1);
}

// Every selection is refused until a wizard is set and reports it is ready to lay out its
// controls.
bool LWizardTabViewImpl::tabViewShouldSelectTabViewItem(LCocoaTabViewItemImpl*) {
    return pWizard != nullptr && pWizard->IsReadyToCallLayoutControls();
}

// The outgoing page is hidden first. Each button is shown and enabled together, from what the new
// page offers.
void LWizardTabViewImpl::tabViewWillSelectTabViewItem(LCocoaTabViewItemImpl* item) {
    if (pWizard == nullptr) return;
    if (LWizardPageViewItemImpl* current = ItemView(selectedTabViewItem())) current->setHidden(true);
    LWizardPageViewItemImpl* view = ItemView(item);
    LWizardPage* page = view != nullptr ? view->getWizardPage() : nullptr;
    if (page == nullptr) return;
    pWizard->BackButtonShow(page->HasBackButton());
    pWizard->BackButtonEnable(page->HasBackButton());
    pWizard->NextButtonShow(page->HasNextButton());
    pWizard->NextButtonEnable(page->HasNextButton());
    pWizard->FinishButtonShow(page->HasFinishButton());
    pWizard->FinishButtonEnable(page->HasFinishButton());
    pWizard->ShowControl(kCmdHelp, page->HasHelpButton());
    view->initWizardPage();
    view->setHidden(false);
}

void LWizardTabViewImpl::tabViewDidSelectTabViewItem(LCocoaTabViewItemImpl* item) {
    if (pWizard == nullptr) return;
    LWizardPageViewItemImpl* view = ItemView(item);
    LWizardPage* page = view != nullptr ? view->getWizardPage() : nullptr;
    if (page == nullptr) return;
    // A process page begins its session only after Activate, and before its controls are enabled
    // and the window is shown.
    page->Activate();
    if (page->IsProcessPage()) page->ProcessSessionBegin();
    page->EnableControls();
    // On a finishing page whose Back is disabled, Back is hidden altogether.
    if (page->HasFinishButton() && !pWizard->IsControlEnabled(LWizard::kCmdBack)) pWizard->BackButtonShow(false);
    page->RelayoutWindow();
    pWizard->ShowWindow(true);
    // This runs last, once the page is laid out and shown.
    page->CallNextIfPending();
}
