/*
 * Runs a number input beside up/down arrows. Create makes the text input and the stepper, lays
 * them out, and wires three paths into the view: change and end-editing notifications from the
 * input, key presses through a key watch, and the stepper's action. Typed text is copied into the
 * stepper as it changes. A stepper click writes the stepper's value into the text. Up and Down
 * write value ± step through setValue. When editing ends, LInputUpDownCheckRange decides between
 * rewriting the clamped value and showing a bubble tip. Every callback captures the raw view
 * pointer, so the destructor cuts each one first.
 */
#include "mac/controls/steppers/cocoa_input_up_down_impl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "library/foundation/number_helpers.h"
#include "mac/controls/control_command_keys.h"
#include "mac/controls/inputs/cocoa_text_input_field_editor.h"
#include "mac/controls/inputs/cocoa_text_input_impl.h"
#include "mac/controls/inputs/number_value_formatter.h"
#include "mac/controls/steppers/cocoa_stepper_impl.h"
#include "mac/shell/key_codes.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/native_window.h"
#include "mac/shell/notification_center.h"
#include "platform/ui/thread_check.h"

// Each %0.*f takes an int precision before its double, so callers pass digits, minimum, digits,
// maximum in that order.
const char kInputUpDownRangeMessage[] = "Please input a number between %0.*f and %0.*f";

namespace {

constexpr unsigned kMacKeyDownArrow = 125;
constexpr unsigned kMacKeyUpArrow = 126;
// The message is written into a buffer of this many bytes.
constexpr size_t kRangeMessageBytes = 260;

}  // namespace

// Out of range means strictly past a limit and not equal to either limit by LFloatEquals after
// narrowing to float. Example: value -3, range 0 to 10, 1 digit gives outOfRange, the message
// "Please input a number between 0.0 and 10.0" and clamped left at -3. Value 4 gives clamped 4. A
// value just past a limit that LFloatEquals counts as equal is clamped onto that limit by the last
// step.
LInputUpDownRangeCheck LInputUpDownCheckRange(double value, double minimum, double maximum, unsigned fractionDigits) {
    LInputUpDownRangeCheck check;
    const bool below = value < minimum, above = value > maximum;
    const bool atLimit = LFloatEquals(float(value), float(minimum)) || LFloatEquals(float(value), float(maximum));
    if ((below || above) && !atLimit) {
        char text[kRangeMessageBytes];
        const int digits = int(std::min(fractionDigits, 15u));
        std::snprintf(text, sizeof text, kInputUpDownRangeMessage, digits, minimum, digits, maximum);
        check.outOfRange = true;
        check.message = text;
        check.clamped = value;
        return check;
    }
    check.clamped = std::max(minimum, std::min(value, maximum));
    return check;
}

LCocoaInputUpDownImpl::LCocoaInputUpDownImpl(const LNativeRect& rect, LMacWindow* window)
    : LNativeView(rect), pWindow(window) {}

std::shared_ptr<LCocoaInputUpDownImpl> LCocoaInputUpDownImpl::Create(const LNativeRect& rect, LMacWindow* window) {
    zephon::ui::AssertMainThread();
    // Owned by a shared_ptr from the start, so weak_from_this can keep the view alive in the
    // methods that send commands.
    std::shared_ptr<LCocoaInputUpDownImpl> view(new LCocoaInputUpDownImpl(rect, window));
    if (window != nullptr) LCocoaTextInputFieldEditor::InstallMaker();
    view->textField_ = std::make_shared<LCocoaTextInputImpl>(rect, window);
    view->stepper_ = std::make_shared<LCocoaStepperImpl>(rect);
    view->setFrame(rect);
    LCocoaInputUpDownImpl* self = view.get();
    LNotificationCenter& center = LNotificationCenter::Default();
    // Each observer listens only to this view's own input; the tokens are kept so the destructor
    // can remove them.
    view->observers_.push_back(center.addObserver(kTextInputChangedNotification, view->textField_.get(),
                                                  [self](const void*) { self->handleTextFieldChanged(); }));
    view->observers_.push_back(center.addObserver(kTextDidEndEditingNotification, view->textField_.get(),
                                                  [self](const void*) { self->handleEndEditing(); }));
    view->keys_ = std::make_unique<zephon::ui::KeyWatch>(
        view->textField_->widget().native(), [self](const LNativeEvent& event) { return self->performKeyEquivalent(event); });
    view->stepper_->setAction([self] { self->stepperAction(); });
    // The stepper wraps by default; here it stops at its limits, so an arrow held at the maximum
    // keeps writing the maximum.
    view->stepper_->setValueWraps(false);
    view->textField_->setFormatter(std::make_shared<LNumberValueFormatter>());
    // Written through setInputValue, so the starting 0 sends no command and no EvValueChanged; the
    // stepper already holds its default 0.
    view->setInputValue(0);
    view->addSubview(view->textField_);
    view->addSubview(view->stepper_);
    return view;
}

