/*
 * Holds an int value, a step and two limits. It answers the value messages from the field's
 * number, not from the stored value. A get-int request reads the field and limits it. The
 * unlimited request reads the field as it is. Step is computed in long long, then limited and
 * pushed to the field. ReadField stores the typed text's number without limits.
 */
#pragma once
// LViewUpDownIntegerTemplate: the up/down control over an int. Its answer
// reads the field and limits it to the range; a step stops at a limit.

#include <algorithm>
#include <climits>

#include "library/foundation/number_conversions.h"
#include "library/viewcontrols/view_up_down_base.h"

inline constexpr int kViewMsgUpDownGetIntMaximum = 0x0C000405;
inline constexpr int kViewMsgUpDownGetIntMinimum = 0x0C000406;
inline constexpr int kViewMsgUpDownGetIntUnlimited = 0x0C000464;

template <class P>
class LViewUpDownIntegerTemplate : public LViewUpDownBase<P> {
public:
    using Base = LViewUpDownBase<P>;
    using typename Base::Box;
    using typename Base::Container;

    LViewUpDownIntegerTemplate(Container& parent, int id, const Box& rect) : Base(parent, id, rect) {}

    // The value is taken as it is, inside the range or not.
    void InitRangeSet(int minimumValue, int maximumValue, int newValue) {
        minimum = minimumValue;
        maximum = maximumValue;
        value = newValue;
        Show();
    }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgGetInt:
                // The upper bound never drops below minimum, which keeps std::clamp's bounds in
                // order. Example: range 0 to 100 and field 250 gives 100. Minimum 10 with maximum
                // 5 always gives 10.
                message.IntSet(std::clamp(FieldValue(), minimum, std::max(minimum, maximum)));
                return 1;
            case kViewMsgUpDownGetIntMaximum:
                message.IntSet(maximum);
                return 1;
            case kViewMsgUpDownGetIntMinimum:
                message.IntSet(minimum);
                return 1;
            case kViewMsgUpDownGetIntUnlimited:
                // The field's number with no limit, for callers that check the range themselves.
                message.IntSet(FieldValue());
                return 1;
            case kViewMsgSetInt:
                value = message.IntGet();
                Show();
                return 1;
            case kViewMsgSetIntMaximum:
                // Changing a limit leaves the value and the field as they are.
                maximum = message.IntGet();
                return 1;
            case kViewMsgSetIntMinimum:
                minimum = message.IntGet();
                return 1;
            case kViewMsgSetIntStep:
                step = message.IntGet();
                return 1;
            default:
                return Base::MessageHandler(message);
        }
    }

    int GetValue() const { return value; }
    int GetStep() const { return step; }

protected:
    // Computed wide, so a step never overflows.
    void Step(bool up) override {
        const long long next = up ? (long long)value + step : (long long)value - step;
        // Example: value INT_MAX, step 1 gives 2147483648 in long long. min with maximum INT_MAX
        // brings it back to INT_MAX before the cast.
        value = int(up ? std::min<long long>(next, maximum) : std::max<long long>(next, minimum));
        Show();
    }
    // Only value changes; the field keeps its text.
    void ReadField(const char* text) override { value = ttoi(text); }

private:
    // The field's whole number; 0 when its text is not one.
    int FieldValue() {
        int fieldValue = 0;
        // If the field does not answer, fieldValue keeps its starting 0.
        this->MessageChildGetInt(Base::kField, kViewMsgGetInt, fieldValue);
        return fieldValue;
    }

    void Show() { this->MessageChildSetInt(Base::kField, kViewMsgSetInt, value); }

    int value = 0;
    int step = 1;
    // The defaults are the full int range.
    int maximum = INT_MAX;
    int minimum = INT_MIN;
};
