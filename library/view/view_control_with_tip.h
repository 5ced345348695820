/*
 * Adds a tooltip text to the leaf control form. The tooltip messages set, read and test a fixed
 * tip buffer, and every other message falls through to the control's handler.
 */
#pragma once
// A leaf control with a tooltip text, which its container shows when the
// pointer rests on it.

#include "library/view/view_control.h"

template <class P>
class LViewControlWithTipTemplate : public LViewControlTemplate<P, LViewTemplate<P>> {
public:
    using Control = LViewControlTemplate<P, LViewTemplate<P>>;
    using typename Control::Box;
    using typename Control::Container;

    LViewControlWithTipTemplate(Container& parent, int id, const Box& rect) : Control(parent, id, rect) {}

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgSetTooltip:
                message.StringGet(tip);
                return 1;
            case kViewMsgGetTooltip:
                message.StringSet(tip);
                return 1;
            case kViewMsgHasTooltip:
                // An empty tip counts as none, so setting an empty string turns the tooltip off.
                message.BoolSet(tip[0] != '\0');
                return 1;
            default:
                return Control::MessageHandler(message);
        }
    }

    const char* GetTip() const { return tip; }

private:
    char tip[kViewTextSize] = "";
};
