#pragma once
// LCocoaRadioButtonGroupImpl: the view that holds the radio buttons of one
// group, joined in one toolkit radio group: a click on one turns the others
// off. Its buttons are found by id as if they were the window's own. The
// group keeps no selection of its own; disabling it disables its buttons
// and enabling it again leaves disabled those that already were. It
// registers itself with the window's content view as the group being
// filled. Main thread only.

#include <memory>
#include <vector>

#include "mac/shell/native_view.h"
#include "platform/ui/controls/radio_group.h"

class LCocoaButtonImpl;

class LCocoaRadioButtonGroupImpl : public LNativeView {
public:
    // A group for the window, registered with its content view as the
    // group being filled (made whole first: the content view holds it).
    static std::shared_ptr<LCocoaRadioButtonGroupImpl> make(const LNativeRect& rect, LMacWindow* window);
    LCocoaRadioButtonGroupImpl(const LNativeRect& rect, LMacWindow* window) : LNativeView(rect), pWindow(window) {}

    bool isControlContainer() const override { return true; }

    // radioButtonWithID:rect:llibWindow:text:radioGroup: a radio button of
    // the group with the id and the title, at the rectangle (points in the
    // group).
    LCocoaButtonImpl* addRadioButton(int id, const char* title, const LNativeRect& rect);

    // The toolkit group its radio buttons join.
    zephon::ui::RadioGroup& toolkitGroup() { return radioGroup_; }

    // The group's own enabled state (YES at first).
    bool respondsToIsEnabled() const override { return true; }
    bool isEnabled() const override { return enabled_; }
    void setEnabled(bool enabled) override;
    // A click on an inactive window acts on the radio button at once.
    bool acceptsFirstMouse() const { return true; }

private:
    LMacWindow* pWindow = nullptr;
    zephon::ui::RadioGroup radioGroup_;
    bool enabled_ = true;
    // Buttons that were already disabled when the group was disabled.
    std::vector<std::weak_ptr<LNativeView>> arrDisabledChildren;
};
