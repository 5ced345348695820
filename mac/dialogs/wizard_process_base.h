#pragma once
// LWizardProcessBase: a wizard page that runs a long operation (Start) while
// it is shown, and is itself the operation's progress interface: three
// status lines and a progress bar on the page report it, the wizard's Cancel
// stops it, and its waits run the wizard's modal session so that the wizard
// stays usable. The operation starts on the turn of the main loop after the
// page is shown.

#include "mac/dialogs/process_interface_modal.h"
#include "mac/dialogs/wizard_page.h"
#include "mac/shell/timer_handler.h"

class LWizardProcessBase : public LWizardPage, public LMacProcessInterfaceModal, public LTimerHandler {
public:
    // The ids of the generated layout (DlgGendlgWIZARDPROCESS).
    static constexpr int kDefaultStatus0Id = 7602;
    static constexpr int kDefaultStatus1Id = 7603;
    static constexpr int kDefaultStatus2Id = 7604;
    static constexpr int kDefaultProgressBarId = 7605;
    // The timer that starts the operation.
    static constexpr int kStartTimerId = 100;

    // -1 takes the default id.
    explicit LWizardProcessBase(int status0 = -1, int status1 = -1, int status2 = -1, int progressBar = -1);

    void InitDialog() override;
    void DestroyDialog() override;
    // Asks the operation to stop; the wizard may close.
    bool CmCancel() override;
    void Activate() override;
    void Deactivate() override;
    bool IsProcessPage() override { return true; }
    void ProcessSessionBegin() override;
    void ProcessSessionStop() override { ModalSessionStop(); }

    // The operation.
    virtual void Start() = 0;
    // An error alert with OK over the page; the operation decides how to go on.
    void SetError(const char* text) override;
    // Lines 0, 1 and 2; other lines change nothing.
    void SetStatus(const char* text, int line) override;
    void SetProgress(double fraction) override;
    void SetProgressIndeterminateOn() override;
    void SetProgressIndeterminateOff() override;
    void EvTimer(int id) override;

    int GetStatusId(int line) const { return line >= 0 && line < 3 ? iStatusIds[line] : -1; }
    int GetProgressBarId() const { return iProgressBarId; }

private:
    int iStatusIds[3];
    int iProgressBarId;
    // The session's first step dispatches what is pending, the start timer
    // among it; the operation waits for the next turn instead of running
    // inside the wizard's change of page.
    bool bBeginningSession = false;
    bool bStartPending = false;
};
