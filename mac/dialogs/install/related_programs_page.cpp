/*
 * Shows the page that offers each related program marked as shown, as a checkbox with a bold
 * title, a by-line and a description, plus a select-all box. EnableControls keeps select-all and
 * the page-change button in step with the ticks. CmOk turns the ticked rows into bits of the
 * shared selection. In the installer, cancel works as Skip: every box is cleared and the wizard
 * moves on.
 */
#include "mac/dialogs/install/related_programs_page.h"

#include "library/foundation/rectangle.h"
#include "library/online/related/related_programs.h"
#include "library/system/key.h"
#include "library/system/settings/shared_settings.h"
#include "mac/controls/statics/static_flags.h"
#include "mac/dialogs/wizard.h"

namespace {

constexpr const char* kIntroduction =
    "These options are not required for Zephon to function. They are optional extras that may complement Zephon and "
    "provide additional functionality.\n\nSelect the tools you would like to use:";
constexpr unsigned kEscapeKey = 0x1B;

}  // namespace

int LRelatedProgramsPage::NumberRelatedItems(bool) { return LRelatedProgramsNumberNotInstalled(); }

int LRelatedProgramsPage::NumberRelatedItemsNotInstalled() { return LRelatedProgramsNumberNotInstalled(); }

bool LRelatedProgramsPage::AnyRelatedProgramsNotInstalled() { return LRelatedProgramsAnyNotInstalled(); }

void LRelatedProgramsPage::GetRequiredPageSize(int& width, int& height) const {
    width = 325;
    // Fewer rows than the maximum fit in 176 px of height; otherwise 202.
    height = NumberRelatedItems(true) < kLRelatedProgramsMaxRows ? 176 : 202;
}

void LRelatedProgramsPage::InitDialog() {
    RECT client;
    GetClientRect(client);
    // Converts the client width to dialog units through the 4-unit pixel width, less 7. Example:
    // 300 px wide with px(4) = 6 gives 300 * 4 / 6 - 7 = 193.
    const int widthDU = (client.right - client.left) * 4 / MapDialogUnitsToPixelsX(4) - 7;
    auto px = [this](int units) { return MapDialogUnitsToPixelsX(units); };
    auto py = [this](int units) { return MapDialogUnitsToPixelsY(units); };
    m_maxRows = kLRelatedProgramsMaxRows;
    const int textWidth = px(widthDU - 22);
    AddStatic(kIdIntroduction, kIntroduction, LStaticFlags(), px(22), 0, textWidth,
              MeasureTextHeight(kIntroduction, textWidth));
    AddCheckBox(kIdSelectAll, "Select all", px(22), py(40), textWidth, py(8));
    // m_shown is the number of rows that will be added, and it bounds every checkbox loop.
    m_shown = LRelatedProgramsMarkShown(true);
    m_titleFont.CreateFromDialog(GetWindowHandle(), 2, true, false);
    int j = 0;
    // Walks the program table to its null title; j counts only the shown rows, each placed 37
    // dialog units below the last.
    for (const LRelatedProgram* row = Progs; row->title != nullptr; ++row) {
        if ((row->flags & kLRelatedProgramShown) == 0) continue;
        AddCheckBox(kIdCheckBox + j, "", px(22), py(58 + 37 * j - 1), px(10), py(8));
        AddStatic(kIdTitle + j, row->title, LStaticFlags(), px(36), 0, 10, 10);
        SetControlFont(kIdTitle + j, m_titleFont);
        int ascent = 0;
        int descent = 0;
        GetTextMetricsPixels(kIdTitle + j, ascent, descent);
        const int titleWidth = MeasureTextWidth(kIdTitle + j);
        // Title and by-line share this baseline, each placed by its own ascent, so texts in
        // different fonts line up.
        const int baseline = py(51 + 37 * j) + py(10) - descent;
        // A little slack, so that rounding never wraps the title's last word.
        MoveControlPixels(kIdTitle + j, px(36), baseline - ascent, titleWidth + 4, ascent + descent);
        AddStatic(kIdByLine + j, "by Trelm Software", LStaticFlags(), 0, 0, 10, 10);
        int byAscent = 0;
        int byDescent = 0;
        GetTextMetricsPixels(kIdByLine + j, byAscent, byDescent);
        const int byX = px(36) + titleWidth + GetSpacerWidthPixels();
        // The by-line takes what is left of the row after the title and a spacer.
        MoveControlPixels(kIdByLine + j, byX, baseline - byAscent, px(widthDU) - byX, byAscent + byDescent);
        const int descriptionWidth = px(widthDU - 36);
        AddStatic(kIdDescription + j, row->description, LStaticFlags(), px(36), py(63 + 37 * j), descriptionWidth,
                  MeasureTextHeight(row->description, descriptionWidth));
        ++j;
    }
    // With one program, select-all would repeat its single checkbox.
    if (m_shown == 1) ShowControl(kIdSelectAll, false);
    if (m_inInstaller) SetCancelText(m_shown == 1 ? "Skip" : "Skip All");
}

void LRelatedProgramsPage::Activate() {
    m_skipped = false;
    if (m_inInstaller) {
        ShowNextButton(true);
        EnableGoBack(false);
    }
    EnableControls();
}

void LRelatedProgramsPage::ProgramsSelectAll(bool check) {
    for (int j = 0; j < m_shown; ++j) SetCheck(kIdCheckBox + j, check);
    EnableControls();
}

void LRelatedProgramsPage::EnableControls() {
    // With no rows, all starts false, so select-all is never ticked over an empty list.
    bool all = m_shown > 0;
    bool any = false;
    for (int j = 0; j < m_shown; ++j) {
        const bool ticked = GetCheck(kIdCheckBox + j);
        all = all && ticked;
        any = any || ticked;
    }
    SetCheck(kIdSelectAll, all);
    // The next page can be reached only when at least one program is ticked.
    EnableChangePage(any);
}

bool LRelatedProgramsPage::CmCancel() {
    if (!m_inInstaller) return true;
    // While the escape key is down, the cancel is refused and the page stays as it is.
    if (IsKeyPressed(LKey(kEscapeKey))) return false;
    SetCheck(kIdSelectAll, false);
    for (int j = 0; j < m_shown; ++j) SetCheck(kIdCheckBox + j, false);
    m_skipped = true;
    EnableChangePage(true);
    Next();
    return false;
}

bool LRelatedProgramsPage::CmOk() {
    // Stores 0 when the user skipped and -1 otherwise.
    LSharedSettingSetInt("Settings", "RelatedRuns", m_skipped ? 0 : -1);
    uint32_t mask = LRelatedInstallGetSelection();
    int j = 0;
    // Bit i belongs to position i in the program table, not to the row number. Example: with shown
    // rows at positions 0 and 3, ticking the second row sets bit 3. Bits already selected are
    // kept.
    for (int i = 0; Progs[i].title != nullptr && j < m_maxRows; ++i) {
        if ((Progs[i].flags & kLRelatedProgramShown) == 0) continue;
        if (GetCheck(kIdCheckBox + j)) mask |= 1u << i;
        ++j;
    }
    LRelatedInstallSetSelection(mask);
    return true;
}

void LRelatedProgramsPage::Command(int id, int notify) {
    if (id == kIdSelectAll) {
        ProgramsSelectAll(GetCheck(kIdSelectAll));
        return;
    }
    // A tick on any program checkbox recomputes select-all and page change before the usual
    // handling.
    if (id >= kIdCheckBox && id < kIdCheckBox + m_shown) EnableControls();
    LWizardPage::Command(id, notify);
}
