#pragma once
// LWizard: a modal dialog that leads the user through a row of pages with
// Back, Next, Finish, Cancel and Help. The pages are stacked in a tab view
// without tabs; each decides whether it may be left, whether it is shown at
// all and which buttons it has. The wizard is drawn in the light theme. Its
// window exists from construction, so pages can be added before Open; the
// pages belong to the owner and must outlive the run. Main thread only.

#include <memory>

#include "mac/dialogs/dialog.h"

class LWizardPage;
class LWizardTabViewImpl;

class LWizard : public LDialog {
public:
    // Next is the OK button.
    static constexpr int kCmdNext = kCmdOk;
    static constexpr int kCmdBack = 0x4261636B;    // 'Back'
    static constexpr int kCmdFinish = 0x66696E21;  // 'fin!'
    static constexpr int kHeaderLineId = 76;
    static constexpr int kButtonLineId = 77;

    LWizard();
    ~LWizard();

    // Sizes in dialog units.
    void AddPage(LWizardPage& page, const char* title, const char* subtitle, int width, int height, bool help);
    void AddPage(LWizardPage& page, const LDialogGenData& data, const char* title, const char* subtitle, bool help);
    void AddPageNoHelp(LWizardPage& page, const char* title, const char* subtitle, int width, int height) {
        AddPage(page, title, subtitle, width, height, false);
    }
    void AddPageNoHelp(LWizardPage& page, const LDialogGenData& data, const char* title, const char* subtitle) {
        AddPage(page, data, title, subtitle, false);
    }
    // Runs the wizard modally; true when it ended with OK (Next on the last
    // valid page, or Finish).
    bool Open(LNativeView* parent, const char* caption);

    void Next();
    void Back();
    void Finish();

    void InitDialog() override;
    void EvWindowReady() override;
    void DestroyDialog() override;
    bool CmCancel() override;
    void EnableControls() override;
    void Command(int id, int notify) override;
    void CmHelp() override;

    void BackButtonShow(bool show) { ShowControl(kCmdBack, show); }
    void BackButtonEnable(bool enable) { EnableControl(kCmdBack, enable); }
    void NextButtonShow(bool show) { ShowControl(kCmdNext, show); }
    void NextButtonEnable(bool enable) { EnableControl(kCmdNext, enable); }
    void FinishButtonShow(bool show) { ShowControl(kCmdFinish, show); }
    void FinishButtonEnable(bool enable) { EnableControl(kCmdFinish, enable); }
    void CancelButtonShow(bool show) { ShowControl(kCmdCancel, show); }
    void SetCancelText(const char* text);
    void SetFinishText(const char* text);
    void LayoutButtons() { LayoutButtons(0, 0, iDialogWidth, iDialogHeight); }
    void LayoutButtons(int x, int y, int width, int height);

    LWizardTabViewImpl* GetTabView() const { return pTabView.get(); }
    const char* GetWizardCaption() const { return szCaption; }
    int GetLargestPageWidth() const { return iLargestPageWidth; }
    int GetLargestPageHeight() const { return iLargestPageHeight; }

private:
    // Grows the largest page size and adds the page's item view as a tab.
    void AddPageCommon(LWizardPage& page, const char* title, const char* subtitle, int width, int height);
    // Deactivates the page and stops its modal session.
    static void LeavePage(LWizardPage& page);

    int iDialogHeight = 0;
    int iDialogWidth = 0;
    std::shared_ptr<LWizardTabViewImpl> pTabView;
    char szCaption[260] = {};
    int iLargestPageWidth = 0;
    int iLargestPageHeight = 0;
};
