/*
 * Keeps two cached rects, the square box and the caption area. LayOut fills them at paint time
 * when either is empty, and the text and rect messages clear them so the next paint lays out
 * again. Paint redraws only the parts that meet the paint region, and a change of checked state
 * invalidates just the box once it is known. The checked state lives in the base through IsChecked
 * and SetChecked; this class adds the hover fill and the tick, which a subclass can redraw by
 * overriding DrawTick.
 */
#pragma once
// A check box: a square box with a drawn tick and a caption beside it. The
// box and the caption are laid out at the first paint and again after the
// caption or the rect changed. A click flips it while enabled and is
// reported either way.

#include <cstring>

#include "library/view/color_theme.h"
#include "library/view/view_control_simple.h"

template <class P>
class LViewCheckboxTemplate : public LViewControlSimpleTemplate<P> {
public:
    using Base = LViewControlSimpleTemplate<P>;
    using typename Base::Box;
    using typename Base::Container;
    using typename Base::LGuiColor;
    using typename Base::LPaintContext;
    using typename Base::Platform;

    // Ids for reading and setting the checked state and for the box's hover fill.
    static constexpr int kViewMsgGetChecked = 0x18000402;
    static constexpr int kViewMsgSetChecked = 0x1A000402;
    static constexpr int kViewMsgSetHoverColor = 0x16000401;

    LViewCheckboxTemplate(Container& parent, int id, const Box& rect) : Base(parent, id, rect) { Construct(); }

    void Construct() {
        hoverColor = LViewColorThemeCheckboxHover();
        // The main colour is the tick's colour, with its own disabled variant.
        this->SetMainColorInit(LViewColorThemeCheckboxCheck());
        this->SetMainDisabledColorInit(LViewColorThemeCheckboxCheckDisabled());
    }

    void Paint(LPaintContext& context) override {
        context.SetFont(this->GetFont());
        // Both rects are empty at the first paint and after a text or rect change, so this is
        // where layout happens.
        if (boxRect.IsEmpty() || labelRect.IsEmpty()) LayOut(context);
        const Box region(static_cast<float>(context.GetPaintRegionLeft()), static_cast<float>(context.GetPaintRegionTop()),
                         static_cast<float>(context.GetPaintRegionRight()),
                         static_cast<float>(context.GetPaintRegionBottom()));
        const bool enabled = this->IsEnabled();
        if (region.Intersects(boxRect)) {
            // The box fill goes by precedence: disabled, then hover, then normal. A checked or
            // pressed box gets no fill of its own.
            const LGuiColor& fill = !enabled             ? this->GetDisabledBackgroundColor()
                                    : this->IsMouseIn() ? hoverColor
                                                        : this->GetBackgroundColor();
            context.FillRectangle(boxRect, typename Platform::SolidBrush(fill));
            context.SetPenColor(enabled ? this->GetBorderColor() : this->GetDisabledBorderColor());
            context.DrawRectangle(static_cast<int>(boxRect.GetLeft()), static_cast<int>(boxRect.GetTop()),
                                  static_cast<int>(boxRect.GetRight()), static_cast<int>(boxRect.GetBottom()));
            DrawTick(context, boxRect, this->IsChecked());
        }
        if (region.Intersects(labelRect)) {
            context.SetTextColor(enabled ? this->GetTextColor() : this->GetTextDisabledColor());
            context.DrawTextGenericTypographic(this->GetCaption(), labelRect, Platform::MakeTextFormat(0, 0, 1, 0, true));
        }
    }

    // Draws two 2-pixel strokes scaled by the box height, from (0.2h, 0.5h) to (0.4h, 0.75h) and
    // on to (0.75h, 0.25h). For an 18-pixel box these points are (3.6, 9), (7.2, 13.5) and (13.5,
    // 4.5). The height serves for both axes because the box is square.
    virtual void DrawTick(LPaintContext& context, const Box& box, bool checkedState) {
        if (!checkedState) return;
        const float h = box.GetHeight();
        const float x0 = box.GetLeft();
        const float y0 = box.GetTop();
        const typename Platform::SolidBrush pen(this->IsEnabled() ? this->GetMainColor() : this->GetMainDisabledColor());
        context.DrawLine(x0 + 0.2f * h, y0 + 0.5f * h, x0 + 0.4f * h, y0 + 0.75f * h, pen, 2.0f, nullptr);
        context.DrawLine(x0 + 0.4f * h, y0 + 0.75f * h, x0 + 0.75f * h, y0 + 0.25f * h, pen, 2.0f, nullptr);
    }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgSetText:
            case kViewMsgSetRect:
                // Clearing both rects forces LayOut at the next paint, with the new caption or
                // rect.
                boxRect = Box();
                labelRect = Box();
                return Base::MessageHandler(message);
            case kViewMsgSetChecked: {
                const bool value = message.BoolGet();
                // Setting the current value again repaints nothing.
                if (value == this->IsChecked()) return 1;
                this->SetChecked(value);
                // Before the first layout the box position is unknown, so the whole view is
                // repainted.
                if (boxRect.IsEmpty()) {
                    this->InvalidateView();
                } else {
                    this->InvalidateView(boxRect);
                }
                return 1;
            }
            case kViewMsgGetChecked:
                message.BoolSet(this->IsChecked());
                return 1;
            case kViewMsgSetHoverColor:
                message.ColorGet(hoverColor);
                return 1;
            default:
                return Base::MessageHandler(message);
        }
    }

    int EventHandler(LViewEvent event) override {
        switch (event.IdGet()) {
            case kViewEvMouseOut:
                // A release after the pointer left is no click.
                this->SetPressed(false);
                this->InvalidateView();
                return 1;
            case kViewEvMouseIn:
                this->InvalidateView();
                return 1;
            default:
                return Base::EventHandler(event);
        }
    }

    const Box& GetBoxRect() const { return boxRect; }
    const Box& GetLabelRect() const { return labelRect; }

private:
    // The box side s is 1.125 vertical character units in pixels, and the caption starts 1.5 s
    // from the left edge. The shorter of box and caption is then centred against the taller.
    // Example: s 18 and a caption 15 high move the caption down by 1, using integer (18-15)/2. A
    // wrapped caption 40 high moves the box down by 11.
    void LayOut(LPaintContext& context) {
        const Box& r = this->GetRect();
        const int s = this->MapCharacterUnitsToPixelsY(1.125f);
        boxRect = Box(r.GetLeft(), r.GetTop(), r.GetLeft() + static_cast<float>(s), r.GetTop() + static_cast<float>(s));
        labelRect = r;
        labelRect.SetLeft(r.GetLeft() + static_cast<float>(static_cast<int>(static_cast<double>(s) * 1.5)));
        int t = s;
        // An empty caption counts as height s, so nothing is shifted.
        if (this->GetCaption()[0] != '\0')
            t = context.MeasureTextHeight(this->GetCaption(), static_cast<int>(r.GetWidth()));
        if (s > t) {
            labelRect.Offset(0.0f, static_cast<float>((s - t) / 2));
        } else {
            boxRect.Offset(0.0f, static_cast<float>((t - s) / 2));
        }
    }

    LGuiColor hoverColor;
    Box boxRect;
    Box labelRect;
};
