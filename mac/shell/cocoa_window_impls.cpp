/*
 * Handles key routing for both platform window kinds, plus the panel's floating and auto-close
 * behaviour. Both kinds first offer key downs and ups to a LCocoaViewBase content view and fall
 * back to the base window only when it does not handle them. A plain space arriving as a key
 * equivalent goes straight to the delegate. The panel's floating mode subscribes to the
 * application's resign-active and become-active notifications, dropping keep-above while the
 * application is inactive and restoring it on return. Observer tokens are removed on every
 * re-setup and in the destructor.
 */
#include "mac/shell/cocoa_panel_impl.h"
#include "mac/shell/cocoa_view_base.h"
#include "mac/shell/cocoa_window_impl.h"
#include "mac/shell/key_codes.h"
#include "mac/shell/native_application.h"
#include "mac/shell/notification_center.h"
#include "platform/ui/thread_check.h"

namespace {

bool IsPlainSpace(const LNativeEvent& event) {
    // Only the high 16 bits of the flags count as modifiers, minus caps lock; so a space typed
    // with caps lock on is still plain, but one with any other high-bit modifier is not.
    return event.characters == " " && (LCocoaModifierFlagsFromNative(event.modifiers) & 0xFFFF0000u & ~kCocoaCapsLock) == 0;
}

bool ContentHandlesKey(LNativeWindow& window, const LNativeEvent& event, bool down) {
    // A content view of any other type never sees the key here, and the base window handles it.
    auto* base = dynamic_cast<LCocoaViewBase*>(window.contentView());
    if (base == nullptr) return false;
    return down ? base->handleKeyDown(event) : base->handleKeyUp(event);
}

}  // namespace

bool LCocoaWindowImpl::performKeyEquivalent(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    if (IsPlainSpace(event)) return passSpaceToDelegate(event);
    return LNativeWindow::performKeyEquivalent(event);
}

bool LCocoaWindowImpl::keyDown(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    if (ContentHandlesKey(*this, event, true)) return true;
    return LNativeWindow::keyDown(event);
}

bool LCocoaWindowImpl::keyUp(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    if (ContentHandlesKey(*this, event, false)) return true;
    return LNativeWindow::keyUp(event);
}

LCocoaPanelImpl::~LCocoaPanelImpl() {
    zephon::ui::AssertMainThread();
    LNotificationCenter::Default().removeObserver(appDeactivationObserver);
    LNotificationCenter::Default().removeObserver(appActivationObserver);
}

void LCocoaPanelImpl::setAutoCloseOnFocusLost(bool flag) {
    zephon::ui::AssertMainThread();
    if (flag == bAutoCloseOnFocusLost) return;
    bAutoCloseOnFocusLost = flag;
    if (flag) {
        // The level in force before auto-close is saved so that turning it off can restore it.
        iNonAutoCloseLevel = level();
        setLevel(LevelForKey(11));
        return;
    }
    // A saved level below 1 falls back to LevelForKey(5).
    setLevel(iNonAutoCloseLevel < 1 ? LevelForKey(5) : iNonAutoCloseLevel);
}

void LCocoaPanelImpl::SetPlatformFloating(bool floating) {
    zephon::ui::AssertMainThread();
    floating_ = floating;
    // Keep-above also stays on when not floating, as long as the level is above normal.
    platform().SetKeepAbove(floating || level() > kNormalLevel);
}

void LCocoaPanelImpl::setFloatingPanel(bool flag) {
    zephon::ui::AssertMainThread();
    SetPlatformFloating(flag);
    LNotificationCenter& center = LNotificationCenter::Default();
    center.removeObserver(appDeactivationObserver);
    center.removeObserver(appActivationObserver);
    // Zeroing the tokens keeps a later removal from acting on stale ones; with flag false the
    // panel ends up with no observers.
    appDeactivationObserver = appActivationObserver = 0;
    if (!flag) return;
    const void* app = &LNativeApplication::Shared();
    appDeactivationObserver = center.addObserver(kApplicationWillResignActiveNotification, app, [this](const void*) {
        // In full screen the deactivation is ignored and the floating state is left alone.
        if (styleMask() & kFullScreen) return;
        // Visibility at deactivation is recorded, so activation restores floating only for a panel
        // that was showing.
        wasVisible = isVisible();
        if (wasVisible) {
            floating_ = false;
            platform().SetKeepAbove(false);
            orderFront();
        }
    });
    appActivationObserver = center.addObserver(kApplicationWillBecomeActiveNotification, app, [this](const void*) {
        if ((styleMask() & kFullScreen) == 0 && wasVisible) SetPlatformFloating(true);
    });
}

bool LCocoaPanelImpl::canBecomeKeyWindow() const {
    zephon::ui::AssertMainThread();
    // A panel without title bar and resize frame becomes key whenever it is
    // enabled, where the window system would refuse.
    if ((styleMask() & 9) == 0) return enabled();
    return enabled() && platformCanBecomeKey();
}

bool LCocoaPanelImpl::worksWhenModal() const {
    zephon::ui::AssertMainThread();
    LNativeWindow* modal = LNativeApplication::Shared().modalWindow();
    // A panel works under a modal window when that window is its parent, or at any time while
    // auto-close is on.
    return (modal != nullptr && parentWindow() == modal) || bAutoCloseOnFocusLost;
}

bool LCocoaPanelImpl::performKeyEquivalent(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    if (IsPlainSpace(event)) return passSpaceToDelegate(event);
    if (LNativeWindow::performKeyEquivalent(event)) return true;
    LNativeView* responder = firstResponder();
    // If no key equivalent matched but a text control or edit view has focus, the event is still
    // reported as handled.
    return responder != nullptr && (responder->isTextControl() || responder->isEditView());
}

bool LCocoaPanelImpl::keyDown(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    if (ContentHandlesKey(*this, event, true)) return true;
    return LNativeWindow::keyDown(event);
}

bool LCocoaPanelImpl::keyUp(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    if (ContentHandlesKey(*this, event, false)) return true;
    return LNativeWindow::keyUp(event);
}
