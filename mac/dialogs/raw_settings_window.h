#pragma once
// LRawSettingsWindow: the window of the raw and VOX settings dialog
// (LRawSettingsDialog), a modal dialog built from DlgGendlgRAWENCODE. The
// dialog's logic stays with the dialog; the window shows its controls,
// lays them out and hands OK, Restore Defaults and Help back to it. The
// application registers Create with LRawSettingsDialog::SetWindowFactory.
// Main thread only.

#include <memory>

#include "library/soundfile/raw/raw_settings_dialog.h"
#include "mac/dialogs/dialog.h"

// Adds the dialog's controls at the origin (x, y) in points; with asDialog
// clear (controls embedded in another window) without Help, Cancel and OK.
void DlgGendlgRAWENCODE(LDialog& dialog, int x, int y, bool asDialog);

class LRawSettingsWindow : public LDialog, public LRawSettingsDialogWindow {
public:
    explicit LRawSettingsWindow(LNativeView* parent) : parentView(parent) {}
    ~LRawSettingsWindow() override = default;

    // The window factory of LRawSettingsDialog.
    static std::unique_ptr<LRawSettingsDialogWindow> Create(LNativeView* parent);

    // LRawSettingsDialogWindow
    bool RunModal(LRawSettingsDialog& dialog, const char* title, int width, int height) override;
    void SetCaption(const char* text) override { LMacWindow::SetCaption(text); }
    void SetOkButtonText(const char* text) override { LDialog::SetOkButtonText(text); }
    void FillList(int id, const char* const* items) override;
    void SelectItem(int id, int index) override;
    int GetSelection(int id) override;
    void SetText(int id, const char* text) override;
    void GetText(int id, char* text, size_t size) override;
    void FocusOkButton() override { SetFocus(kCmdOk); }
    void PopupControlDataInvalid(int id, const char* message) override {
        LMacWindow::PopupControlDataInvalid(id, message, nullptr);
    }
    void OpenHelpTopic(int topic) override;

    // The window's slots, handed to the dialog.
    void InitDialog() override;
    bool CmOk() override;
    void Command(int id, int notify) override;
    void CmHelp() override;

private:
    void BuildLayout();

    LNativeView* parentView;
    LRawSettingsDialog* dialog = nullptr;
};
