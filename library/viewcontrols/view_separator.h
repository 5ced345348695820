/*
 * Both separators only paint: a line in lineColor, mid grey until a kViewMsgSetLineColor message
 * replaces it. The vertical one inherits the colour, the message handling and the inset fields
 * from the horizontal one, but its Paint uses no inset.
 */
#pragma once
// One-pixel lines: a horizontal one across the middle of its rect (less its
// insets), and a vertical one down the middle of its rect.

#include "library/view/view_panel.h"

template <class P>
class LViewSeparatorHorizontalTemplate : public LViewPanelTemplate<P> {
public:
    using Panel = LViewPanelTemplate<P>;
    using typename Panel::Box;
    using typename Panel::Container;
    using typename Panel::LGuiColor;
    using typename Panel::LPaintContext;
    using typename Panel::Platform;

    LViewSeparatorHorizontalTemplate(Container& parent, int id, const Box& rect) : Panel(parent, id, rect) {}

    void Paint(LPaintContext& context) override {
        const Box& r = this->GetRect();
        // The line sits on the rect's vertical middle, truncated to a whole pixel: a rect with top
        // 10 and height 5 gives y = 12.
        const int y = static_cast<int>(r.GetTop() + r.GetHeight() / 2.0f);
        context.SetPenColor(lineColor);
        context.DrawLine(static_cast<int>(r.GetLeft() + leftInset), y, static_cast<int>(r.GetRight() - rightInset), y);
    }

    int MessageHandler(LViewMessage message) override {
        if (message.IdGet() != kViewMsgSetLineColor) return Panel::MessageHandler(message);
        // The colour is taken from the message and 1 is returned; every other message goes to the
        // panel.
        message.ColorGet(lineColor);
        return 1;
    }

    const LGuiColor& GetLineColor() const { return lineColor; }

    static constexpr int kViewMsgSetLineColor = 0x16000102;

protected:
    LGuiColor lineColor = LGuiColor(128, 128, 128);
    float leftInset = 0.0f;
    float rightInset = 0.0f;
};

template <class P>
class LViewSeparatorVerticalTemplate : public LViewSeparatorHorizontalTemplate<P> {
public:
    using Base = LViewSeparatorHorizontalTemplate<P>;
    using typename Base::Box;
    using typename Base::Container;
    using typename Base::LPaintContext;
    using typename Base::Platform;

    LViewSeparatorVerticalTemplate(Container& parent, int id, const Box& rect) : Base(parent, id, rect) {}

    void Paint(LPaintContext& context) override {
        const Box& r = this->GetRect();
        const int x = static_cast<int>(r.GetLeft() + r.GetWidth() / 2.0f);
        context.SetPenColor(this->lineColor);
        // The line runs the full height on the truncated middle column: left 0 and width 7 give x
        // = 3.
        context.DrawLine(x, static_cast<int>(r.GetTop()), x, static_cast<int>(r.GetBottom()));
    }
};
