#pragma once
// A leaf control that flips a checked flag on each click while enabled (the
// base of check boxes and radio buttons); a click is reported either way.

#include "library/view/view_control_with_tip.h"

template <class P>
class LViewControlSimpleTemplate : public LViewControlWithTipTemplate<P> {
public:
    using Base = LViewControlWithTipTemplate<P>;
    using typename Base::Box;
    using typename Base::Container;

    LViewControlSimpleTemplate(Container& parent, int id, const Box& rect) : Base(parent, id, rect) {}

    int EventHandler(LViewEvent event) override {
        switch (event.IdGet()) {
            case kViewEvLButtonDown:
                this->EventMouseLButtonDown(event.PosXGet(), event.PosYGet());
                return 1;
            case kViewEvLButtonUp:
                this->EventMouseLButtonUp(event.PosXGet(), event.PosYGet());
                return 1;
            default:
                return Base::EventHandler(event);
        }
    }

    void EvMouseLButtonClicked(int, int) override {
        if (this->IsEnabled()) {
            checked = !checked;
            this->InvalidateView();
        }
        this->CommandSendToParent();
    }

    bool IsChecked() const { return checked; }

protected:
    void SetChecked(bool value) { checked = value; }

private:
    bool checked = false;
};
