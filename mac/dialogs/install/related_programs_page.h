#pragma once
// The page of optional extras: the maker's related programs that are not
// installed yet, at most four, each with a check box; the ticked ones are
// added to the set to install. In the install wizard the cancel button
// skips the page instead of cancelling the installation.

#include "mac/dialogs/wizard_page.h"
#include "mac/paint/gui_font.h"

class LRelatedProgramsPage : public LWizardPage {
public:
    enum { kIdIntroduction = 101, kIdSelectAll = 103, kIdCheckBox = 310, kIdTitle = 330, kIdDescription = 340,
           kIdByLine = 390 };

    explicit LRelatedProgramsPage(bool inInstaller) : m_inInstaller(inInstaller) {}

    static int NumberRelatedItems(bool);
    static int NumberRelatedItemsNotInstalled();
    static bool AnyRelatedProgramsNotInstalled();
    // Dialog units for the wizard.
    void GetRequiredPageSize(int& width, int& height) const;
    void ProgramsSelectAll(bool check);
    int GetShownCount() const { return m_shown; }

    void InitDialog() override;
    bool CmOk() override;
    bool CmCancel() override;
    void EnableControls() override;
    void Command(int id, int notify) override;
    void Activate() override;

private:
    bool m_inInstaller;
    int m_maxRows = 0;
    int m_shown = 0;
    bool m_skipped = false;
    LGuiFont m_titleFont;
};
