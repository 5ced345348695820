/*
 * Builds and runs the raw settings window. DlgGendlgRAWENCODE places the controls listed in
 * kDlgGendlgRAWENCODE. RunModal opens the window with that generator while pointing at the owning
 * LRawSettingsDialog, and the overridden slots pass InitDialog, OK, Restore Defaults and Help on
 * to it. The list and text accessors act on whichever control kind, pull-down list or combo box,
 * exists under an id. BuildLayout then arranges the controls as a table.
 */
#include "mac/dialogs/raw_settings_window.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "mac/controls/buttons/button_flags.h"
#include "mac/controls/statics/static_flags.h"
#include "platform/ui/thread_check.h"

// Each table entry is offset by the origin. The special layout gets the dialog's full width, and a
// height that reaches one button height and one margin below the button row, all in pixels.
void DlgGendlgRAWENCODE(LDialog& dialog, int x, int y, bool asDialog) {
    LDialogGenData::InitTheme(dialog);
    for (const LRawSettingsControl& c : kDlgGendlgRAWENCODE) {
        const int left = x + c.x, top = y + c.y;
        switch (c.kind) {
            case LRawControlKind::StaticText:
                dialog.AddStatic(c.id, c.text, LStaticFlags(), left, top, c.width, c.height);
                break;
            case LRawControlKind::PullDownList: dialog.AddPullDownList(c.id, left, top, c.width, c.height); break;
            case LRawControlKind::ComboBox: dialog.AddComboBox(c.id, left, top, c.width); break;
            case LRawControlKind::HorizontalLine: dialog.AddHLine(c.id, left, top, c.width); break;
            case LRawControlKind::Button:
                dialog.AddButton(c.id, c.text, LButtonFlags(), left, top, c.width, c.height, false);
                break;
        }
    }
    if (asDialog) {
        dialog.AddHelp(x + 18, y + kLRawButtonsY);
        dialog.AddCancel(x + 330, y + kLRawButtonsY, 100);
        dialog.AddOk(x + 444, y + kLRawButtonsY, 100);
    }
    dialog.LayoutOkCancelHelpSpecial(
        kLRawRestoreDefaults, dialog.GetPixelsFromLogicalPoints(x), dialog.GetPixelsFromLogicalPoints(y),
        dialog.GetPixelsFromLogicalPoints(kLRawSettingsDialogWidth),
        dialog.GetPixelsFromLogicalPoints(kLRawButtonsY) + dialog.GetButtonHeightPixels() + dialog.GetMarginHeightPixels());
}

std::unique_ptr<LRawSettingsDialogWindow> LRawSettingsWindow::Create(LNativeView* parent) {
    return std::make_unique<LRawSettingsWindow>(parent);
}

bool LRawSettingsWindow::RunModal(LRawSettingsDialog& owner, const char* title, int width, int height) {
    zephon::ui::AssertMainThread();
    dialog = &owner;
    // The dialog pointer is set only while Open runs. Slots that fire outside that span find null
    // and fall back to their base behaviour.
    const bool ok = Open(parentView, LDialogGenData(title, width, height, DlgGendlgRAWENCODE, true));
    dialog = nullptr;
    return ok;
}

// An id may name either kind of control. Each kind found under it is filled, and an id of neither
// kind is ignored.
void LRawSettingsWindow::FillList(int id, const char* const* items) {
    if (GetPullDownListImpl(id) != nullptr) PDLFill(id, items);
    if (GetComboBoxImpl(id) != nullptr) CBFill(id, items);
}

void LRawSettingsWindow::SelectItem(int id, int index) {
    if (GetPullDownListImpl(id) != nullptr) PDLSetCurSel(id, index);
    if (GetComboBoxImpl(id) != nullptr) CBSetCurSel(id, index);
}

