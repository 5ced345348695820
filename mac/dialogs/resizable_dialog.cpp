/*
 * Opens a resizable key dialog, either modally or as a floating window. Both paths create the
 * window at the pixel size of the size given in character units, install the key handler, keep the
 * settings name and bind the resizable mix-in, which restores the stored size.
 * ResizableDialogDestroy removes the key handler and stores the size under the same name.
 */
#include "mac/dialogs/resizable_dialog.h"

// A null settings name is kept as an empty string. The layout root is cleared once the modal run
// returns.
bool LResizableDialog::Open(LNativeView* parent, const char* settingsName, int width, int height, int minWidth,
                            int minHeight, int, int) {
    if (IsWindowValid()) {
        ShowWindow(true);
        return false;
    }
    if (!CreateResizableModalWindow(MapCharacterUnitsToPixelsX(width), MapCharacterUnitsToPixelsY(height), nullptr))
        return false;
    InitKeyHandler(*this);
    strSettingsName = settingsName != nullptr ? settingsName : "";
    ResizableInitCharUnits(*this, strSettingsName.c_str(), width, height, minWidth, minHeight);
    const bool ok = RunModal(OwnerOf(parent), 2);
    layoutRoot.Clear();
    return ok;
}

void LResizableDialog::OpenModeless(LNativeView* parent, const char* settingsName, int width, int height,
                                    int minWidth, int minHeight, int) {
    if (IsWindowValid()) {
        ShowWindow(true);
        return;
    }
    // Set before the window exists, so that Close knows which mode the dialog is in.
    bModeless = true;
    if (!CreateResizableModelessWindow(MapCharacterUnitsToPixelsX(width), MapCharacterUnitsToPixelsY(height),
                                       nullptr))
        return;
    InitKeyHandler(*this);
    strSettingsName = settingsName != nullptr ? settingsName : "";
    ResizableInitCharUnits(*this, strSettingsName.c_str(), width, height, minWidth, minHeight);
    RunFloating(OwnerOf(parent), 2, true);
}

void LResizableDialog::ResizableDialogDestroy() {
    DestroyKeyHandler();
    ResizableDestroy(*this, strSettingsName.c_str());
}

void LResizableDialog::Close() { LDialog::Close(bModeless ? kCmdOk : kCmdCancel); }

void LResizableDialog::LayoutControls(int width, int height) {
    // No toolbar or status bar of this system takes room in a dialog.
    LayoutControls(0, 0, width, height);
}

void LResizableDialog::LayoutControls(int x, int y, int width, int height) {
    LDialog::LayoutControls(x, y, width, height);
}
