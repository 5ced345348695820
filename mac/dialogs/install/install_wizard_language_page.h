#pragma once
// The install wizard's first page: offers the translated edition of the
// user's language instead of going on in English. Accepting downloads,
// checks and starts that edition; the installation then ends this run.

#include "library/online/install/install_translation.h"
#include "mac/dialogs/wizard_page.h"

class LInstallWizardLanguagePage : public LWizardPage {
public:
    enum { kIdQuestion = 1001, kIdDownload = 1002, kIdContinue = 1003 };

    LInstallWizardLanguagePage();

    bool ShouldOfferTranslation() const { return m_info != nullptr; }
    // Set once the translated edition has started.
    bool IsTranslationInstallAccepted() const { return m_accepted; }
    static bool IsFreeLanguage(const char* code) { return LInstallIsFreeLanguage(code); }
    static LProcessResult ProcessInstall(LProcessInterface& progress, const LInstallTranslationInfo& info) {
        return LInstallTranslationProcessInstall(progress, info);
    }

    void InitDialog() override;
    bool CmCancel() override;
    void Command(int id, int notify) override;
    void Activate() override;
    void Deactivate() override;

private:
    void InstallTranslation();

    const LInstallTranslationInfo* m_info = nullptr;
    bool m_accepted = false;
};
