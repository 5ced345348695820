/*
 * Shows the start-up offer of the related programs that are not installed yet. InitDialog lays out
 * a check box, a title, a by-line and a description for each shown program. EnableControls keeps
 * Select all, the two refusal buttons and OK in step with the ticks. CmOk turns the ticked rows
 * into a bit mask over the program table and, when any row is ticked, opens a wizard with the
 * install progress page. The shared setting RelatedRuns carries the answer from one start to the
 * next: a negative value ends the offer, and CmCancel, which Ask Me Later also reaches, resets it
 * to zero unless the offer was refused.
 */
#include "mac/dialogs/install/related_programs_retry.h"

#include <algorithm>

#include "library/online/related/related_programs.h"
#include "library/system/settings/shared_settings.h"
#include "mac/controls/statics/static_flags.h"
#include "mac/dialogs/install/related_install_progress_page.h"
#include "mac/dialogs/wizard.h"

namespace {

constexpr const char* kIntroduction =
    "These options are not required for Zephon to function. They are optional extras that may complement Zephon and "
    "provide additional functionality.\n\nSelect the tools you would like to use:";

}  // namespace

LRelatedProgramsRetry::LRelatedProgramsRetry() {
    // A negative stored count marks the offer as finished, since both OK and No Thanks store -1.
    // Reading it once here keeps CmCancel from setting it back to zero.
    m_dontResetRuns = LSharedSettingGetInt("Settings", "RelatedRuns", 0) < 0;
}

void LRelatedProgramsRetry::InitDialog() {
    DisableDarkTheme();
    SetCaption("Optional Extras for Zephon");
    // Sizes are given in dialog units and converted to pixels per axis, so the layout follows the
    // dialog font.
    auto px = [this](int units) { return MapDialogUnitsToPixelsX(units); };
    auto py = [this](int units) { return MapDialogUnitsToPixelsY(units); };
    const int width = px(345);
    const int right = width - px(10);
    const int x0 = px(10);
    const int textHeight = GetTextHeightPixels();
    const int spacerHeight = GetSpacerHeightPixels();
    const int spacerWidth = GetSpacerWidthPixels();
    int y = GetMarginHeightPixels();
    // CmOk maps check boxes back to table entries only up to this many shown rows.
    m_maxRows = kLRelatedProgramsMaxRows;
    AddStatic(kIdIntroduction, kIntroduction, LStaticFlags(), x0, y, right - x0, 4 * textHeight);
    y += py(32) + GetCheckBoxHeightPixels();
    AddCheckBox(kIdSelectAll, "Select all", x0, y, right - x0, std::max(textHeight, py(8)));
    // The dialog offers the rows for administrators to every user.
    m_shown = LRelatedProgramsMarkShown(false);
    // A single row hides Select all, so the first row needs only half a spacer below it. With more
    // rows, one text line plus two spacers clear the Select all box.
    y += m_shown == 1 ? spacerHeight / 2 : textHeight + 2 * spacerHeight;
    m_titleFont.CreateFromDialog(GetWindowHandle(), 2, true, false);
    const int textX = x0 + GetRadioButtonWidthPixels() + 2 * spacerWidth;
    int j = 0;
    // Progs ends at the entry whose title is null. Only entries flagged as shown get a row, and j
    // numbers those rows in table order, which is the order CmOk walks again.
    for (const LRelatedProgram* row = Progs; row->title != nullptr; ++row) {
        if ((row->flags & kLRelatedProgramShown) == 0) continue;
        // The box alone needs room for its indicator.
        AddCheckBox(kIdCheckBox + j, "", x0, y + py(6), std::max(GetRadioButtonWidthPixels(), px(10)), py(8));
        // The title is created at a placeholder size and resized once its font is set and its
        // width can be measured.
        AddStatic(kIdTitle + j, row->title, LStaticFlags(), textX, y, 10, 10);
        SetControlFont(kIdTitle + j, m_titleFont);
        int ascent = 0;
        int descent = 0;
        GetTextMetricsPixels(kIdTitle + j, ascent, descent);
        const int titleWidth = MeasureTextWidth(kIdTitle + j);
        // A little slack, so that rounding never wraps the title's last word.
        MoveControlPixels(kIdTitle + j, textX, y, titleWidth + 4, ascent + descent);
        AddStatic(kIdByLine + j, "by Trelm Software", LStaticFlags(), 0, 0, 10, 10);
        int byAscent = 0;
        int byDescent = 0;
        GetTextMetricsPixels(kIdByLine + j, byAscent, byDescent);
        const int byX = textX + titleWidth + spacerWidth;
        MoveControlPixels(kIdByLine + j, byX, y + ascent - byAscent, right - byX, byAscent + byDescent);
        AddStatic(kIdDescription + j, row->description, LStaticFlags(), textX, y + ascent + descent + spacerHeight / 2,
                  right - textX, 2 * textHeight);
        // Each row takes a fixed 40 dialog units, whatever the length of its description.
        y += py(40);
        ++j;
    }
    if (m_shown == 1) ShowControl(kIdSelectAll, false);
    AddHLine(kIdLine, 0, y, width);
    y += py(7);
    const int buttonHeight = GetButtonHeightPixels();
    AddPushButton(kIdAskMeLater, "Ask Me Later", x0, y, px(56), buttonHeight);
    AddPushButton(kIdNoThanks, "No Thanks", right - px(52) - px(4) - px(52), y, px(52), buttonHeight);
    AddOk(right - px(52), y, px(52));
    // OK stays disabled until EnableControls sees a tick.
    EnableControl(kCmdOk, false);
    SizeDialogPixels(width, y + buttonHeight + py(6));
    CenterDialog();
}