// Returns -1 for an id of neither kind and for a combo box with no current entry. A pull-down
// list's index is returned unchanged. For example, a combo box with entry 2 chosen and then edited
// gives -1.
int LRawSettingsWindow::GetSelection(int id) {
    if (GetPullDownListImpl(id) != nullptr) return PDLGetCurSel(id);
    LCocoaComboBoxImpl* box = GetComboBoxImpl(id);
    if (box == nullptr) return -1;
    const int selected = CBGetCurSel(id);
    if (selected < 0) return -1;
    // A text typed over the chosen entry is no selection.
    char text[260] = {}, item[260] = {};
    CBGetText(id, text);
    CBGetItemText(box, selected, item);
    return std::strcmp(text, item) == 0 ? selected : -1;
}

void LRawSettingsWindow::SetText(int id, const char* text) {
    if (GetComboBoxImpl(id) != nullptr) CBSetText(id, text);
}

// Only combo boxes supply text. For any other id the caller's buffer receives an empty string, and
// snprintf truncates the result to size with a terminator.
void LRawSettingsWindow::GetText(int id, char* text, size_t size) {
    if (text == nullptr || size == 0) return;
    char whole[260] = {};
    if (GetComboBoxImpl(id) != nullptr) CBGetText(id, whole);
    std::snprintf(text, size, "%s", whole);
}

void LRawSettingsWindow::OpenHelpTopic(int topic) { DisplayHelpPage(std::to_string(topic).c_str()); }

void LRawSettingsWindow::InitDialog() {
    if (dialog != nullptr) dialog->InitDialog();
    BuildLayout();
}

// With no bound dialog, OK is accepted.
bool LRawSettingsWindow::CmOk() { return dialog == nullptr || dialog->CmOk(); }

// Restore Defaults goes to the dialog's own handler. Every other command, and Restore Defaults
// itself when no dialog is bound, gets the base dialog's handling.
void LRawSettingsWindow::Command(int id, int notify) {
    if (id == kLRawRestoreDefaults && dialog != nullptr) {
        dialog->Command(id, notify);
        return;
    }
    LDialog::Command(id, notify);
}

void LRawSettingsWindow::CmHelp() {
    if (dialog != nullptr) dialog->CmHelp();
}

// The inner table has margins on the left, top and right but none at the bottom, because the
// OK/Cancel/Help row added after it closes the layout. Each of the three rows pairs a label with
// its control and is followed by a standard vertical gap.
void LRawSettingsWindow::BuildLayout() {
    LayoutRoot& root = GetLayoutRoot();
    root.StartTable(this);
    auto* inner = root.ApplyMargins(this, GetMarginWidthPixels(), GetMarginHeightPixels(), GetMarginWidthPixels(), 0);
    const LGUILayoutAttributes label(MapCharacterUnitsToPixelsX(20.0f), GetTextHeightPixels(), 0, 0, kLayoutAlignLeft,
                                     kLayoutAlignCenterV);
    const LGUILayoutAttributes control(MapCharacterUnitsToPixelsX(25.0f), GetInputHeightPixels(), 100, 0,
                                       kLayoutAlignCenterH, kLayoutAlignCenterV);
    const int rows[3][2] = {{kLRawFormatLabel, kLRawFormatList},
                            {kLRawSampleRateLabel, kLRawSampleRateCombo},
                            {kLRawChannelLabel, kLRawChannelList}};
    for (const auto& row : rows) {
        // The label takes 0.3 of the row; narrower, it goes above its list.
        inner->AddRowAutoHVBoxPDL(this, 0.3, row[0], label, row[1], control, true, false);
        inner->AddVSpaceRowStandard();
    }
    auto* restore = inner->AddRowHBox(this);
    // Equal elastic spaces on both sides centre the Restore Defaults button in its row.
    restore->AddHSpaceElastic(0, 100);
    restore->AddControl(kLRawRestoreDefaults,
                        LGUILayoutAttributes(MapCharacterUnitsToPixelsX(20.0f), GetButtonHeightPixels(), 0, 0,
                                             kLayoutAlignCenterH, kLayoutAlignCenterV));
    restore->AddHSpaceElastic(0, 100);
    inner->AddVSpaceRowStandard();
    inner->EndTable(this);
    root.AddOkCancelHelp(-1, -1);
    root.EndTable(this);
}
