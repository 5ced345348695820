/*
 * Drives the page that installs the chosen related programs, and the three ways of opening it.
 * Start runs the whole install synchronously with all buttons disabled and asks its questions
 * through alerts over the page. Afterwards the page moves on. The second copy opens the progress
 * page alone; the main window's command opens the selection page first, and the progress page then
 * reads the selection it stored.
 */
#include "mac/dialogs/install/related_install_progress_page.h"

#include "library/foundation/number_conversions.h"
#include "library/online/related/related_programs.h"
#include "mac/dialogs/alert.h"
#include "mac/dialogs/alert_with_button_text.h"
#include "mac/dialogs/install/related_programs_page.h"
#include "mac/dialogs/wizard.h"
#include "mac/dialogs/wizard_process_layout.h"

// The progress page's layout comes from the shared wizard-process template.
const LDialogGenData kLRelatedInstallProgressLayout("WizardProcess", 608, 144, DlgGendlgWIZARDPROCESS, false);

namespace {

// The questions as alerts over the page.
class PageQuestions : public LRelatedInstallQuestions {
public:
    // The alerts are parented to the page's view, which must outlive this object; it does inside
    // Start.
    explicit PageQuestions(LNativeView* page) : m_page(page) {}
    bool AskTryAgain(const char* text) override {
        return LAlertWithButtonText::DisplayYesNo(m_page, text, "Component Download Failure", "Try Again", "Skip");
    }
    void WarnOpenWebsite(const char* text) override {
        LAlertWithButtonText::DisplayOkWarning(m_page, text, "Component Download Failure", "Open Website");
    }

private:
    LNativeView* m_page;
};

}  // namespace

bool LRelatedInstallProgressPage::IsAnythingSelectedToInstall() { return LRelatedInstallIsAnythingSelected(); }

void LRelatedInstallProgressPage::Start() {
    DisableAllButtons();
    // The questions object lives on the stack only for the length of the run.
    PageQuestions questions(GetWindowHandle());
    // The run pauses after a success so that its last status can be read.
    LRelatedInstallRun(*this, LRelatedInstallGetSelection(), m_websiteOpened, questions);
    // Once the run returns, page change is enabled so NextOrFinish can leave the page.
    EnableChangePage(true);
    NextOrFinish();
}

void LRelatedInstallWizardRun() {
    LWizard wizard;
    LRelatedInstallProgressPage progress(false);
    wizard.AddPageNoHelp(progress, kLRelatedInstallProgressLayout, kLRelatedInstallProgressTitle,
                         kLRelatedInstallProgressSubtitle);
    wizard.Open(nullptr, kLRelatedWizardCaption);
}

void LRelatedOpenInstallRelatedProgramsDialog(LNativeView* parent) {
    // Nothing to offer opens no wizard at all.
    if (LRelatedProgramsPage::NumberRelatedItemsNotInstalled() < 1) return;
    // Earlier install flags are cleared before the selection page writes its choice.
    LRelatedInstallFlagsClear();
    LWizard wizard;
    LRelatedProgramsPage select(false);
    int width = 0;
    int height = 0;
    select.GetRequiredPageSize(width, height);
    wizard.AddPageNoHelp(select, "Optional Programs and Extras", "Optional useful programs and utilities", width,
                         height);
    LRelatedInstallProgressPage progress(false);
    wizard.AddPageNoHelp(progress, kLRelatedInstallProgressLayout, kLRelatedInstallProgressTitle,
                         kLRelatedInstallProgressSubtitle);
    wizard.Open(parent, kLRelatedWizardCaption);
}

void LRelatedInstallChainWizardHandle(const char* hexMask) {
    // A null argument parses as an empty string; the parsed value is taken as the bit set of
    // chosen programs.
    LRelatedInstallSetSelection(uint32_t(ttoh(hexMask != nullptr ? hexMask : "")));
    if (LRelatedInstallIsAnythingSelected()) LRelatedInstallWizardRun();
}
