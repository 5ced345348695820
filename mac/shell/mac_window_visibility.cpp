// LMacWindow: visibility, focus, activation and window events.

#include "mac/shell/child_view_tooltips.h"
#include "mac/shell/cocoa_panel_impl.h"
#include "mac/shell/cocoa_window_content_view.h"
#include "mac/shell/custom_cocoa_scroll_view.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/mac_window_manager.h"
#include "mac/shell/mouse_capture.h"
#include "mac/shell/native_application.h"
#include "mac/shell/window.h"
#include "platform/ui/thread_check.h"

namespace {

// Visible as a control: in a tree, and neither it nor an ancestor hidden.
bool ControlVisible(const LNativeView* view) {
    // A view without a superview counts as not visible.
    return view != nullptr && view->superview() != nullptr && !view->isHiddenOrHasHiddenAncestor();
}

// A view that does not answer isEnabled counts as enabled.
bool ControlEnabled(const LNativeView* view) { return view == nullptr || !view->respondsToIsEnabled() || view->isEnabled(); }

// On no tab page, or on the selected one.
bool OnSelectedTabPage(LNativeView* view) {
    // The nearest ancestor carrying tab-item data decides the result. Outer tab views are not
    // consulted.
    for (LNativeView* v = view; v != nullptr; v = v->superview()) {
        auto* item = dynamic_cast<LTabViewItemState*>(LAssociatedData::GetDataDirect(v, &kTabViewItemKey));
        if (item != nullptr) return item->tabState() == 0;
    }
    return true;
}

// Only its address serves as the associated-data key.
const unsigned char kLWindowAlreadyShownKey = 0;

}  // namespace

// For an embedded window, hidden is toggled on its scroll view if it has one, otherwise on
// hWindow. Tooltips and invalidation run only on a hidden-to-shown change. For a real window,
// hiding in full screen first starts the exit. If the exit is still in progress, the hide is left
// to the manager; otherwise orderOut runs at once.
void LMacWindow::ShowWindow(bool show) {
    zephon::ui::AssertMainThread();
    if (!bRealWindow) {
        if (hWindow == nullptr) return;
        LNativeView* target = GetEmbeddedScrollView() != nullptr ? GetEmbeddedScrollView() : hWindow;
        const bool wasHidden = target->isHidden();
        target->setHidden(!show);
        if (show && wasHidden) {
            UpdateChildViewTooltips(hWindow);
            LMacInvalidateHierarchy(hWindow);
        }
        if (show) target->setNeedsDisplay(true);
        return;
    }
    if (!pCocoaWindow) return;
    if (show) {
        if (pWindowManager) {
            pWindowManager->showWindow();
        } else {
            pCocoaWindow->makeKeyAndOrderFront();
        }
        return;
    }
    if (IsWindowInFullScreen()) {
        pCocoaWindow->toggleFullScreen();
        if (pWindowManager && pWindowManager->isWindowTogglingFullScreen()) {
            pWindowManager->hideWindowOnExitingFullScreen();
            return;
        }
    }
    pCocoaWindow->orderOut();
}

bool LMacWindow::IsWindowVisible() const {
    zephon::ui::AssertMainThread();
    if (bRealWindow) return pCocoaWindow && pCocoaWindow->isVisible();
    if (LCustomCocoaScrollView* scroll = GetEmbeddedScrollView()) return ControlVisible(scroll);
    return ControlVisible(hWindow) && OnSelectedTabPage(hWindow);
}

bool LMacWindow::IsWindowVisible(LNativeView* handle) {
    zephon::ui::AssertMainThread();
    LWindow* window = GetThisProperty(handle);
    return window != nullptr && window->IsWindowVisible();
}

