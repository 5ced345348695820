#pragma once
// LCocoaDateTimeImpl: the window's date and time picker, in the user's
// calendar and time zone, starting at the current date and time. Each
// change of the user's is reported twice, as the proposed date is checked
// and again as the picker's action, under keyCmdDTPChanged only (never its
// id); a date set by the program is not reported. In a dark window it takes
// the dark appearance. A disabled picker takes no clicks, keys or focus.
// Main thread only.

#include <ctime>
#include <memory>

#include "mac/shell/native_view.h"
#include "platform/ui/controls/date_picker.h"

// The date the fields stand for, in local time: a day past the end of its
// month is the month's last day, other fields are held in their ranges.
zephon::ui::DateFields LDateTimeFieldsNormalized(const zephon::ui::DateFields& fields);
zephon::ui::DateFields LDateTimeFieldsFromTime(time_t time);
time_t LDateTimeTimeFromFields(const zephon::ui::DateFields& fields);

class LCocoaDateTimeImpl : public LNativeView {
public:
    // initWithRect:llibWindow:
    LCocoaDateTimeImpl(const LNativeRect& rect, LMacWindow* window);
    ~LCocoaDateTimeImpl() override;

    void setID(int id) { setTag(id); }
    // Sets the date without reporting it.
    void setDateTime(time_t date);
    time_t dateValue() const;
    bool isChangedCmdDisabled() const { return bDisableChangedCmd; }

    // The picker's action and the check of each proposed date: both report.
    void handleDatePickerChanged();
    void validateProposedDateValue();

    bool respondsToIsEnabled() const override { return true; }
    bool isEnabled() const override { return widget().IsSensitive(); }
    void setEnabled(bool enabled) override;
    bool acceptsFirstResponder() const override { return isEnabled(); }
    bool mouseDown(const LNativeEvent& event) override;
    bool rightMouseDown(const LNativeEvent& event) override;
    bool keyDown(const LNativeEvent& event) override;
    bool keyUp(const LNativeEvent& event) override;

    zephon::ui::DatePicker& platformPicker() const { return *picker_; }

private:
    LCocoaDateTimeImpl(const LNativeRect& rect, LMacWindow* window, std::unique_ptr<zephon::ui::DatePicker> picker);
    void report();
    void userChanged();

    std::unique_ptr<zephon::ui::DatePicker> picker_;
    LMacWindow* pWindow = nullptr;
    bool bDisableChangedCmd = false;
};
