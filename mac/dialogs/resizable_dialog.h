#pragma once
// LResizableDialog: a key dialog that is resizable, run modally or modeless,
// whose size is restored from and stored under a settings name.

#include <string>

#include "mac/dialogs/mac_key_dialog.h"
#include "mac/dialogs/resizable.h"

class LResizableDialog : public LMacKeyDialog<LDialog>, public LResizable {
public:
    LResizableDialog() = default;
    ~LResizableDialog() override = default;

    // Sizes in character units; the last integer is not used. A second Open
    // of an open dialog only shows it and reports false.
    bool Open(LNativeView* parent, const char* settingsName, int width, int height, int minWidth, int minHeight,
              int iconId, int);
    // Floats and shows the window; the caller checks whether it exists.
    void OpenModeless(LNativeView* parent, const char* settingsName, int width, int height, int minWidth,
                      int minHeight, int iconId);
    // Hooks for the owner's InitDialog and DestroyDialog: the size is stored
    // each time the window goes.
    void ResizableDialogInit() {}
    void ResizableDialogDestroy();

    // 'ok  ' for a modeless dialog, else 'not!'.
    void Close() override;
    using LDialog::Close;
    void LayoutControls(int width, int height) override;
    void LayoutControls(int x, int y, int width, int height) override;

    const char* GetSettingsName() const { return strSettingsName.c_str(); }

private:
    std::string strSettingsName;
};
