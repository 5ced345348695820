/*
 * Backs a date-time view with a toolkit DatePicker and converts between its fields and time_t in
 * local time. Fields are clamped into valid ranges before mktime. A user edit is normalised in the
 * picker and then passed to validateProposedDateValue and handleDatePickerChanged, each of which
 * calls report(). report() sends the changed command to the owning window unless setDateTime is
 * writing the value at that moment.
 */
#include "mac/controls/steppers/cocoa_date_time_impl.h"

#include <algorithm>

#include "mac/controls/control_command_keys.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/native_window.h"
#include "platform/ui/thread_check.h"
#include "platform/ui/widget.h"

namespace {

bool DateTimeIsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTimeDaysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1..12. February of a leap year gets 29; for example, 1900 is not a leap year
    // (divisible by 100 but not by 400), while 2000 is.
    return month == 2 && DateTimeIsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

zephon::ui::DateFields LDateTimeFieldsNormalized(const zephon::ui::DateFields& fields) {
    zephon::ui::DateFields f = fields;
    // The year and month are clamped before the day, because the day's upper bound depends on
    // both. For example, 31 April 2023 becomes 30 April.
    f.year = std::clamp(f.year, 1, 9999);
    f.month = std::clamp(f.month, 1, 12);
    f.day = std::clamp(f.day, 1, DateTimeDaysInMonth(f.year, f.month));
    f.hour = std::clamp(f.hour, 0, 23);
    f.minute = std::clamp(f.minute, 0, 59);
    f.second = std::clamp(f.second, 0, 59);
    return f;
}

zephon::ui::DateFields LDateTimeFieldsFromTime(time_t time) {
    tm local{};
    localtime_r(&time, &local);
    return zephon::ui::DateFields{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                  local.tm_hour,        local.tm_min,     std::min(local.tm_sec, 59)};
}

time_t LDateTimeTimeFromFields(const zephon::ui::DateFields& fields) {
    const zephon::ui::DateFields f = LDateTimeFieldsNormalized(fields);
    tm local{};
    local.tm_year = f.year - 1900;
    local.tm_mon = f.month - 1;
    local.tm_mday = f.day;
    local.tm_hour = f.hour;
    local.tm_min = f.minute;
    local.tm_sec = f.second;
    local.tm_isdst = -1;  // the zone's rule for that day
    // mktime returns -1 when the local time cannot be represented, and callers of dateValue
    // receive that value as it is.
    return mktime(&local);
}

LCocoaDateTimeImpl::LCocoaDateTimeImpl(const LNativeRect& rect, LMacWindow* window)
    : LCocoaDateTimeImpl(rect, window, std::make_unique<zephon::ui::DatePicker>()) {}

LCocoaDateTimeImpl::LCocoaDateTimeImpl(const LNativeRect& rect, LMacWindow* window,
                                       std::unique_ptr<zephon::ui::DatePicker> picker)
    : LNativeView(rect, picker->MakeWidget()), picker_(std::move(picker)) {
    // The picker starts at the current local time.
    picker_->SetFields(LDateTimeFieldsFromTime(std::time(nullptr)));
    // The callback captures this, and the destructor clears it.
    picker_->onUserChange = [this] { userChanged(); };
    pWindow = window;
    bDisableChangedCmd = false;
    if (window != nullptr && window->IsDarkThemeEnabled()) widget().SetAppearance("NSAppearanceNameDarkAqua");
}

LCocoaDateTimeImpl::~LCocoaDateTimeImpl() { picker_->onUserChange = nullptr; }

void LCocoaDateTimeImpl::setDateTime(time_t date) {
    zephon::ui::AssertMainThread();
    // report() stays silent while the flag is set, so values written by the program send no
    // changed command.
    bDisableChangedCmd = true;
    picker_->SetFields(LDateTimeFieldsFromTime(date));
    bDisableChangedCmd = false;
}

time_t LCocoaDateTimeImpl::dateValue() const { return LDateTimeTimeFromFields(picker_->Fields()); }

void LCocoaDateTimeImpl::userChanged() {
    zephon::ui::AssertMainThread();
    // A day past the month's end (31 after a change to a shorter month)
    // becomes its last day before anyone hears of the date.
    const zephon::ui::DateFields fields = picker_->Fields();
    const zephon::ui::DateFields normal = LDateTimeFieldsNormalized(fields);
    if (!(normal == fields)) picker_->SetFields(normal);
    // The shared reference keeps the view alive while the window handles the commands, even if
    // that handling drops the window's own reference.
    const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
    validateProposedDateValue();
    handleDatePickerChanged();
}

void LCocoaDateTimeImpl::report() {
    if (bDisableChangedCmd) return;
    sendCommandWithKey(&keyCmdDTPChanged, pWindow);
}

void LCocoaDateTimeImpl::handleDatePickerChanged() { report(); }

void LCocoaDateTimeImpl::validateProposedDateValue() { report(); }

void LCocoaDateTimeImpl::setEnabled(bool enabled) {
    zephon::ui::AssertMainThread();
    LNativeView::setEnabled(enabled);
}

bool LCocoaDateTimeImpl::mouseDown(const LNativeEvent&) {
    zephon::ui::AssertMainThread();
    // Returns true while the picker is disabled, as the right-click and key handlers below also
    // do. An enabled picker returns false after taking focus.
    if (!isEnabled()) return true;
    loseEditControlFocus();
    LNativeWindow* w = window();
    // Focus moves only when the picker is not already the first responder.
    if (w != nullptr && w->firstResponder() != this) w->makeFirstResponder(this);
    return false;
}

bool LCocoaDateTimeImpl::rightMouseDown(const LNativeEvent&) { return !isEnabled(); }

bool LCocoaDateTimeImpl::keyDown(const LNativeEvent&) { return !isEnabled(); }

bool LCocoaDateTimeImpl::keyUp(const LNativeEvent&) { return !isEnabled(); }
