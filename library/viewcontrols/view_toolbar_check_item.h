#pragma once
// A toolbar item that stays down while checked. A click on an enabled item
// inverts the state before the command leaves, so the window reads the new
// state; a disabled item keeps its state but still sends the command.

#include "library/viewcontrols/view_toolbar_button_item.h"

template <class P>
class LViewToolbarCheckItemTemplate : public LViewToolbarButtonItemTemplate<P> {
public:
    using Button = LViewToolbarButtonItemTemplate<P>;
    using typename Button::Box;
    using typename Button::Container;
    using typename Button::LPaintContext;

    LViewToolbarCheckItemTemplate(Container& parent, int id, const Box& rect) : Button(parent, id, rect) {}

    // Checked, it always shows the down look.
    void Paint(LPaintContext& context) override {
        const bool saved = this->inClick;
        if (checked) this->inClick = true;
        Button::Paint(context);
        this->inClick = saved;
    }

    bool IsButtonDownState() override { return checked; }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgToolbarItemGetChecked:
                message.BoolSet(checked);
                return 1;
            case kViewMsgToolbarItemSetChecked: {
                const bool value = message.BoolGet();
                if (value == checked) return 1;
                checked = value;
                this->InvalidateView();
                return 1;
            }
            default:
                return Button::MessageHandler(message);
        }
    }

    // Only a release that ends a press on the item is a click: a release
    // alone sends no command, so it must not change the state either.
    int EventHandler(LViewEvent event) override {
        if (event.IdGet() == kViewEvLButtonUp && this->IsEnabled() && this->IsPressed()) checked = !checked;
        return Button::EventHandler(event);
    }

    bool IsChecked() const { return checked; }

private:
    bool checked = false;
};