// A miniaturized window is never really visible. For a content view with an occlusion state, the
// result is true until occlusion first reports visible, which sets the stored mark. After that,
// the result follows the occlusion state. For example: hidden → true, then visible → true with the
// mark set, then hidden → false.
bool LMacWindow::IsWindowReallyVisible(LNativeView* handle) {
    zephon::ui::AssertMainThread();
    LNativeWindow* platform = GetCocoaWindow(handle);
    if (platform != nullptr && platform->isMiniaturized()) return false;
    if (platform != nullptr && platform->contentView() == handle && platform->hasOcclusionState()) {
        const bool seen = LAssociatedData::GetDataForObject(handle, &kLWindowAlreadyShownKey) != 0;
        const bool visible = platform->occlusionStateVisible();
        if (!seen && visible) LAssociatedData::SetData(1, handle, &kLWindowAlreadyShownKey);
        return !seen || visible;
    }
    return IsWindowVisible(handle);
}

// While the application is active, a real window counts as enabled only when it is the key window.
// While the application is inactive, it counts as enabled only when it has no child windows.
bool LMacWindow::IsWindowEnabled() const {
    zephon::ui::AssertMainThread();
    if (!bRealWindow) {
        LCustomCocoaScrollView* scroll = GetEmbeddedScrollView();
        return hWindow != nullptr && ControlEnabled(scroll != nullptr ? scroll : hWindow);
    }
    if (!pCocoaWindow || !pCocoaWindow->enabled()) return false;
    if (LNativeApplication::Shared().isActive()) return pCocoaWindow->isKeyWindow();
    return pCocoaWindow->childWindows().empty();
}

void LMacWindow::EnableWindow(LNativeView* handle, bool enable) {
    zephon::ui::AssertMainThread();
    LNativeWindow* window = GetCocoaWindow(handle);
    if (window != nullptr) window->setEnabled(enable);
}

void LMacWindow::RedrawWindow() {
    zephon::ui::AssertMainThread();
    if (!bRealWindow) {
        LCustomCocoaScrollView* scroll = GetEmbeddedScrollView();
        if (scroll != nullptr) {
            scroll->setNeedsDisplay(true);
        } else if (hWindow != nullptr) {
            hWindow->setNeedsDisplay(true);
        }
        return;
    }
    // During a full-screen exit, the redraw is deferred to the manager's exit handling.
    if (pWindowManager && pWindowManager->isWindowTogglingFullScreen()) {
        pWindowManager->redrawWindowOnExitingFullScreen();
        return;
    }
    if (hWindow != nullptr) hWindow->setNeedsDisplay(true);
}

void LMacWindow::SetWindowCloseButton(bool show) {
    zephon::ui::AssertMainThread();
    if (!pCocoaWindow) return;
    const unsigned long mask = pCocoaWindow->styleMask();
    pCocoaWindow->setStyleMask(show ? (mask | LNativeWindow::kClosable) : (mask & ~LNativeWindow::kClosable));
}

void LMacWindow::MinimumSizeSet(int width, int height) {
    zephon::ui::AssertMainThread();
    if (!pCocoaWindow) return;
    // Pixels are converted to points by dividing by the scale, so 800 × 600 at scale 2.0 becomes a
    // minimum of 400 × 300.
    const double s = GetBackingScaleFactor();
    pCocoaWindow->setMinSize(LNativeSize{width / s, height / s});
}

void LMacWindow::ResizableHandlerSet(LResizableEvents* handler) {
    zephon::ui::AssertMainThread();
    if (pWindowManager) pWindowManager->setResizableHandler(handler);
}

void LMacWindow::SetFocus(int id) {
    zephon::ui::AssertMainThread();
    LNativeView* view = GetControlHandle(id);
    if (view == nullptr) return;
    // A cool button becomes the default button (Return) instead.
    if (view->isTypeCoolButton()) {
        view->setKeyEquivalent("\r");
        return;
    }
    _SetFocus(view);
}

void LMacWindow::_SetFocus(LNativeView* view) {
    zephon::ui::AssertMainThread();
    LNativeWindow* window = GetCocoaWindow(view);
    if (window != nullptr) window->makeFirstResponder(view);
}

LNativeView* LMacWindow::GetFocus() {
    zephon::ui::AssertMainThread();
    LNativeWindow* key = LNativeApplication::Shared().keyWindow();
    return key != nullptr ? key->firstResponder() : nullptr;
}

LNativeView* LMacWindow::GetActiveWindow() {
    zephon::ui::AssertMainThread();
    LNativeWindow* key = LNativeApplication::Shared().keyWindow();
    return key != nullptr && key->delegate() != nullptr ? key->contentView() : nullptr;
}

