/*
 * Draws a circle with a caption to its right, sized in character units so it scales with the font.
 * A left press followed by a release on the control makes a click, and the pointer leaving in
 * between cancels it. The checked state changes only through a click on an unchecked enabled
 * button or through the set message, and every click goes to the parent as a command so a group
 * can decide what follows.
 */
#pragma once
// A radio button: a round button with a dot and a caption beside it. A click
// checks it while enabled and is reported either way; only its group or a
// message clears it.

#include "library/view/color_theme.h"
#include "library/view/view_control_simple.h"

template <class P>
class LViewRadioButtonTemplate : public LViewControlSimpleTemplate<P> {
public:
    using Base = LViewControlSimpleTemplate<P>;
    using typename Base::Box;
    using typename Base::Container;
    using typename Base::LGuiColor;
    using typename Base::LPaintContext;
    using typename Base::Platform;

    // The group reads and sets each button's checked state with these two messages.
    static constexpr int kViewMsgGetChecked = 0x18000402;
    static constexpr int kViewMsgSetChecked = 0x1A000402;

    LViewRadioButtonTemplate(Container& parent, int id, const Box& rect) : Base(parent, id, rect) { Construct(); }

    void Construct() {
        hoverColor = LViewColorThemeRadioButtonHover();
        this->SetMainColorInit(LViewColorThemeRadioButtonCheck());
        this->SetMainDisabledColorInit(LViewColorThemeRadioButtonCheckDisabled());
    }

    void Paint(LPaintContext& context) override {
        // r is the circle radius, g the gap before the caption, m the margin above the circle and
        // d the diameter, all in pixels. The circle takes 2r + 2m of height, which the group's
        // RowHeight assumes.
        const int r = this->MapCharacterUnitsToPixelsY(0.6f);
        const int g = this->MapCharacterUnitsToPixelsX(1.5f);
        const int m = this->MapCharacterUnitsToPixelsY(0.25f);
        const int d = 2 * r;
        context.SetFont(this->GetFont());
        const Box& rect = this->GetRect();
        const float cx = rect.GetLeft() + static_cast<float>(r);
        const float cy = rect.GetTop() + static_cast<float>(m) + static_cast<float>(r);
        Box label(rect.GetLeft() + static_cast<float>(g + d), rect.GetTop(), rect.GetRight(), rect.GetBottom());
        float e = rect.GetHeight() / 2.0f;
        if (this->GetCaption()[0] != '\0') e = static_cast<float>(context.MeasureTextHeight(this->GetCaption(), 0x7FFFFFFF) / 2);
        // Moves the caption so its middle lines up with the circle centre, r + m below the top.
        // With r = 6, m = 3 and a text 16 high, e = 8 and the label moves 1 pixel down. With no
        // caption, half the control height is used instead.
        label.Offset(0.0f, static_cast<float>(r + m) - e);

        const bool enabled = this->IsEnabled();
        const float radius = static_cast<float>(r);
        // A checked button shows only the dot, of radius 0.6r, with no fill behind it. An
        // unchecked one is filled, using the hover color while the pointer is inside.
        if (this->IsChecked()) {
            const LGuiColor& dot = enabled ? this->GetMainColor() : this->GetMainDisabledColor();
            context.FillEllipse(cx, cy, radius - 0.4f * radius, typename Platform::SolidBrush(dot));
        } else {
            const LGuiColor& fill = !enabled             ? this->GetDisabledBackgroundColor()
                                    : this->IsMouseIn() ? hoverColor
                                                        : this->GetBackgroundColor();
            context.FillEllipse(cx, cy, radius - 1.0f, typename Platform::SolidBrush(fill));
        }
        const LGuiColor& border = enabled ? this->GetBorderColor() : this->GetDisabledBorderColor();
        context.DrawEllipse(cx, cy, radius - 1.0f, typename Platform::SolidBrush(border), 1.0f, nullptr);
        context.SetTextColor(enabled ? this->GetTextColor() : this->GetTextDisabledColor());
        context.DrawTextGenericTypographic(this->GetCaption(), label, Platform::MakeTextFormat(0, 0, 1, 3, true));
    }

    void EvMouseLButtonDown(int, int) { this->SetPressed(true); }
    // Only a release that follows a press on this control counts, and it then takes keyboard
    // focus.
    void EvMouseLButtonUp(int x, int y) {
        if (!this->IsPressed()) return;
        EvMouseLButtonClicked(x, y);
        this->SetPressed(false);
        this->KeyboardFocusSet(this->GetViewHandle(), true);
    }
    void EvMouseLButtonClicked(int, int) override {
        // A disabled or already checked button keeps its state but is still reported, so the
        // parent hears every click.
        if (this->IsEnabled() && !this->IsChecked()) {
            this->SetChecked(true);
            this->InvalidateView();
        }
        this->CommandSendToParent();
    }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgSetChecked: {
                const bool value = message.BoolGet();
                // Setting the value it already has returns at once, without a repaint.
                if (value == this->IsChecked()) return 1;
                this->SetChecked(value);
                this->InvalidateView();
                return 1;
            }
            case kViewMsgGetChecked:
                message.BoolSet(this->IsChecked());
                return 1;
            default:
                return Base::MessageHandler(message);
        }
    }

    int EventHandler(LViewEvent event) override {
        switch (event.IdGet()) {
            case kViewEvLButtonDown:
                EvMouseLButtonDown(event.PosXGet(), event.PosYGet());
                return 1;
            case kViewEvLButtonUp:
                EvMouseLButtonUp(event.PosXGet(), event.PosYGet());
                return 1;
            case kViewEvMouseOut:
                // A release after the pointer left is no click.
                this->SetPressed(false);
                this->InvalidateView();
                return 1;
            // Repaints so an unchecked button switches to its hover fill.
            case kViewEvMouseIn:
                this->InvalidateView();
                return 1;
            default:
                return Base::EventHandler(event);
        }
    }

private:
    LGuiColor hoverColor;
};