void LRelatedProgramsRetry::EnableControls() {
    // all starts false when no row is shown, so Select all stays unticked with zero rows. Any tick
    // disables both refusal buttons and enables OK, so the refusals and OK are never enabled
    // together.
    bool all = m_shown > 0;
    bool any = false;
    for (int j = 0; j < m_shown; ++j) {
        const bool ticked = GetCheck(kIdCheckBox + j);
        all = all && ticked;
        any = any || ticked;
    }
    SetCheck(kIdSelectAll, all);
    EnableControl(kIdAskMeLater, !any);
    EnableControl(kIdNoThanks, !any);
    EnableControl(kCmdOk, any);
}

bool LRelatedProgramsRetry::CmCancel() {
    // Closing the dialog and Ask Me Later both restart the run count at zero, so the offer returns
    // after more starts. A stored refusal or No Thanks skips the reset.
    if (!m_dontResetRuns) LSharedSettingSetInt("Settings", "RelatedRuns", 0);
    return true;
}

bool LRelatedProgramsRetry::CmOk() {
    // Accepting ends the offer for good, whatever the install wizard does afterwards.
    LSharedSettingSetInt("Settings", "RelatedRuns", -1);
    // The ticked programs are added to the existing install selection rather than replacing it.
    uint32_t mask = LRelatedInstallGetSelection();
    uint32_t chosen = 0;
    int j = 0;
    for (int i = 0; Progs[i].title != nullptr && j < m_maxRows; ++i) {
        if ((Progs[i].flags & kLRelatedProgramShown) == 0) continue;
        // Bit i stands for Progs[i], not for row j; if entries 0 and 2 are shown, row 1 is
        // Progs[2], and ticking it sets bit 1u<<2 = 4.
        if (GetCheck(kIdCheckBox + j)) chosen |= 1u << i;
        ++j;
    }
    LRelatedInstallSetSelection(mask | chosen);
    // The progress page installs the selection in its own wizard, opened over this dialog.
    if (chosen != 0) {
        LWizard wizard;
        LRelatedInstallProgressPage progress(false);
        wizard.AddPageNoHelp(progress, kLRelatedInstallProgressLayout, kLRelatedInstallProgressTitle,
                             kLRelatedInstallProgressSubtitle);
        wizard.Open(GetWindowHandle(), kLRelatedWizardCaption);
    }
    return true;
}

void LRelatedProgramsRetry::Command(int id, int notify) {
    if (id == kIdSelectAll) {
        // Every row box takes the new state of Select all; EnableControls then recomputes Select
        // all and the buttons.
        for (int j = 0; j < m_shown; ++j) SetCheck(kIdCheckBox + j, GetCheck(kIdSelectAll));
        EnableControls();
        return;
    }
    if (id == kIdAskMeLater) {
        DoCancelButton();
        return;
    }
    if (id == kIdNoThanks) {
        // Set before DoCancelButton so that the CmCancel it leads to keeps the -1 instead of
        // resetting the count.
        m_dontResetRuns = true;
        LSharedSettingSetInt("Settings", "RelatedRuns", -1);
        DoCancelButton();
        return;
    }
    // Only a row's own box changes the tick state; every id, including those, still reaches the
    // base dialog.
    if (id >= kIdCheckBox && id < kIdCheckBox + m_shown) EnableControls();
    LDialog::Command(id, notify);
}
