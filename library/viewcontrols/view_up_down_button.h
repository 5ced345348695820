#pragma once
// LViewUpDownButton: one arrow button of an up/down control, a push button
// with a filled triangle pointing up (direction 0) or down (any other).
// One click sends one command; holding it does not repeat.

#include "library/viewcontrols/view_button.h"

inline constexpr int kViewMsgUpDownButtonSetDirection = 0x0E000164;

template <class P>
class LViewUpDownButton : public LViewButtonTemplate<P> {
public:
    using Button = LViewButtonTemplate<P>;
    using typename Button::Box;
    using typename Button::Container;
    using typename Button::LPaintContext;
    using typename Button::Platform;

    LViewUpDownButton(Container& parent, int id, const Box& rect) : Button(parent, id, rect, 1) {}

    void Paint(LPaintContext& context) override {
        this->PaintBackground(context);
        const Box& r = this->GetRect();
        const float q = r.GetWidth() / 4.0f;
        const float cx = r.GetCenterX();
        const float cy = r.GetCenterY();
        const float apex = direction == 0 ? cy - q / 2.0f : cy + q / 2.0f;
        const float base = direction == 0 ? cy + q / 2.0f : cy - q / 2.0f;
        const auto& colour = this->IsEnabled() ? this->GetMainColor() : this->GetMainDisabledColor();
        Platform::FillTriangleAliased(context, colour, int(cx), int(apex), int(cx + q), int(base), int(cx - q),
                                      int(base));
    }

    int MessageHandler(LViewMessage message) override {
        if (message.IdGet() != kViewMsgUpDownButtonSetDirection) return Button::MessageHandler(message);
        direction = message.IntGet();
        return 1;
    }

    int GetDirection() const { return direction; }

private:
    int direction = 0;
};
