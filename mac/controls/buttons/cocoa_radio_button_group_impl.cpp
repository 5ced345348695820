/*
 * Builds a radio group view and registers it with the window's content view as the group being
 * filled. Its radio buttons are made through the button class with this group and its window
 * passed in. Enabling or disabling the group also switches its children and redraws it.
 */
#include "mac/controls/buttons/cocoa_radio_button_group_impl.h"

#include "mac/controls/buttons/cocoa_button_impl.h"
#include "mac/shell/cocoa_window_content_view.h"
#include "mac/shell/mac_window.h"
#include "platform/ui/thread_check.h"

std::shared_ptr<LCocoaRadioButtonGroupImpl> LCocoaRadioButtonGroupImpl::make(const LNativeRect& rect,
                                                                             LMacWindow* window) {
    zephon::ui::AssertMainThread();
    auto group = std::make_shared<LCocoaRadioButtonGroupImpl>(rect, window);
    // Without a window there is no content view, so the group is returned without being
    // registered.
    if (window == nullptr) return group;
    if (auto* content = dynamic_cast<LCocoaWindowContentView*>(window->GetWindowHandle())) {
        content->setCurrentRadioButtonGroup(group.get());
    }
    return group;
}

LCocoaButtonImpl* LCocoaRadioButtonGroupImpl::addRadioButton(int id, const char* title, const LNativeRect& rect) {
    zephon::ui::AssertMainThread();
    return LCocoaButtonImpl::radioButtonWithID(id, rect, pWindow, title, this);
}

void LCocoaRadioButtonGroupImpl::setEnabled(bool enabled) {
    zephon::ui::AssertMainThread();
    // An unchanged state returns at once, with no child update and no redraw.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    LSetEnabledKeepingDisabled(*this, enabled, arrDisabledChildren);
    setNeedsDisplay(true);
}
