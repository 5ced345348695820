/*
 * Walks the tree below a view depth first on the main thread, clearing and re-setting each
 * non-empty tooltip; views without one are still descended into.
 */
#include "mac/shell/child_view_tooltips.h"

#include <string>

#include "mac/shell/native_view.h"
#include "platform/ui/controls/tooltip_text.h"
#include "platform/ui/thread_check.h"

void UpdateChildViewTooltips(LNativeView* view) {
    zephon::ui::AssertMainThread();
    if (view == nullptr) return;
    for (const std::shared_ptr<LNativeView>& child : view->subviews()) {
        const std::string text = zephon::ui::TooltipText(child->widget());
        if (!text.empty()) {
            zephon::ui::SetTooltipText(child->widget(), "");
            zephon::ui::SetTooltipText(child->widget(), text);
        }
        UpdateChildViewTooltips(child.get());
    }
}
