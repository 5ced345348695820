#pragma once
// LViewUserValueInputNoClampDialogTemplate: the value dialog that lets the
// field hold any number and refuses one outside the range only at OK, with an
// error text in a bubble tip over the up/down control.
//
// The error text is printed from a format with the minimum and the maximum.
// A format that does not hold exactly two conversions of T's kind (%d or %i
// for int; %f, %e or %g for double) is shown as it is, never printed from.
//
// The integer up/down answers its value within its range, so the dialog
// reads the field's own value: a typed 30000 with a range of 10 to 20000 is
// refused at OK, not silently taken as 20000.

#include <cstdio>
#include <cstring>

#include "library/viewcontrols/view_up_down_integer.h"
#include "library/viewcontrols/view_user_value_input_dialog.h"

// Whether format holds exactly two conversions, both taking a T; flags,
// width and precision are allowed, '*' and length modifiers are not.
template <class T>
bool LViewFormatTakesTwoValues(const char* format) {
    const char* kinds = std::is_same_v<T, int> ? "di" : "feEgG";
    int conversions = 0;
    for (const char* p = format; *p != 0; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p != 0 && std::strchr("-+ #0", *p) != nullptr) ++p;
        while (*p >= '0' && *p <= '9') ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9') ++p;
        }
        if (*p == 0 || std::strchr(kinds, *p) == nullptr) return false;
        ++conversions;
    }
    return conversions == 2;
}

template <class P, class T>
class LViewUserValueInputNoClampDialogTemplate : public LViewUserValueInputDialogTemplate<P, T> {
public:
    using Base = LViewUserValueInputDialogTemplate<P, T>;

    LViewUserValueInputNoClampDialogTemplate(T minimumValue, T maximumValue, T value, const char* label,
                                             const char* caption, const char* errorFormat)
        : Base(minimumValue, maximumValue, value, label, caption) {
        if (errorFormat == nullptr) errorFormat = "";
        if (!LViewFormatTakesTwoValues<T>(errorFormat)) {
            utf8strlcpy(errorText, errorFormat, sizeof(errorText));
            return;
        }
        char printed[1024];
        std::snprintf(printed, sizeof(printed), errorFormat, minimumValue, maximumValue);
        utf8strlcpy(errorText, printed, sizeof(errorText));
    }

    const char* GetErrorText() const { return errorText; }

    // The field's value as typed; the slider follows (it limits itself).
    void Command(int id, long data) override {
        if (id != Base::kUpDown) {
            Base::Command(id, data);
            return;
        }
        if constexpr (std::is_same_v<T, int>) {
            int value = 0;
            this->MessageChildGetInt(Base::kUpDown, kViewMsgUpDownGetIntUnlimited, value);
            this->current = value;
        } else {
            this->current = this->UpDownValue();
        }
        this->SetSlider(this->current);
    }

    bool CmOk() override {
        if (this->minimum <= this->current && this->current <= this->maximum) return true;
        this->BubbleTipRun(Base::kUpDown, errorText);
        return false;
    }

private:
    char errorText[260] = "";
};
