/*
 * Runs a process page's operation from a timer with no delay. Activate arms the timer; EvTimer
 * calls Start, unless a modal session is being begun, in which case ProcessSessionBegin arms the
 * timer again once the session has begun. Deactivate and CmCancel set bStop; Deactivate also drops
 * a start not yet made and stops the session.
 */
#include "mac/dialogs/wizard_process_base.h"

#include "mac/shell/native_view.h"

namespace {

// -1 selects the default control id.
int IdOrDefault(int id, int fallback) { return id == -1 ? fallback : id; }

}  // namespace

LWizardProcessBase::LWizardProcessBase(int status0, int status1, int status2, int progressBar)
    : LMacProcessInterfaceModal(this),
      iStatusIds{IdOrDefault(status0, kDefaultStatus0Id), IdOrDefault(status1, kDefaultStatus1Id),
                 IdOrDefault(status2, kDefaultStatus2Id)},
      iProgressBarId(IdOrDefault(progressBar, kDefaultProgressBarId)) {}

void LWizardProcessBase::InitDialog() {
    TimerInit(*this);
    for (int id : iStatusIds) {
        SetStaticText(id, "");
        EnableControl(id, false);
    }
}

void LWizardProcessBase::DestroyDialog() { TimerDestroy(*this); }

bool LWizardProcessBase::CmCancel() {
    bStop = true;
    return true;
}

void LWizardProcessBase::Activate() {
    // The timer is armed only while the page's view sits in a window.
    if (GetWindowHandle() == nullptr || GetWindowHandle()->window() == nullptr) return;
    bStop = false;
    TimerSet(kStartTimerId, 0);
}

void LWizardProcessBase::Deactivate() {
    bStop = true;
    // A page left before its operation began never begins it.
    TimerReset(kStartTimerId);
    bStartPending = false;
    ModalSessionStop();
}

void LWizardProcessBase::ProcessSessionBegin() {
    // The flag tells EvTimer that the start timer fired while the session was being begun.
    bBeginningSession = true;
    ModalSessionBegin();
    bBeginningSession = false;
    if (bStartPending) {
        bStartPending = false;
        TimerSet(kStartTimerId, 0);
    }
}

void LWizardProcessBase::EvTimer(int id) {
    if (id != kStartTimerId) return;
    if (bBeginningSession) {
        bStartPending = true;
        return;
    }
    Start();
}

void LWizardProcessBase::SetError(const char* text) { PopupBoxError(text); }

void LWizardProcessBase::SetStatus(const char* text, int line) {
    const int id = GetStatusId(line);
    if (id == -1) return;
    SetStaticText(id, text);
    EnableControl(id, true);
}

void LWizardProcessBase::SetProgress(double fraction) { PBSetProgress(iProgressBarId, fraction); }

void LWizardProcessBase::SetProgressIndeterminateOn() { PBSetProgressIndeterminateOn(iProgressBarId); }

void LWizardProcessBase::SetProgressIndeterminateOff() { PBSetProgressIndeterminateOff(iProgressBarId); }
