#pragma once
// A control that owns child views (lists, tabs, toolbar items, status bar):
// the control's messages, but the container's routing, so mouse events reach
// the children and no click of its own is reported.

#include "library/view/view_control.h"

template <class P>
class LViewControlContainerTemplate : public LViewControlTemplate<P, LViewContainerTemplate<P>> {
public:
    using Control = LViewControlTemplate<P, LViewContainerTemplate<P>>;
    using Container = LViewContainerTemplate<P>;
    using typename Control::Box;

    LViewControlContainerTemplate(Container& parent, int id, const Box& rect) : Control(parent, id, rect) {}

    // Enabling or disabling reaches every direct child too.
    int MessageHandler(LViewMessage message) override {
        if (message.IdGet() != kViewMsgSetEnabled) return Control::MessageHandler(message);
        Control::MessageHandler(message);
        return Container::MessageHandler(message);
    }

    int EventHandler(LViewEvent event) override { return Container::EventHandler(event); }

    void ViewInit() override { Control::ViewInit(); }
};
