/*
 * Draws a tooltip on top of the static text view, keeping its text, font and format. The view
 * starts hidden with black text on white. A kViewMsgMeasure message runs
 * RequiredDimensionsMeasure, which sizes a caller's box to the text. Paint then draws a
 * translucent black shadow, the white box with a black frame, and the text inset by margins of one
 * character unit across and a quarter unit down. The measuring and the painting use the same
 * margins, so a box sized by kViewMsgMeasure fits the painted text.
 */
#pragma once
// A painted tooltip: a white box with a black frame and a two-pixel shadow
// around a text. It has no timer and no placement of its own: whoever shows
// it sets its text, asks its size, gives it a rect and makes it visible.

#include <cstring>

#include "library/viewcontrols/view_text.h"

template <class P>
class LViewTip : public LViewTextTemplate<P> {
public:
    using Text = LViewTextTemplate<P>;
    using typename Text::Box;
    using typename Text::Container;
    using typename Text::LGuiColor;
    using typename Text::LPaintContext;
    using typename Text::Platform;

    static constexpr int kViewMsgMeasure = 0x10000101;

    LViewTip(Container& parent, int id, const Box& rect) : Text(parent, id, rect) {
        // Set in the constructor so the tip is hidden, and coloured, before anything shows it.
        this->SetBackgroundColor(LGuiColor(255, 255, 255));
        this->SetTextColorInit(LGuiColor(0, 0, 0));
        this->SetVisible(false);
    }

    void Paint(LPaintContext& context) override {
        context.SetTextColor(this->GetTextColor());
        context.SetFont(this->GetFont());
        const Box& r = this->GetRect();
        // The box is 2 pixels short on the right and bottom, which leaves room for the shadow
        // offset by 2,2. A rect of 0,0 to 100,40 gives a box to 98,38 and a shadow from 2,2 to
        // 100,40.
        const Box box(r.GetLeft(), r.GetTop(), r.GetRight() - 2.0f, r.GetBottom() - 2.0f);
        context.FillRectangle(box.GetOffset(2.0f, 2.0f),
                              typename Platform::SolidBrush(typename Platform::ColorAlpha(LGuiColor(0, 0, 0), 92)));
        const int x = static_cast<int>(box.GetLeft());
        const int y = static_cast<int>(box.GetTop());
        const int w = static_cast<int>(box.GetWidth());
        const int h = static_cast<int>(box.GetHeight());
        context.FillRect(this->GetBackgroundColor(), x, y, w, h);
        context.DrawFrameBlack(x, y, w, h);
        const float mx = static_cast<float>(this->MapCharacterUnitsToPixelsX(1.0f));
        const float my = static_cast<float>(this->MapCharacterUnitsToPixelsY(0.25f));
        const Box textBox(box.GetLeft() + mx, box.GetTop() + my, box.GetRight() - mx, box.GetBottom() - my);
        context.DrawTextGenericTypographic(this->GetText(), textBox, this->GetTextFormat());
    }

    // Keeps the box's top-left; its right and bottom fit the text laid out
    // in the parent's width less the margins.
    void RequiredDimensionsMeasure(Box& box) {
        typename Platform::TextMeasurer measurer(this->GetFont(), typename Platform::TextMeasurerSettings{});
        Box parentRect;
        this->GetParent().MessageSendGetData(kViewMsgGetRect, parentRect);
        // Twice each margin plus the 2 shadow pixels. For example, with 8 pixels per character
        // across and 4 pixels per quarter unit down, padX = 18 and padY = 10. A measured text of
        // 100 by 20 then gives a box 118 by 30. Painted, that box becomes 116 by 28, and once the
        // margins are taken off, exactly 100 by 20 is left for the text.
        const float padX = static_cast<float>(2 * this->MapCharacterUnitsToPixelsX(1.0f) + 2);
        const float padY = static_cast<float>(2 * this->MapCharacterUnitsToPixelsY(0.25f) + 2);
        // Only the right and bottom edges are pulled in, so the limit passed to the measurer is
        // the parent's rect less the padding.
        parentRect.SetRight(parentRect.GetRight() - padX);
        parentRect.SetBottom(parentRect.GetBottom() - padY);
        measurer.SetFont(this->GetFont());
        float w = 0.0f;
        float h = 0.0f;
        measurer.MeasureTextGenericTypographic(w, h, this->GetText(), parentRect, this->GetTextFormat());
        box.SetRight(box.GetLeft() + w + padX);
        box.SetBottom(box.GetTop() + h + padY);
    }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgSetText: {
                char value[kViewTextSize] = "";
                message.StringGet(value);
                // Unlike the base text view, this stores and repaints without comparing the new
                // text with the old.
                this->SetTextValue(value);
                this->InvalidateView();
                return 1;
            }
            case kViewMsgMeasure: {
                Box* box = message.DataSet<Box>();
                // 6 when the message carries no box; otherwise the box's left and top are kept and
                // its right and bottom are overwritten.
                if (box == nullptr) return 6;
                RequiredDimensionsMeasure(*box);
                return 1;
            }
            default:
                return Text::MessageHandler(message);
        }
    }
};
