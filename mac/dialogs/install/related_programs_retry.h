#pragma once
// The start-up offer of optional extras ("Optional Extras for Zephon"):
// the related programs not installed yet, at most four, each with a check
// box. OK installs the ticked ones; "Ask Me Later" asks again after more
// starts; "No Thanks" never asks again.

#include "mac/dialogs/dialog.h"
#include "mac/paint/gui_font.h"

class LRelatedProgramsRetry : public LDialog {
public:
    enum { kIdIntroduction = 101, kIdSelectAll = 103, kIdAskMeLater = 123, kIdNoThanks = 124, kIdLine = 125,
           kIdCheckBox = 310, kIdTitle = 330, kIdDescription = 340, kIdByLine = 390 };

    LRelatedProgramsRetry();

    int GetShownCount() const { return m_shown; }

    void InitDialog() override;
    bool CmOk() override;
    bool CmCancel() override;
    void EnableControls() override;
    void Command(int id, int notify) override;

private:
    bool m_dontResetRuns = false;
    int m_maxRows = 0;
    int m_shown = 0;
    LGuiFont m_titleFont;
};
