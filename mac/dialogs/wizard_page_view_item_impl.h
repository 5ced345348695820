#pragma once
// LWizardPageViewItemImpl: the view of one wizard page in the wizard's tab
// view: a bold title and a smaller subtitle above the page's own view,
// which it takes in the first time the page is shown.

#include <memory>

#include "mac/shell/native_view.h"

class LCocoaTextStaticImpl;
class LWizardPage;
class LWizardTabViewImpl;

class LWizardPageViewItemImpl : public LNativeView {
public:
    // initWithWizardPage:
    explicit LWizardPageViewItemImpl(LWizardPage* page);
    ~LWizardPageViewItemImpl() override;

    // Builds the page, when it has no window yet, and places the texts and
    // the page's view.
    void initWizardPage();
    void setTitle(const char* text);
    void setSubtitle(const char* text);
    LWizardPage* getWizardPage() const { return pWizardPage; }
    void setWizardPage(LWizardPage* page) { pWizardPage = page; }
    LWizardTabViewImpl* tabView() const { return pTabView; }
    void setTabView(LWizardTabViewImpl* tabView) { pTabView = tabView; }
    LCocoaTextStaticImpl* titleView() const { return title.get(); }
    LCocoaTextStaticImpl* subtitleView() const { return subtitle.get(); }

private:
    LWizardPage* pWizardPage;
    std::shared_ptr<LCocoaTextStaticImpl> title;
    std::shared_ptr<LCocoaTextStaticImpl> subtitle;
    LWizardTabViewImpl* pTabView = nullptr;
};
