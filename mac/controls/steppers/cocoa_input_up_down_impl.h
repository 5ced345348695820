#pragma once
// LCocoaInputUpDownImpl: a number input with up/down arrows: a plain text
// input (id + 1) with a number formatter and, 3 points to its right, a
// stepper holding the range and the step. Typing, the arrows and the Up
// and Down keys change one value, which is tested against the range when
// editing ends: an entry outside it (beyond the float tolerance) is
// answered with the window's bubble tip at the input and kept; one inside
// or within the tolerance is clamped. Commands reach the window only
// through the input; the view's own id is never sent. Its direct subviews
// are found by their ids as the window's own. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mac/shell/native_view.h"
#include "platform/paint/font.h"
#include "platform/ui/controls/key_watch.h"

class LCocoaStepperImpl;
class LCocoaTextInputImpl;
class LNumberValueFormatter;

// A listener of the input: Return pressed while editing, and every value
// update through setValue, setTextFieldValue or setStepperValue.
class LDecimalInputControlNotify {
public:
    virtual ~LDecimalInputControlNotify() = default;
    virtual void EvEnter() = 0;
    virtual void EvValueChanged() = 0;
};

// The message of an entry outside the range, both limits written with the
// given number of fraction digits.
extern const char kInputUpDownRangeMessage[];  // "Please input a number between %0.*f and %0.*f"

// What ending an edit with a value does: outside the range beyond the
// float tolerance, the message; else the value clamped into the range.
struct LInputUpDownRangeCheck {
    bool outOfRange = false;
    std::string message;
    double clamped = 0;
};
LInputUpDownRangeCheck LInputUpDownCheckRange(double value, double minimum, double maximum, unsigned fractionDigits);

class LCocoaInputUpDownImpl : public LNativeView {
public:
    // The gap between the input and the arrows, in points.
    static constexpr double kStepperGap = 3;

    // A plain container; the parts come with initWithRect.
    explicit LCocoaInputUpDownImpl(const LNativeRect& rect) : LNativeView(rect) {}
    ~LCocoaInputUpDownImpl() override;
    // initWithRect:llibWindow: the input, the stepper, the layout, the
    // observers; an integer formatter and the value 0.
    static std::shared_ptr<LCocoaInputUpDownImpl> Create(const LNativeRect& rect, LMacWindow* window);

    bool isControlContainer() const override { return true; }

    // Own tag = id, the input's id + 1.
    void setID(int id);
    LCocoaTextInputImpl* textField() const { return textField_.get(); }
    LCocoaStepperImpl* stepper() const { return stepper_.get(); }
    LDecimalInputControlNotify* notify() const { return pNotify; }
    void setNotify(LDecimalInputControlNotify* notify) { pNotify = notify; }

    // The stepper's minimum, maximum and increment.
    double min() const;
    void setMin(double value);
    double max() const;
    void setMax(double value);
    double step() const;
    void setStep(double value);

    // The input's value; its text read in the formatter's format, 0 when
    // it reads as none.
    double value() const;
    // Sets the input's value (sending the input's id) and the stepper's.
    void setValue(double value);
    // The same without touching the stepper.
    void setTextFieldValue(double value);
    void setStepperValue(double value);

    // A new number formatter: decimal with at most that many fraction
    // digits, or integer.
    void setFormatDouble(unsigned decimals);
    void setFormatInteger();
    // The current formatter becomes decimal (count not 0) or integer.
    void setDecimalPlaces(unsigned decimals);
    // The input's editable state; the arrows stay usable.
    void setReadOnly(bool readOnly);
    void setFont(const zephon::paint::Font& font);
    zephon::paint::Font font() const;

    bool respondsToIsEnabled() const override { return true; }
    bool isEnabled() const override;
    void setEnabled(bool enabled) override;
    void setFrame(const LNativeRect& frame) override;

    // Return, Up and Down while the input is being edited; true when taken.
    // The input's key presses come here before the input's own handling.
    bool performKeyEquivalent(const LNativeEvent& event);
    // The input has the keyboard focus of its window.
    bool isEditing() const;

    // The arrows' action and the input's notifications.
    void stepperAction();
    void handleTextFieldChanged();
    void handleEndEditing();

protected:
    // LCocoaInputUpDownImpl(LDarkTheme): both parts enter or leave the theme.
    void enableDarkThemeForView(bool on) override;

private:
    LCocoaInputUpDownImpl(const LNativeRect& rect, LMacWindow* window);
    LNumberValueFormatter* numberFormatter() const;
    void setInputValue(double value);

    std::shared_ptr<LCocoaTextInputImpl> textField_;
    std::shared_ptr<LCocoaStepperImpl> stepper_;
    LDecimalInputControlNotify* pNotify = nullptr;
    LMacWindow* pWindow = nullptr;
    std::vector<int> observers_;
    std::unique_ptr<zephon::ui::KeyWatch> keys_;
};
