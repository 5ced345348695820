#pragma once
// LPropertyTabViewImpl: the tab view of a property sheet, its own delegate.
// It lets a tab be selected only while the sheet's window is valid; the page
// it leaves is deactivated and hidden, the page it shows is activated and
// the sheet is sized for it.

#include "mac/controls/lists/cocoa_tab_view_impl.h"

class LPropertySheet;

class LPropertyTabViewImpl : public LCocoaTabViewImpl {
public:
    // initWithPropertySheet: (frame in points).
    LPropertyTabViewImpl(LPropertySheet* sheet, const LNativeRect& rect, int id);

    // The view of the selected tab, or of the tab at the index; null for none.
    LNativeView* getWindowHandleForCurrentPage() const { return getWindowHandleForPageAtIndex(getCurrentTab()); }
    LNativeView* getWindowHandleForPageAtIndex(int index) const;
    LPropertySheet* propertySheet() const { return pSheet; }
    void setPropertySheet(LPropertySheet* sheet) { pSheet = sheet; }

    bool tabViewShouldSelectTabViewItem(LCocoaTabViewItemImpl* item) override;
    void tabViewWillSelectTabViewItem(LCocoaTabViewItemImpl* item) override;
    void tabViewDidSelectTabViewItem(LCocoaTabViewItemImpl* item) override;

private:
    LPropertySheet* pSheet;
};
