#include "mac/shell/dark_theme.h"

#include <memory>
#include <vector>

#include "mac/shell/native_view.h"

bool LDarkThemeIsEnabledGlobal() { return true; }

void LDarkThemeInitChildControls(LNativeView* view, bool enable) {
    if (view == nullptr) return;
    for (const auto& child : std::vector<std::shared_ptr<LNativeView>>(view->subviews())) {
        child->enableDarkTheme(enable);
        LDarkThemeInitChildControls(child.get(), enable);
    }
}
