/*
 * Tab view that is also its own delegate for a property sheet. It refuses a selection unless the
 * sheet's window is valid. When the selection changes, the page being left is deactivated and
 * hidden before the incoming view is unhidden. Once the new tab is selected, its page is
 * activated, its controls are enabled and the sheet is resized around it.
 */
#include "mac/dialogs/property_tab_view_impl.h"

#include "mac/dialogs/property_page.h"
#include "mac/dialogs/property_sheet.h"

namespace {

// Maps a tab's view to the property page that owns it. Returns null for a null view or for an
// owner that is not a property page.
LPropertyPage* PageOf(LNativeView* view) {
    return view != nullptr ? dynamic_cast<LPropertyPage*>(LDialog::OwnerOf(view)) : nullptr;
}

}  // namespace

LPropertyTabViewImpl::LPropertyTabViewImpl(LPropertySheet* sheet, const LNativeRect& rect, int id)
    : LCocoaTabViewImpl(rect, id, sheet), pSheet(sheet) {}

LNativeView* LPropertyTabViewImpl::getWindowHandleForPageAtIndex(int index) const {
    LCocoaTabViewItemImpl* item = tabViewItemAtIndex(index);
    return item != nullptr ? item->view().get() : nullptr;
}

bool LPropertyTabViewImpl::tabViewShouldSelectTabViewItem(LCocoaTabViewItemImpl*) {
    return pSheet != nullptr && pSheet->IsWindowValid();
}

void LPropertyTabViewImpl::tabViewWillSelectTabViewItem(LCocoaTabViewItemImpl* item) {
    if (LNativeView* current = getWindowHandleForCurrentPage()) {
        if (LPropertyPage* page = PageOf(current)) page->Deactivate();
        current->setHidden(true);
    }
    if (item == nullptr) return;
    if (const std::shared_ptr<LNativeView> next = item->view()) next->setHidden(false);
}

void LPropertyTabViewImpl::tabViewDidSelectTabViewItem(LCocoaTabViewItemImpl*) {
    LPropertyPage* page = PageOf(getWindowHandleForCurrentPage());
    if (page == nullptr) return;
    page->Activate();
    page->SetActivated();
    page->EnableControls();
    if (pSheet != nullptr) pSheet->ResizeAndRelayout(page);
}
