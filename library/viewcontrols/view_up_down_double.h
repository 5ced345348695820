/*
 * Holds a double value, a step and two limits, and answers the value messages itself. The base
 * calls Step for the arrow clicks and ReadField for changes in the field. Only Step applies the
 * limits. The set-value message and Step push the value back into the field through Show.
 */
#pragma once
// LViewUpDownDoubleTemplate: the up/down control over a double. Its answer
// is the value field itself, which typing can set outside the range (the
// value dialogs check the range on it); a step stops at a limit.

#include <algorithm>
#include <limits>

#include "library/viewcontrols/view_up_down_base.h"

inline constexpr int kViewMsgUpDownGetDoubleMaximum = 0x28000402;
inline constexpr int kViewMsgUpDownGetDoubleMinimum = 0x28000403;
inline constexpr int kViewMsgUpDownSetDoubleStep = 0x2A000404;

template <class P>
class LViewUpDownDoubleTemplate : public LViewUpDownBase<P> {
public:
    using Base = LViewUpDownBase<P>;
    using typename Base::Box;
    using typename Base::Container;

    LViewUpDownDoubleTemplate(Container& parent, int id, const Box& rect) : Base(parent, id, rect) {}

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgGetDouble:
                // Gives the value as last set, stepped or read from text, with no limit applied.
                message.DoubleSet(value);
                return 1;
            case kViewMsgUpDownGetDoubleMaximum:
                message.DoubleSet(maximum);
                return 1;
            case kViewMsgUpDownGetDoubleMinimum:
                message.DoubleSet(minimum);
                return 1;
            case kViewMsgSetDouble:
                value = message.DoubleGet();
                Show();
                return 1;
            case kViewMsgSetDoubleMaximum:
                // Changing a limit does not re-limit the current value or the field.
                maximum = message.DoubleGet();
                return 1;
            case kViewMsgSetDoubleMinimum:
                minimum = message.DoubleGet();
                return 1;
            case kViewMsgUpDownSetDoubleStep:
                step = message.DoubleGet();
                return 1;
            default:
                return Base::MessageHandler(message);
        }
    }

    double GetValue() const { return value; }
    double GetStep() const { return step; }

protected:
    void Step(bool up) override {
        // Example: value 9.5, step 1, maximum 10 gives 10. A typed value already above the maximum
        // drops to the maximum on a step up.
        value = up ? std::min(value + step, maximum) : std::max(value - step, minimum);
        Show();
    }
    void ReadField(const char* text) override { value = LViewNumberParse(text); }

private:
    void Show() { this->MessageChildSetDouble(Base::kField, kViewMsgSetDouble, value); }

    double value = 0;
    double step = 1.0;
    // The defaults cover the whole finite double range, so by default a step is never limited.
    double maximum = std::numeric_limits<double>::max();
    double minimum = -std::numeric_limits<double>::max();
};
