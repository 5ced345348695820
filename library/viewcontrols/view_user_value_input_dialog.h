/*
 * Asks for one number, shown in an up/down control and a slider. InitDialog sets both to the range
 * and the starting value. Command keeps them in step: an up/down change is limited and then copied
 * to the slider, and a slider change is copied to the up/down. current holds the last value taken
 * from either control, and GetCurValue returns it.
 */
#pragma once
// LViewUserValueInputDialogTemplate: a modal view dialog that asks for one
// number (T is int or double) with a label, an up/down control and a slider
// kept in step, the value held within its range while the user edits.
// Opened with OpenBlankNonResizable; on OK the caller reads GetCurValue().

#include <algorithm>
#include <type_traits>

#include "library/system/text_encodings.h"
#include "library/view/view_dialog.h"
#include "library/viewcontrols/view_window_helpers.h"

template <class P, class T>
class LViewUserValueInputDialogTemplate : public LViewDialogTemplate<P> {
    // Limits T to int or double, the two types the if constexpr branches handle.
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, double>);

public:
    using Base = LViewDialogTemplate<P>;
    using Box = LBoundingBox2T<float>;

    static constexpr int kLabel = 101;
    static constexpr int kUpDown = 111;
    static constexpr int kSlider = 112;

    LViewUserValueInputDialogTemplate(T minimumValue, T maximumValue, T value, const char* label, const char* caption)
        : minimum(minimumValue), maximum(maximumValue), current(value) {
        utf8strlcpy(labelText, label != nullptr ? label : "", sizeof(labelText));
        utf8strlcpy(captionText, caption != nullptr ? caption : "", sizeof(captionText));
    }

    T GetCurValue() const { return current; }

    void InitDialog() override {
        this->SetCaption(captionText);
        this->AddStatic(kLabel, labelText, 0, 0);
        if constexpr (std::is_same_v<T, int>) {
            this->AddInputUpDown(kUpDown);
            this->AddPositionSlider(kSlider);
            // The int up/down is given a step of 1. The double branch passes no step.
            this->UDInit(kUpDown, minimum, maximum, 1);
            this->UDSetInt(kUpDown, current);
            this->PSInit(kSlider, minimum, maximum);
            this->PSSetPosition(kSlider, current);
        } else {
            this->AddInputUpDownDouble(kUpDown);
            this->AddPositionSliderDouble(kSlider);
            this->UDInit(kUpDown, minimum, maximum);
            this->UDSetDouble(kUpDown, current);
            this->PSInit(kSlider, minimum, maximum);
            this->PSSetPositionDouble(kSlider, current);
        }
        this->AddOkCancel();
    }

    // One row: label, up/down, and the slider to a margin before the right edge.
    void LayoutControls() override {
        const float w = this->GetRect().GetWidth();
        const float m = float(this->MapCharacterUnitsToPixelsX(2.0f));
        const float t = float(this->MapCharacterUnitsToPixelsY(0.7f));
        const float h = float(this->MapCharacterUnitsToPixelsY(1.5f));
        const float a = float(this->MapCharacterUnitsToPixelsX(20.0f));
        const float u = float(this->MapCharacterUnitsToPixelsX(15.0f));
        this->MoveControlPixels(kLabel, m, t, a, h);
        this->MoveControlPixels(kUpDown, a + 2 * m, t, u, h);
        // The slider runs from after the up/down to one margin before the right edge. Example: m
        // 16, a 160, u 120, w 500 gives x 328 and width 156, ending at 484.
        this->MoveControlPixels(kSlider, a + 3 * m + u, t, w - (a + 4 * m + u), h);
        this->LayoutOkCancelHelp();
    }

    void Command(int id, long data) override {
        if (id == kUpDown) {
            const T value = UpDownValue();
            // The upper bound never drops below minimum, so std::clamp's bounds stay in order even
            // for an inverted range.
            const T limited = std::clamp(value, minimum, std::max(minimum, maximum));
            // An out-of-range entry is rewritten in the up/down at once.
            if (limited != value) SetUpDown(limited);
            // With no change in value, the slider is left alone and nothing is redrawn.
            if (limited == current) return;
            SetSlider(limited);
            current = limited;
            this->InvalidateView();
            return;
        }
        if (id == kSlider) {
            const T value = SliderValue();
            // The slider's position is taken as it is, with no limit, and copied to the up/down.
            SetUpDown(value);
            current = value;
            this->InvalidateView();
            return;
        }
        Base::Command(id, data);
    }

protected:
    T UpDownValue() {
        if constexpr (std::is_same_v<T, int>) return this->UDGetInt(kUpDown);
        else return this->UDGetDouble(kUpDown);
    }
    T SliderValue() {
        if constexpr (std::is_same_v<T, int>) return this->PSGetPosition(kSlider);
        else return this->PSGetPositionDouble(kSlider);
    }
    void SetUpDown(T value) {
        if constexpr (std::is_same_v<T, int>) this->UDSetInt(kUpDown, value);
        else this->UDSetDouble(kUpDown, value);
    }
    void SetSlider(T value) {
        if constexpr (std::is_same_v<T, int>) this->PSSetPosition(kSlider, value);
        else this->PSSetPositionDouble(kSlider, value);
    }

    // current is the only value read back after OK; the limits stay as constructed.
    T minimum;
    T maximum;
    T current;

private:
    char labelText[260] = "";
    char captionText[260] = "";
};