// The key watch, the observers and the stepper's action each captured this, so all three are cut
// before the members go.
LCocoaInputUpDownImpl::~LCocoaInputUpDownImpl() {
    keys_.reset();
    for (int token : observers_) LNotificationCenter::Default().removeObserver(token);
    if (stepper_ != nullptr) stepper_->setAction(nullptr);
}

void LCocoaInputUpDownImpl::setID(int id) {
    setTag(id);
    if (textField_ != nullptr) textField_->setID(id + 1);
}

// Range and step live only in the stepper; without it they read 0 and setting them does nothing. A
// new limit re-clamps the stepper's value but not the input's text.
double LCocoaInputUpDownImpl::min() const { return stepper_ != nullptr ? stepper_->minValue() : 0; }
void LCocoaInputUpDownImpl::setMin(double value) {
    if (stepper_ != nullptr) stepper_->setMinValue(value);
}
double LCocoaInputUpDownImpl::max() const { return stepper_ != nullptr ? stepper_->maxValue() : 0; }
void LCocoaInputUpDownImpl::setMax(double value) {
    if (stepper_ != nullptr) stepper_->setMaxValue(value);
}
double LCocoaInputUpDownImpl::step() const { return stepper_ != nullptr ? stepper_->increment() : 0; }
void LCocoaInputUpDownImpl::setStep(double value) {
    if (stepper_ != nullptr) stepper_->setIncrement(value);
}

LNumberValueFormatter* LCocoaInputUpDownImpl::numberFormatter() const {
    return textField_ != nullptr ? dynamic_cast<LNumberValueFormatter*>(textField_->formatter()) : nullptr;
}

// Example: without a formatter, "abc" gives 0 from strtod and "2.5kg" gives 2.5 from its leading
// number; a formatter that reads no value also gives 0.
double LCocoaInputUpDownImpl::value() const {
    if (textField_ == nullptr) return 0;
    const std::string text = textField_->stringValue();
    if (const LNumberValueFormatter* number = numberFormatter()) return number->objectValueForString(text).value_or(0);
    return std::strtod(text.c_str(), nullptr);
}

void LCocoaInputUpDownImpl::setInputValue(double value) {
    if (textField_ == nullptr) return;
    const LNumberValueFormatter* number = numberFormatter();
    char plain[64];
    std::snprintf(plain, sizeof plain, "%.15g", value);
    const std::string text = number != nullptr ? number->stringForObjectValue(value) : std::string(plain);
    // Set as the program's value: no change report of the input's own.
    textField_->LTextFieldAdditions::setText(text.c_str());
}

// Text and the input's command come first, then the stepper, which clamps its own copy, then the
// listener. keep holds the view if a command or the listener removes it.
void LCocoaInputUpDownImpl::setValue(double value) {
    zephon::ui::AssertMainThread();
    const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
    if (LNumberValueFormatter* number = numberFormatter()) number->clearPartialString();
    setInputValue(value);
    if (textField_ != nullptr) textField_->sendCommand(textField_->tag(), pWindow);
    if (stepper_ != nullptr) stepper_->setDoubleValue(value);
    if (pNotify != nullptr) pNotify->EvValueChanged();
}

void LCocoaInputUpDownImpl::setTextFieldValue(double value) {
    zephon::ui::AssertMainThread();
    const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
    if (LNumberValueFormatter* number = numberFormatter()) number->clearPartialString();
    setInputValue(value);
    if (textField_ != nullptr) textField_->sendCommand(textField_->tag(), pWindow);
    if (pNotify != nullptr) pNotify->EvValueChanged();
}

// No command is sent. Example: typing 75 with the range 0 to 59 leaves the text at 75 but the
// stepper at 59 until editing ends.
void LCocoaInputUpDownImpl::setStepperValue(double value) {
    zephon::ui::AssertMainThread();
    if (stepper_ != nullptr) stepper_->setDoubleValue(value);
    if (pNotify != nullptr) pNotify->EvValueChanged();
}

void LCocoaInputUpDownImpl::setFormatDouble(unsigned decimals) {
    if (textField_ == nullptr) return;
    auto number = std::make_shared<LNumberValueFormatter>();
    number->setDecimalFormat(true);
    number->setMaximumFractionDigits(decimals);
    textField_->setFormatter(std::move(number));
}

void LCocoaInputUpDownImpl::setFormatInteger() {
    if (textField_ != nullptr) textField_->setFormatter(std::make_shared<LNumberValueFormatter>());
}

void LCocoaInputUpDownImpl::setDecimalPlaces(unsigned decimals) {
    LNumberValueFormatter* number = numberFormatter();
    if (number == nullptr) return;
    number->setDecimalFormat(decimals != 0);
    number->setMaximumFractionDigits(decimals);
}

// Editable only while not read-only and enabled; the stepper is untouched, so its arrows still
// write the text through stepperAction.
void LCocoaInputUpDownImpl::setReadOnly(bool readOnly) {
    if (textField_ == nullptr) return;
    textField_->setReadOnlyFlag(readOnly);
    textField_->setEditable(!readOnly && textField_->isEnabled());
}

