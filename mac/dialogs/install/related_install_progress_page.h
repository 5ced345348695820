#pragma once
// The wizard page that downloads and installs the chosen related programs
// one after the other, with the question "Try Again"/"Skip" at the first
// failure and the manual-download page for a program that finally fails.

#include "mac/dialogs/dialog_gen_data.h"
#include "mac/dialogs/wizard_process_base.h"

class LRelatedInstallProgressPage : public LWizardProcessBase {
public:
    explicit LRelatedInstallProgressPage(bool websiteOpened) : m_websiteOpened(websiteOpened) {}
    ~LRelatedInstallProgressPage() override = default;

    static bool IsAnythingSelectedToInstall();
    void Start() override;

private:
    bool m_websiteOpened;
};

// The page's layout, title and subtitle, and the caption of the wizards
// that show it.
extern const LDialogGenData kLRelatedInstallProgressLayout;
inline constexpr const char* kLRelatedInstallProgressTitle = "Installing Related Programs";
inline constexpr const char* kLRelatedInstallProgressSubtitle =
    "Please wait while setup installs the selected related programs on your computer.";
inline constexpr const char* kLRelatedWizardCaption = "Optional Programs and Extras";

// The second copy's wizard of the progress page alone.
void LRelatedInstallWizardRun();
// The second copy's part with a display: the hexadecimal bit set chosen,
// then, when it is not 0, installed in that wizard.
void LRelatedInstallChainWizardHandle(const char* hexMask);
// The main window's command: the page of extras, then the progress page.
void LRelatedOpenInstallRelatedProgramsDialog(LNativeView* parent);
