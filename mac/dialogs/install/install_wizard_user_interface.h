#pragma once
// What the first-run installation shows: the install wizard (the language
// page and the page of optional extras, each only when it has something to
// offer), its error alerts, and the second copy of the program that
// installs the chosen extras.

#include <memory>

#include "library/online/install/install_run.h"
#include "mac/gui/gui_cursor.h"

class LInstallWizardUserInterface : public LInstallUserInterface {
public:
    LInstallWizardOutcome RunWizard() override;
    void DisplayError(const char* caption, const char* text) override;
    void ShowWaitCursor(bool shown) override;
    void InstallRelatedChain(uint32_t programs) override;

private:
    std::unique_ptr<LGuiHourGlass> m_waiting;
};
