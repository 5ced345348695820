/*
 * Runs a dialog as a floating window tied to its parent through notification-center observers. Run
 * floats the window and calls ApplyAutoClose. When auto-close is on, that registers observers that
 * cancel the dialog when the parent closes, miniaturises or starts a live resize. Otherwise Run
 * adds ties that close the dialog with its parent and, for a non-miniaturizable dialog, hide and
 * reshow it with the parent. An observer on the dialog's own close drops both groups, and each
 * Forget method removes that own-close observer only once the other group is empty too.
 */
#include "mac/dialogs/modeless_dialog.h"

#include "mac/shell/cocoa_panel_impl.h"
#include "mac/shell/native_window.h"
#include "mac/shell/notification_center.h"

LModelessDialog::LModelessDialog() { bModeless = true; }

// Closes first, while the window still exists, then removes every observer, since their callbacks
// capture this.
LModelessDialog::~LModelessDialog() {
    if (GetWindowHandle() != nullptr) Close(kCmdOk);
    ForgetParentTies();
    ForgetAutoCloseObservers();
}

bool LModelessDialog::Run(LWindow* parent, LCocoaDialogCenterMode mode) {
    // ApplyAutoClose runs even without a parent, so the flag still reaches a panel window.
    if (!RunFloating(parent, mode, bShowOnRun)) return false;
    ApplyAutoClose();
    LNativeWindow* parentWindow = parent != nullptr ? parent->GetPlatformWindow() : nullptr;
    LNativeWindow* own = GetPlatformWindow();
    // With auto-close on, the auto-close observers already cover the parent's close, so no parent
    // ties are added.
    if (parentWindow == nullptr || own == nullptr || bAutoCloseOnFocusLost) return true;
    ForgetParentTies();
    observedParent = parentWindow;
    auto& center = LNotificationCenter::Default();
    // The window is looked up again each time: it may be gone by then.
    parentCloseToken = center.addObserver(kWindowWillCloseNotification, parentWindow, [this](const void*) {
        if (LNativeWindow* window = GetPlatformWindow()) window->performClose();
    });
    // Only a dialog whose own style lacks the miniaturize flag follows the parent's miniaturise
    // and deminiaturise; a miniaturizable dialog is left alone.
    if ((own->styleMask() & LNativeWindow::kMiniaturizable) == 0) {
        parentTokens.push_back(center.addObserver(kWindowWillMiniaturizeNotification, parentWindow, [this](const void*) {
            if (LNativeWindow* window = GetPlatformWindow()) window->orderOut();
        }));
        parentTokens.push_back(
            center.addObserver(kWindowDidDeminiaturizeNotification, parentWindow, [this](const void*) {
                if (LNativeWindow* window = GetPlatformWindow()) window->orderFront();
            }));
    }
    // The ties last as long as the dialog's window.
    ownCloseToken = center.addObserver(kWindowWillCloseNotification, own, [this](const void*) {
        ForgetParentTies();
        ForgetAutoCloseObservers();
    });
    return true;
}

void LModelessDialog::ApplyAutoClose() {
    LWindow* parent = GetParent();
    LNativeWindow* parentWindow = parent != nullptr ? parent->GetPlatformWindow() : nullptr;
    LNativeWindow* own = GetPlatformWindow();
    if (bAutoCloseOnFocusLost && parentWindow != nullptr && own != nullptr) {
        auto& center = LNotificationCenter::Default();
        // A parent-close tie from an earlier Run is removed, because the cancel observer below
        // takes its place.
        if (parentCloseToken != 0) {
            center.removeObserver(parentCloseToken);
            parentCloseToken = 0;
        }
        ForgetAutoCloseObservers();
        observedParent = parentWindow;
        // The flag is checked again when the notification arrives, because Close turns it off.
        const auto cancel = [this](const void*) {
            if (bAutoCloseOnFocusLost && GetPlatformWindow() != nullptr) SendCommand(kCmdCancel);
        };
        for (const char* name :
             {kWindowWillCloseNotification, kWindowWillMiniaturizeNotification, kWindowWillStartLiveResizeNotification})
            autoCloseTokens.push_back(center.addObserver(name, parentWindow, cancel));
        if (ownCloseToken == 0) {
            ownCloseToken = center.addObserver(kWindowWillCloseNotification, own, [this](const void*) {
                ForgetParentTies();
                ForgetAutoCloseObservers();
            });
        }
    }
    // Runs whether the flag is on or off, so turning it off also reaches the panel; a window that
    // is not an LCocoaPanelImpl is skipped.
    if (auto* panel = dynamic_cast<LCocoaPanelImpl*>(own)) panel->setAutoCloseOnFocusLost(bAutoCloseOnFocusLost);
}

void LModelessDialog::ForgetParentTies() {
    auto& center = LNotificationCenter::Default();
    if (parentCloseToken != 0) center.removeObserver(parentCloseToken);
    parentCloseToken = 0;
    for (int token : parentTokens) center.removeObserver(token);
    parentTokens.clear();
    // The own-close observer stays while auto-close observers remain, so they can still be removed
    // when the window closes.
    if (ownCloseToken != 0 && autoCloseTokens.empty()) {
        center.removeObserver(ownCloseToken);
        ownCloseToken = 0;
    }
}

void LModelessDialog::ForgetAutoCloseObservers() {
    auto& center = LNotificationCenter::Default();
    for (int token : autoCloseTokens) center.removeObserver(token);
    autoCloseTokens.clear();
    if (ownCloseToken != 0 && parentCloseToken == 0 && parentTokens.empty()) {
        center.removeObserver(ownCloseToken);
        ownCloseToken = 0;
    }
}

void LModelessDialog::Close(int code) {
    if (GetWindowHandle() == nullptr) return;
    // Off first, so that what closing itself causes does not close it twice.
    bAutoCloseOnFocusLost = false;
    LDialog::Close(code);
    layoutRoot.Clear();
}

void LModelessDialog::EvDeactivate() {
    if (!bAutoCloseOnFocusLost) return;
    if (LNativeWindow* window = GetPlatformWindow()) {
        // Drops keyboard focus and hides the window before the cancel command is sent.
        window->makeFirstResponder(nullptr);
        window->orderOut();
    }
    SendCommand(kCmdCancel);
}

void LModelessDialog::SetAutoCloseOnFocusLost(bool autoClose) {
    // Setting the same value does nothing. Before the window exists, only the flag changes, and
    // Run applies it later.
    if (autoClose == bAutoCloseOnFocusLost) return;
    bAutoCloseOnFocusLost = autoClose;
    if (GetWindowHandle() != nullptr) ApplyAutoClose();
}

bool LModelessDialog::OpenBlankBorderless(LNativeView* parent) {
    // With this flag off, a later Run floats the window without showing it.
    bShowOnRun = false;
    return LDialog::OpenBlankBorderless(parent, 0, 0);
}
