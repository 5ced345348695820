/*
 * LViewSliderTemplate adds colours and the classic painting to the base's model, mouse handling
 * and filled look. Each classic painter writes the margins and thumb size back into the base,
 * whose pixel mapping, tick marks and repaint bands use them. Until the first paint, those values
 * are the ones Construct set.
 */
#pragma once
// The plain slider, horizontal or vertical, over int or double. The classic
// look is a gradient track with an arrow-shaped thumb; with the filled look
// of the installation a horizontal slider shows a rounded track filled up to
// a round thumb, and a vertical one keeps the classic look.

#include "library/viewcontrols/view_slider_base.h"

template <class P, class T>
class LViewSliderTemplate : public LViewSliderBaseTemplate<P, T> {
public:
    using Base = LViewSliderBaseTemplate<P, T>;
    using typename Base::Box;
    using typename Base::Brush;
    using typename Base::Container;
    using typename Base::LGuiColor;
    using typename Base::LPaintContext;
    using typename Base::Platform;

    LViewSliderTemplate(Container& parent, int id, const Box& rect) : Base(parent, id, rect) {}

    void ViewInit() override {
        // The colours are read once here, from the global dark-theme flag, before the base
        // initialises.
        if (Platform::DarkThemeIsEnabledGlobal()) {
            trackColor1 = LGuiColor(48, 48, 48);
            trackColor2 = LGuiColor(75, 75, 75);
            thumbColor = LGuiColor(125, 125, 125);
        } else {
            trackColor1 = LGuiColor(64, 64, 64);
            trackColor2 = LGuiColor(128, 128, 128);
            thumbColor = LGuiColor(255, 255, 255);
        }
        Base::ViewInit();
    }

    void Paint(LPaintContext& context) override {
        // Only orientations 0 and 1 are painted, and the base's message handler accepts no other
        // value.
        if (this->orientation == 0) PaintHorizontal(context);
        if (this->orientation == 1) PaintVertical(context);
    }

    void PaintHorizontal(LPaintContext& context) {
        if (this->IsShowingFilledTrack()) {
            this->PaintSliderFilled(context);
            return;
        }
        const Box& r = this->GetRect();
        // The rect's height is cut in thirds. For a height of 30, t = 10 and h = 5, so the track
        // fills top + 10 to top + 20. The thumb is a triangle over the track with its point on the
        // track's top edge, plus a 10-wide block below it reaching top + 30.
        const int t = static_cast<int>(r.GetHeight() / 3.0f);
        const float h = static_cast<float>(t) / 2.0f;
        this->thumbWidth = static_cast<int>(2.0f * h);
        const int m = this->MapCharacterUnitsToPixelsX(1.0f);
        // There is one character unit of margin at each end. The thumb's x below uses the same m
        // and length, so the thumb lines up with the base's MapRelativePosXToPixelPosX, which the
        // ticks and repaint bands rely on.
        this->leftMargin = this->rightMargin = m;
        const float length = r.GetWidth() - 2.0f * static_cast<float>(m);
        const int trackLeft = static_cast<int>(r.GetLeft()) + m;
        const int trackTop = static_cast<int>(r.GetTop()) + t;
        context.FillRectGradientVertical(trackColor1, trackColor2, trackLeft, trackTop, static_cast<int>(length), t);
        // Marks rise from just above the track: long ones t high, short ones t / 2.
        if (this->ticksOn && this->tickStep > 0)
            this->TicksPaint(context, static_cast<float>(trackTop - 1), static_cast<float>(t), static_cast<float>(t) / 2.0f);
        const int x = static_cast<int>(r.GetLeft()) + m + static_cast<int>(length * static_cast<float>(this->position));
        const float fx = static_cast<float>(x);
        const Brush brush(thumbColor);
        context.FillTriangle(brush, x, trackTop, static_cast<int>(fx - h), trackTop + t, static_cast<int>(fx + h),
                             trackTop + t);
        context.FillRectangle(fx - h, static_cast<float>(trackTop + t), 2.0f * h, static_cast<float>(t), brush);
    }

    void PaintVertical(LPaintContext& context) {
        const Box& r = this->GetRect();
        const int t = static_cast<int>(r.GetWidth() / 3.0f);
        const float h = static_cast<float>(t) / 2.0f;
        this->thumbHeight = static_cast<int>(2.0f * h);
        const int m = this->MapCharacterUnitsToPixelsY(1.0f);
        this->topMargin = this->bottomMargin = m;
        const float length = r.GetHeight() - 2.0f * static_cast<float>(m);
        const int trackLeft = static_cast<int>(r.GetLeft()) + t;
        const int trackTop = static_cast<int>(r.GetTop()) + m;
        context.FillRectGradientHorizontal(trackColor1, trackColor2, trackLeft, trackTop, t, static_cast<int>(length));
        if (this->ticksOn && this->tickStep > 0)
            this->TicksPaint(context, static_cast<float>(trackLeft + 1), static_cast<float>(t), static_cast<float>(t) / 2.0f);
        // Position 1 is at the top, because y counts up from the bottom margin, matching
        // MapRelativePosYToPixelPosY. For example, bottom 200, m = 8, length 180 and position 0.25
        // give y = 147.
        const int y =
            static_cast<int>(r.GetBottom()) - (m + static_cast<int>(length * static_cast<float>(this->position)));
        const float fy = static_cast<float>(y);
        const Brush brush(thumbColor);
        // The triangle points right across the track, its tip on the track's right edge; the
        // t-wide block sits left of the track.
        context.FillTriangle(brush, trackLeft + t, y, trackLeft, static_cast<int>(fy - h), trackLeft,
                             static_cast<int>(fy + h));
        context.FillRectangle(static_cast<float>(trackLeft - t), fy - h, static_cast<float>(t), 2.0f * h, brush);
    }

    const LGuiColor& GetThumbColor() const { return thumbColor; }

private:
    LGuiColor trackColor1;
    LGuiColor trackColor2;
    LGuiColor thumbColor;
};