void LCocoaInputUpDownImpl::setFont(const zephon::paint::Font& font) {
    if (textField_ != nullptr) textField_->setFont(font);
}

zephon::paint::Font LCocoaInputUpDownImpl::font() const {
    return textField_ != nullptr ? textField_->font()
                                 : zephon::paint::Font::System(zephon::paint::Font::kSystemFontSize, false);
}

bool LCocoaInputUpDownImpl::isEnabled() const { return textField_ != nullptr && textField_->isEnabled(); }

void LCocoaInputUpDownImpl::setEnabled(bool enabled) {
    zephon::ui::AssertMainThread();
    if (textField_ != nullptr) textField_->setEnabled(enabled);
    if (stepper_ != nullptr) stepper_->setEnabled(enabled);
}

// Example: a frame 100 by 22 gives the stepper 15 by 23 after sizeToFit, the input 100 - (3 + 15)
// = 82 wide, and the stepper's origin (85, -0.5), centred vertically. The container's own frame is
// set before the null check, so the plain constructor still resizes.
void LCocoaInputUpDownImpl::setFrame(const LNativeRect& frame) {
    zephon::ui::AssertMainThread();
    LNativeView::setFrame(frame);
    const double w = frame.size.width, h = frame.size.height;
    if (textField_ == nullptr || stepper_ == nullptr) return;
    textField_->setFrame(LMakeRect(0, 0, w, h));
    stepper_->setFrame(LMakeRect(0, 0, 13, h));
    stepper_->sizeToFit();
    const LNativeRect s = stepper_->frame();
    textField_->setFrameSize(LNativeSize{w - (kStepperGap + s.size.width), h});
    stepper_->setFrameOrigin(LNativePoint{textField_->frame().size.width + kStepperGap, (h - s.size.height) / 2});
    setNeedsDisplay(true);
}

bool LCocoaInputUpDownImpl::isEditing() const {
    LNativeWindow* w = window();
    return textField_ != nullptr && w != nullptr && w->firstResponder() == textField_.get();
}

bool LCocoaInputUpDownImpl::performKeyEquivalent(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    if (event.type != zephon::ui::EventType::kKeyDown || !isEditing()) return false;
    // Compared without the modifiers held.
    switch (LMacKeyCodeFromNative(event)) {
        case kMacKeyReturn:
            if (pNotify == nullptr) return false;
            pNotify->EvEnter();
            return true;
        // The arrows go through setValue, not the stepper, so the text is not clamped here: with
        // value 5, step 1 and maximum 5, Up writes 6 while the stepper's copy stays 5.
        case kMacKeyDownArrow: setValue(value() - step()); return true;
        case kMacKeyUpArrow: setValue(value() + step()); return true;
        default: return false;
    }
}

void LCocoaInputUpDownImpl::stepperAction() {
    zephon::ui::AssertMainThread();
    if (textField_ == nullptr || stepper_ == nullptr) return;
    const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
    // Focus moves to the input first, so later Up and Down keys pass the isEditing test in
    // performKeyEquivalent.
    if (!isEditing()) {
        if (LNativeWindow* w = window()) w->makeFirstResponder(textField_.get());
    }
    // One click sends two commands: the input's tag from setTextFieldValue, then keyCmdTextChanged
    // with the text marked changed.
    setTextFieldValue(stepper_->doubleValue());
    textField_->setTextChanged(true);
    textField_->sendCommandWithKey(&keyCmdTextChanged, pWindow);
}

void LCocoaInputUpDownImpl::handleTextFieldChanged() { setStepperValue(value()); }

// Example: range 0 to 10, 0 fraction digits. Text 12 shows "Please input a number between 0 and
// 10" at the input and keeps 12, with no command sent. Text 10 is rewritten through setValue, and
// no extra keyCmdTextChanged goes out because nothing moved.
void LCocoaInputUpDownImpl::handleEndEditing() {
    zephon::ui::AssertMainThread();
    if (LNumberValueFormatter* number = numberFormatter()) number->clearPartialString();
    const double v = value();
    const LNumberValueFormatter* number = numberFormatter();
    const LInputUpDownRangeCheck check =
        LInputUpDownCheckRange(v, min(), max(), number != nullptr ? number->maximumFractionDigits() : 0);
    if (check.outOfRange) {
        if (pWindow != nullptr && textField_ != nullptr) {
            pWindow->BubbleTipRun(textField_->tag(), check.message.c_str(), 1, nullptr);
        }
        return;
    }
    const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
    setValue(check.clamped);
    // An entry that the range changed is reported as a change of the text.
    if (v != check.clamped && textField_ != nullptr) textField_->sendCommandWithKey(&keyCmdTextChanged, pWindow);
}

void LCocoaInputUpDownImpl::enableDarkThemeForView(bool on) {
    if (textField_ != nullptr) textField_->enableDarkTheme(on);
    if (stepper_ != nullptr) stepper_->enableDarkTheme(on);
}
