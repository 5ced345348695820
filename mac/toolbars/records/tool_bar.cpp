/*
 * Toolbar chrome helpers that reach the native window through the view. Showing, hiding and
 * revalidation do nothing without a window toolbar view.
 */
#include "mac/toolbars/records/tool_bar.h"

#include "mac/shell/mac_window.h"
#include "mac/shell/native_window.h"

namespace LToolBar {

void ShowToolBar(LNativeView* view, bool show) {
    if (view == nullptr) return;
    LNativeWindow* window = view->window();
    if (window == nullptr || window->toolbarView() == nullptr) return;
    window->setToolbarVisible(show);
}

void UpdateItems(LNativeView* view) {
    if (view == nullptr) return;
    LNativeWindow* window = view->window();
    if (window != nullptr && window->toolbarView() != nullptr) window->validateToolbarItems();
}

int GetToolBarHeight(LNativeView* view) {
    if (view == nullptr) return 0;
    return LMacWindow::GetToolbarHeightPixels(view);
}

void ToolBarLayout(LNativeView* view, int& top, int&) {
    // Pushes the content's top edge down so it starts below a visible toolbar.
    top += GetToolBarHeight(view);
}

}  // namespace LToolBar
