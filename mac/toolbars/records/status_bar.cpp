/*
 * Finds, sizes and places the window's status bar, which is the control with id
 * kLStatusBarControlId. Its height is 30 points scaled to pixels; the layout step pins it to the
 * bottom of the client area and takes its height off what remains.
 */
#include "mac/toolbars/records/status_bar.h"

#include "mac/shell/mac_window.h"
#include "mac/shell/native_view.h"
#include "mac/shell/window.h"

namespace LStatusBar {

LNativeView* GetStatusBarHandle(LNativeView* view) {
    if (view == nullptr) return nullptr;
    // The view may itself be the status bar.
    if (view->tag() == kLStatusBarControlId) return view;
    return LMacWindow::GetControlHandle(view, kLStatusBarControlId);
}

int StatusBarGetHeight(LNativeView* view) {
    if (GetStatusBarHandle(view) == nullptr) return 0;
    // For example, a backing scale factor of 2 gives 60 pixels; any fraction is dropped.
    return int(30 * LMacWindow::GetBackingScaleFactor(view));
}

void StatusBarLayout(LNativeView* view, int& width, int& height) {
    LWindow* window = view != nullptr ? LCocoaWindow::GetThisProperty(view) : nullptr;
    if (window == nullptr || !window->IsControlValid(kLStatusBarControlId)) return;
    int clientWidth = 0, clientHeight = 0;
    window->GetClientSize(clientWidth, clientHeight);
    const int barHeight = StatusBarGetHeight(view);
    window->MoveControlPixels(kLStatusBarControlId, 0, clientHeight - barHeight, width, barHeight);
    height -= barHeight;
}

}  // namespace LStatusBar