bool LMacWindow::IsWindowForeground(LNativeView* handle) {
    zephon::ui::AssertMainThread();
    LNativeWindow* window = GetCocoaWindow(handle);
    return window != nullptr && window->isKeyWindow();
}

void LMacWindow::SetWindowTop(LNativeView* handle) {
    zephon::ui::AssertMainThread();
    SetWindowTopNoFocus(handle);
    LNativeWindow* window = GetCocoaWindow(handle);
    if (window != nullptr) window->makeKeyAndOrderFront();
}

// A panel that sat at the normal level before this call is marked topmost, so SetWindowFocusNoTop
// can later return it to the normal level. Other windows are raised without a mark.
void LMacWindow::SetWindowTopNoFocus(LNativeView* handle) {
    zephon::ui::AssertMainThread();
    LNativeWindow* window = GetCocoaWindow(handle);
    if (window == nullptr) return;
    const int before = window->level();
    window->setLevel(LNativeWindow::LevelForKey(5));
    auto* panel = dynamic_cast<LCocoaPanelImpl*>(window);
    if (panel != nullptr && before == LNativeWindow::kNormalLevel) panel->setIsTopMost(true);
}

void LMacWindow::SetWindowFocusNoTop(LNativeView* handle) {
    zephon::ui::AssertMainThread();
    LNativeWindow* window = GetCocoaWindow(handle);
    if (window == nullptr) return;
    // A topmost panel drops to the normal level and loses the mark, and a panel without the mark
    // keeps its level. A non-panel window always drops to the normal level. The window is then
    // deminiaturized if needed and made key.
    auto* panel = dynamic_cast<LCocoaPanelImpl*>(window);
    if (panel != nullptr && panel->isTopMost()) {
        panel->setLevel(LNativeWindow::kNormalLevel);
        panel->setIsTopMost(false);
    } else if (panel == nullptr) {
        window->setLevel(LNativeWindow::kNormalLevel);
    }
    if (window->isMiniaturized()) window->deminiaturize();
    window->makeKeyAndOrderFront();
}

void LMacWindow::SetForegroundWindow(LNativeView* handle) {
    zephon::ui::AssertMainThread();
    // The application is activated without ignoring other applications.
    LNativeApplication::Shared().activateIgnoringOtherApps(false);
    LNativeWindow* window = GetCocoaWindow(handle);
    if (window != nullptr) window->makeKeyAndOrderFront();
}

// True only when the handler holding the mouse capture is this window's own view's mouse handler.
bool LMacWindow::IsCaptured() const {
    zephon::ui::AssertMainThread();
    LMouseHandler* held = LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture();
    auto* view = dynamic_cast<LCocoaViewBase*>(hWindow);
    return held != nullptr && view != nullptr && view->mouseHandler() == held;
}

void LMacWindow::ReleaseCapture() {
    zephon::ui::AssertMainThread();
    LCocoaMouseCaptureImpl::sharedMouseCapture().releaseCapture();
}

void LMacWindow::EvWindowDidBecomeKey() {
    zephon::ui::AssertMainThread();
    BubbleTipHide();
    // Controls are enabled and redrawn only after bReadyToCallLayoutControls is set. Toolbar items
    // are validated before EvActivate runs.
    if (bReadyToCallLayoutControls) {
        EnableControls();
        RedrawWindow();
    }
    if (pCocoaWindow) pCocoaWindow->validateToolbarItems();
    EvActivate();
}

void LMacWindow::EvWindowDidResignKey() {
    zephon::ui::AssertMainThread();
    BubbleTipHide();
    // A minimized window skips enabling and redrawing. Here EvDeactivate runs before the toolbar
    // is validated, the reverse of EvWindowDidBecomeKey.
    if (!IsWindowMinimized()) {
        EnableControls();
        RedrawWindow();
    }
    EvDeactivate();
    if (pCocoaWindow) pCocoaWindow->validateToolbarItems();
}

void LMacWindow::EvWindowWillMiniaturize() {
    zephon::ui::AssertMainThread();
    BubbleTipHide();
    EvHide();
}

