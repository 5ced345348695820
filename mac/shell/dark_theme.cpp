/*
 * Reports the dark theme and its midnight palette as on, and pushes a theme setting down a view
 * tree, each child before its own children.
 */
#include "mac/shell/dark_theme.h"

#include <memory>
#include <vector>

#include "mac/shell/native_view.h"
#include "platform/ui/thread_check.h"

bool LDarkThemeIsEnabledGlobal() {
    zephon::ui::AssertMainThread();
    return true;
}

bool LDarkThemeIsMidnightEnabled() { return true; }

void LDarkThemeInitChildControls(LNativeView* view, bool enable) {
    zephon::ui::AssertMainThread();
    if (view == nullptr) return;
    // A copy of the child list is walked, so a view changing its subviews does not disturb the
    // loop.
    for (const auto& child : std::vector<std::shared_ptr<LNativeView>>(view->subviews())) {
        child->enableDarkTheme(enable);
        LDarkThemeInitChildControls(child.get(), enable);
    }
}
