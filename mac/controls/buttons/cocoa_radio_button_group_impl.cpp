#include "mac/controls/buttons/cocoa_radio_button_group_impl.h"

#include "mac/controls/buttons/cocoa_button_impl.h"
#include "mac/shell/cocoa_window_content_view.h"
#include "mac/shell/mac_window.h"
#include "platform/ui/thread_check.h"

std::shared_ptr<LCocoaRadioButtonGroupImpl> LCocoaRadioButtonGroupImpl::make(const LNativeRect& rect,
                                                                             LMacWindow* window) {
    zephon::ui::AssertMainThread();
    auto group = std::make_shared<LCocoaRadioButtonGroupImpl>(rect, window);
    if (window == nullptr) return group;
    if (auto* content = dynamic_cast<LCocoaWindowContentView*>(window->GetWindowHandle())) {
        content->setCurrentRadioButtonGroup(group.get());
    }
    return group;
}

LCocoaButtonImpl* LCocoaRadioButtonGroupImpl::addRadioButton(int id, const char* title, const LNativeRect& rect) {
    zephon::ui::AssertMainThread();
    auto button = std::make_shared<LCocoaButtonImpl>(rect, pWindow, true);
    button->setID(id);
    button->setText(title);
    addSubview(button);
    return button.get();
}

void LCocoaRadioButtonGroupImpl::radioButtonChosen(LCocoaButtonImpl* chosen) {
    zephon::ui::AssertMainThread();
    for (const auto& view : subviews()) {
        auto* button = dynamic_cast<LCocoaButtonImpl*>(view.get());
        if (button != nullptr && button != chosen && button->isTypeRadioButton()) button->setState(0);
    }
}
