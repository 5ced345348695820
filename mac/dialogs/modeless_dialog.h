#pragma once
// LModelessDialog: a dialog that floats beside its parent instead of running
// modally. It closes with its parent and hides while the parent is
// miniaturised; with auto-close on it closes as soon as the user turns to
// something else, or the parent closes, miniaturises or starts a resize.

#include <vector>

#include "mac/dialogs/dialog.h"

class LModelessDialog : public LDialog {
public:
    LModelessDialog();
    // Closes a window still open with 'ok  '.
    virtual ~LModelessDialog();

    // Floats the window and returns at once; false when it could not start.
    bool Run(LWindow* parent, LCocoaDialogCenterMode mode) override;
    void Close(int code) override;
    void Close() override { Close(kCmdCancel); }
    void EvDeactivate() override;

    void SetAutoCloseOnFocusLost(bool autoClose);
    bool IsAutoCloseOnFocusLost() const { return bAutoCloseOnFocusLost; }
    // A borderless window of no size that the run does not show: its owner
    // sizes and shows it.
    bool OpenBlankBorderless(LNativeView* parent);
    using LDialog::OpenBlankBorderless;

private:
    void ApplyAutoClose();
    void ForgetParentTies();
    void ForgetAutoCloseObservers();

    bool bAutoCloseOnFocusLost = false;
    bool bShowOnRun = true;
    // The platform window the ties and observers watch.
    const void* observedParent = nullptr;
    int parentCloseToken = 0;
    std::vector<int> parentTokens;
    std::vector<int> autoCloseTokens;
    int ownCloseToken = 0;
};
