/*
 * Shows the install wizard's page that offers a translated edition. The offer is looked up once at
 * construction. InitDialog stacks a question, a download link and a continue link from the top
 * margin. While the page is active, the cancel and next buttons are hidden. The download link runs
 * the install under a progress dialog and finishes the wizard on success; the continue link moves
 * to the next page.
 */
#include "mac/dialogs/install/install_wizard_language_page.h"

#include <cstdio>

#include "library/foundation/rectangle.h"
#include "library/online/online_user_interface.h"
#include "mac/controls/statics/static_flags.h"
#include "mac/dialogs/alert_with_button_text.h"
#include "mac/dialogs/wizard.h"

LInstallWizardLanguagePage::LInstallWizardLanguagePage() { m_info = LInstallTranslationOffered(); }

void LInstallWizardLanguagePage::InitDialog() {
    // Without an offer or its strings, the page keeps no controls.
    if (m_info == nullptr) return;
    const LInstallWizardLanguageStrings* texts = LInstallWizardLanguageStringsGet(m_info->code);
    if (texts == nullptr) return;
    RECT client;
    GetClientRect(client);
    const int x = client.left + GetMarginWidthPixels();
    const int width = client.right - client.left - 2 * GetMarginWidthPixels();
    int y = client.top + GetMarginHeightPixels();
    // The question's height is measured at the full text width, so a long question wraps instead
    // of being cut.
    const int questionHeight = MeasureTextHeight(texts->question, width);
    AddStatic(kIdQuestion, texts->question, LStaticFlags(), x, y, width, questionHeight);
    y += questionHeight + 2 * GetMarginHeightPixels();
    char link[600];
    // The link text is the format filled with the offered version; snprintf cuts it to fit the
    // 600-byte buffer.
    snprintf(link, sizeof link, texts->linkFormat, m_info->version);
    const int linkHeight = 2 * GetButtonHeightPixels();
    AddCommandLink(kIdDownload, link, "");
    MoveControlPixels(kIdDownload, x, y, width, linkHeight);
    y += linkHeight + GetSpacerHeightPixels();
    AddCommandLink(kIdContinue, "Continue installing English (v 7.03)", "");
    MoveControlPixels(kIdContinue, x, y, width, linkHeight);
    // The window's close button is turned off, so leaving the page goes through the links or
    // cancel.
    if (LWizard* wizard = GetWizardWindow()) wizard->SetWindowCloseButton(false);
}

void LInstallWizardLanguagePage::Activate() {
    ShowAndEnableCancelButton(false);
    ShowNextButton(false);
}

void LInstallWizardLanguagePage::Deactivate() {
    ShowAndEnableCancelButton(true);
    ShowNextButton(true);
}

// Answers whether the wizard may close: true only when the alert returns false.
bool LInstallWizardLanguagePage::CmCancel() {
    // "Continue Install" keeps the wizard open.
    return !LAlertWithButtonText::DisplayOkCancelDefaultCancel(GetWindowHandle(),
                                                               "This will cancel your Zephon installation.",
                                                               "Exit Setup", "Continue Install", "Don't Install");
}

void LInstallWizardLanguagePage::InstallTranslation() {
    const LInstallWizardLanguageStrings* texts = LInstallWizardLanguageStringsGet(m_info->code);
    const LInstallTranslationInfo& info = *m_info;
    // The lambda captures by reference, which holds because the progress dialog runs it before
    // RunProgressDialog returns.
    const LProcessResult result = LOnlineGetUserInterface().RunProgressDialog(
        nullptr, texts->dialogTitle, [&](LProcessInterface& progress) {
            progress.SetStatus1(texts->status);
            return ProcessInstall(progress, info);
        });
    // Any nonzero result leaves the page open, so the user can try again or continue in English.
    if (result != 0) return;
    // Only an edition that runs ends this one.
    m_accepted = true;
    EnableFinishOnly();
    Finish();
}

void LInstallWizardLanguagePage::Command(int id, int notify) {
    if (id == kIdDownload && m_info != nullptr) {
        InstallTranslation();
        return;
    }
    if (id == kIdContinue) {
        // Page change is enabled before Next, so the move to the next page is allowed.
        EnableChangePage(true);
        Next();
        return;
    }
    LWizardPage::Command(id, notify);
}
