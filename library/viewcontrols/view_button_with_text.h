/*
 * Button that paints its face, its caption, its border and its focus rectangle. It answers one
 * message with the caption's width in pixels, measured in the button's font.
 */
#pragma once
// A button that shows its caption and can report the caption's width.

#include <cstring>

#include "library/viewcontrols/view_button.h"

template <class P>
class LViewButtonWithTextTemplate : public LViewButtonTemplate<P> {
public:
    using Button = LViewButtonTemplate<P>;
    using typename Button::Box;
    using typename Button::Container;
    using typename Button::LPaintContext;
    using typename Button::Platform;

    static constexpr int kViewMsgGetTextWidth = 0x0C000404;

    // Alignment 1 centres the caption without the one-unit edge inset.
    LViewButtonWithTextTemplate(Container& parent, int id, const Box& rect) : Button(parent, id, rect, 1) {}

    void Paint(LPaintContext& context) override {
        this->PaintBackground(context);
        this->PaintText(context);
        this->PaintBorder(context);
        this->PaintFocusRect(context);
    }

    // Builds a measurer from the font with default-constructed settings and truncates the measured
    // width to an int.
    int MeasureTextWidth() const {
        const typename Platform::TextMeasurer measurer(this->GetFont(), typename Platform::TextMeasurerSettings{});
        return static_cast<int>(measurer.MeasureTextWidth(this->GetCaption(), std::strlen(this->GetCaption())));
    }

    int MessageHandler(LViewMessage message) override {
        if (message.IdGet() != kViewMsgGetTextWidth) return Button::MessageHandler(message);
        message.IntSet(MeasureTextWidth());
        return 1;
    }
};
