#pragma once
// LWizardPage: one page of a wizard. It decides whether it may be left
// (CmOk, CmCancel), whether it is shown at all (IsPageValid) and which of
// the wizard's buttons it has. Its embedded window is made the first time
// the wizard shows it, inside an item view that carries its title and
// subtitle. Every button operation does nothing unless the page has a
// wizard whose window is valid.

#include <memory>

#include "library/foundation/rectangle.h"
#include "mac/dialogs/property_page.h"

class LDialogGenData;
class LWizard;
class LWizardPageViewItemImpl;

class LWizardPage : public LPropertyPage {
public:
    LWizardPage();
    ~LWizardPage() override;

    using LPropertyPage::Close;
    // Cancels the wizard, later on the main thread.
    void Close() override;
    // The help contents, not the help of the window around.
    void CmHelp() override { LMacWindow::CmHelp(); }

    virtual bool IsPageValid() const { return true; }
    // (0, 0, client area width, client area height) in pixels.
    virtual void GetClientRect(RECT& rect) const;
    // A process page runs an operation while it is shown, under a modal
    // session that the wizard begins when it shows the page and stops when
    // the page is left or cancelled (through the two calls below).
    virtual bool IsProcessPage() { return false; }
    virtual void ProcessSessionBegin() {}
    virtual void ProcessSessionStop() {}

    // Asked before the page is ready (while it is being built), Next runs
    // once the wizard has selected the page.
    void Next();
    void CallNextIfPending();
    void NextOrFinish();
    void Finish();
    // Back enabled; Next as asked.
    void EnableChangePage(bool enable);
    // Back as asked; Next enabled.
    void EnableGoBack(bool enable);
    void ShowNextButton(bool show);
    void ShowFinishButton(bool show);
    void ShowAndEnableCancelButton(bool show);
    // Back, Next and Finish shown as the page has them, all disabled.
    void DisableAllButtons();
    void EnableFinishOnly();
    void SetFinishText(const char* text);
    void SetCancelText(const char* text);
    void SetHeaderTitle(const char* text);
    void SetHeaderSubTitle(const char* text);

    bool HasBackButton() const { return bHasBack; }
    bool HasNextButton() const { return bHasNext; }
    bool HasFinishButton() const { return bHasFinish; }
    bool HasHelpButton() const { return bHasHelp; }
    bool IsNextPending() const { return bNextPending; }

    // Sizes in pixels; the template's in logical points.
    void CreateCocoaWizardPage(int width, int height, bool help);
    void CreateCocoaWizardPage(const LDialogGenData& data, bool help);
    // Embeds the page in its wizard, once.
    void InitCocoaWizardPage();
    LWizardPageViewItemImpl* GetCocoaWizardPage() const { return pItemView.get(); }
    std::shared_ptr<LWizardPageViewItemImpl> GetCocoaWizardPageShared() const { return pItemView; }
    void SetWizardWindow(LWizard* wizard) { pWizard = wizard; }
    LWizard* GetWizardWindow() const { return pWizard; }

private:
    friend class LWizard;

    // The wizard, when its window is valid; else null.
    LWizard* ValidWizard() const;
    void CreateItemView();
    // Shows or hides one of the wizard's buttons and lays the row out again.
    void ShowButtonAndLayout(void (LWizard::*show)(bool), bool shown);

    LWizard* pWizard = nullptr;
    bool bNextPending = false;
    std::shared_ptr<LWizardPageViewItemImpl> pItemView;
    bool bHasBack = false;
    bool bHasNext = true;
    bool bHasFinish = false;
    bool bHasHelp = false;
    int iWidth = 0;
    int iHeight = 0;
    std::unique_ptr<LDialogGenData> pTemplate;
};
