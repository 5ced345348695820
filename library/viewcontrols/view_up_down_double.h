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

    void Command(int commandId, long data) override {
        if (!this->IsEnabled()) {
            this->CommandSendToParentWithData(data);
            return;
        }
        switch (commandId) {
            case Base::kUpButton:
                value = std::min(value + step, maximum);
                Show();
                break;
            case Base::kDownButton:
                value = std::max(value - step, minimum);
                Show();
                break;
            case Base::kField:
                value = LViewNumberParse(this->FieldText().c_str());
                break;
            default:
                break;
        }
        this->CommandSendToParentWithData(data);
    }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgGetText:
            case kViewMsgSetText:
                this->MessageChild(Base::kField, message);
                return 1;
            case kViewMsgGetDouble:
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

private:
    void Show() { this->MessageChildSetDouble(Base::kField, kViewMsgSetDouble, value); }

    double value = 0;
    double step = 1.0;
    double maximum = std::numeric_limits<double>::max();
    double minimum = -std::numeric_limits<double>::max();
};
