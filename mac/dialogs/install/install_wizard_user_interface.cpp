/*
 * Builds the first-run install wizard from up to two pages, each added only when it has something
 * to offer, and opens it only when some page was added. The outcome always reports whether the
 * translation was accepted and the shared related-program selection, even when no wizard was
 * shown.
 */
#include "mac/dialogs/install/install_wizard_user_interface.h"

#include "library/online/related/related_programs.h"
#include "mac/dialogs/alert.h"
#include "mac/dialogs/install/install_wizard_language_page.h"
#include "mac/dialogs/install/related_programs_page.h"
#include "mac/dialogs/wizard.h"

LInstallWizardOutcome LInstallWizardUserInterface::RunWizard() {
    LInstallWizardOutcome outcome;
    LWizard wizard;
    int width = 325;
    int height = 166;
    bool pages = false;
    LInstallWizardLanguagePage language;
    if (language.ShouldOfferTranslation()) {
        wizard.AddPageNoHelp(language, "Language Selection", "", width, height);
        pages = true;
    }
    LRelatedProgramsPage related(true);
    // Overwrites the starting 325 x 166, which the language page has already taken when it was
    // added.
    related.GetRequiredPageSize(width, height);
    if (LRelatedProgramsPage::AnyRelatedProgramsNotInstalled()) {
        wizard.AddPageNoHelp(related, "Optional Programs and Extras", "Optional useful programs and utilities", width,
                             height);
        pages = true;
    }
    // With no page, cancelled keeps its default value.
    if (pages) outcome.cancelled = !wizard.Open(nullptr, "Installing Zephon v 7.03");
    outcome.translationAccepted = language.IsTranslationInstallAccepted();
    // Read from the shared selection, which the related page's CmOk writes when that page was
    // shown.
    outcome.relatedProgramsToInstall = LRelatedInstallGetSelection();
    return outcome;
}

void LInstallWizardUserInterface::DisplayError(const char* caption, const char* text) {
    LAlert::DisplayOkError(nullptr, text, caption);
}

void LInstallWizardUserInterface::ShowWaitCursor(bool shown) {
    if (shown) {
        // The wait cursor lasts as long as the object; showing again replaces it, and hiding
        // destroys it.
        m_waiting = std::make_unique<LGuiHourGlass>();
    } else {
        m_waiting.reset();
    }
}

void LInstallWizardUserInterface::InstallRelatedChain(uint32_t programs) { LInstallRelatedChain(programs); }
