/*
 * A page sends its button requests to its wizard only while the wizard's window is valid. It is
 * built in two steps: CreateCocoaWizardPage records a pixel size or a copy of a template and makes
 * a fresh item view; InitCocoaWizardPage later builds the embedded window from those values, once.
 * The item view holds a plain pointer back to the page, which is cleared when the page goes or its
 * item view is replaced.
 */
#include "mac/dialogs/wizard_page.h"

#include "mac/dialogs/dialog_gen_data.h"
#include "mac/dialogs/wizard.h"
#include "mac/dialogs/wizard_page_view_item_impl.h"

LWizardPage::LWizardPage() { SetOpaque(true); }

LWizardPage::~LWizardPage() {
    // The item view may outlive the page in a tab view.
    if (pItemView) pItemView->setWizardPage(nullptr);
}

LWizard* LWizardPage::ValidWizard() const {
    return pWizard != nullptr && pWizard->IsWindowValid() ? pWizard : nullptr;
}

void LWizardPage::Close() {
    if (LWizard* wizard = ValidWizard()) wizard->PostCommand(kCmdCancel);
}

void LWizardPage::GetClientRect(RECT& rect) const {
    rect.left = 0;
    rect.top = 0;
    rect.right = GetClientAreaWidth();
    rect.bottom = GetClientAreaHeight();
}

// While the page cannot lay out its controls yet, the request is kept in bNextPending for
// CallNextIfPending.
void LWizardPage::Next() {
    LWizard* wizard = ValidWizard();
    if (wizard == nullptr) return;
    if (!IsReadyToCallLayoutControls()) {
        bNextPending = true;
        return;
    }
    wizard->Next();
}

void LWizardPage::CallNextIfPending() {
    if (!bNextPending) return;
    // The flag is cleared before Next runs, so a page still not ready sets it again instead of
    // looping.
    bNextPending = false;
    Next();
}

// Next wins over Finish; a page with neither does nothing.
void LWizardPage::NextOrFinish() {
    LWizard* wizard = ValidWizard();
    if (wizard == nullptr) return;
    if (bHasNext) {
        wizard->Next();
    } else if (bHasFinish) {
        wizard->Finish();
    }
}

void LWizardPage::Finish() {
    if (LWizard* wizard = ValidWizard()) wizard->Finish();
}

void LWizardPage::EnableChangePage(bool enable) {
    LWizard* wizard = ValidWizard();
    if (wizard == nullptr) return;
    wizard->BackButtonEnable(true);
    wizard->NextButtonEnable(enable);
}

void LWizardPage::EnableGoBack(bool enable) {
    LWizard* wizard = ValidWizard();
    if (wizard == nullptr) return;
    wizard->BackButtonEnable(enable);
    wizard->NextButtonEnable(true);
}

void LWizardPage::ShowButtonAndLayout(void (LWizard::*show)(bool), bool shown) {
    LWizard* wizard = ValidWizard();
    if (wizard == nullptr) return;
    (wizard->*show)(shown);
    wizard->LayoutButtons();
}

void LWizardPage::ShowNextButton(bool show) { ShowButtonAndLayout(&LWizard::NextButtonShow, show); }

void LWizardPage::ShowFinishButton(bool show) { ShowButtonAndLayout(&LWizard::FinishButtonShow, show); }

void LWizardPage::ShowAndEnableCancelButton(bool show) { ShowButtonAndLayout(&LWizard::CancelButtonShow, show); }

// The Show calls follow the page's own flags, so the row can change; hence the new layout.
void LWizardPage::DisableAllButtons() {
    LWizard* wizard = ValidWizard();
    if (wizard == nullptr) return;
    wizard->BackButtonShow(bHasBack);
    wizard->BackButtonEnable(false);
    wizard->NextButtonShow(bHasNext);
    wizard->NextButtonEnable(false);
    wizard->FinishButtonShow(bHasFinish);
    wizard->FinishButtonEnable(false);
    wizard->LayoutButtons();
}

// Hiding Next leaves Finish alone in the place they share.
void LWizardPage::EnableFinishOnly() {
    LWizard* wizard = ValidWizard();
    if (wizard == nullptr) return;
    wizard->FinishButtonShow(true);
    wizard->FinishButtonEnable(true);
    wizard->BackButtonShow(false);
    wizard->NextButtonShow(false);
    wizard->LayoutButtons();
}

void LWizardPage::SetFinishText(const char* text) {
    if (LWizard* wizard = ValidWizard()) wizard->SetFinishText(text);
}

void LWizardPage::SetCancelText(const char* text) {
    if (LWizard* wizard = ValidWizard()) wizard->SetCancelText(text);
}

void LWizardPage::SetHeaderTitle(const char* text) {
    if (pItemView) pItemView->setTitle(text);
}

void LWizardPage::SetHeaderSubTitle(const char* text) {
    if (pItemView) pItemView->setSubtitle(text);
}

// A replaced item view may live on in the tab view, so its pointer to this page is cleared first.
// Each fresh item view starts with Back and Next; InitDialog then fixes the first and last pages.
void LWizardPage::CreateItemView() {
    if (pItemView) pItemView->setWizardPage(nullptr);
    pItemView = std::make_shared<LWizardPageViewItemImpl>(this);
    bHasBack = true;
    bHasNext = true;
}

void LWizardPage::CreateCocoaWizardPage(int width, int height, bool help) {
    bHasHelp = help;
    iWidth = width;
    iHeight = height;
    // Without a template, InitCocoaWizardPage builds the window from the stored pixel size.
    pTemplate.reset();
    CreateItemView();
}

void LWizardPage::CreateCocoaWizardPage(const LDialogGenData& data, bool help) {
    bHasHelp = help;
    // The template is copied, so the caller's data need not outlive the page.
    pTemplate = std::make_unique<LDialogGenData>(data);
    iWidth = data.GetWidth();
    iHeight = data.GetHeight();
    CreateItemView();
}

void LWizardPage::InitCocoaWizardPage() {
    // A page that already has a window, or has no wizard, is left as it is.
    if (GetWindowHandle() != nullptr || pWizard == nullptr) return;
    if (pTemplate) {
        Init(*pWizard, *pTemplate);
    } else {
        Init(*pWizard, iWidth, iHeight);
    }
}
