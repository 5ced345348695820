#pragma once
// A date and time picker: the toolkit has none, so it is a row of spin
// buttons for year, month, day, hour, minute and second, with separators
// between them. Values set by the program are not reported; each change of
// the user's (typed and confirmed, or stepped) calls onUserChange.

#include <array>
#include <functional>
#include <memory>

namespace zephon::ui {

class Widget;

struct DateFields {
    int year = 2000;
    int month = 1;   // 1 to 12
    int day = 1;     // 1 to 31
    int hour = 0;    // 0 to 23
    int minute = 0;  // 0 to 59
    int second = 0;  // 0 to 59
    bool operator==(const DateFields&) const = default;
};

class DatePicker {
public:
    enum Field { kYear, kMonth, kDay, kHour, kMinute, kSecond, kFieldCount };

    DatePicker();
    ~DatePicker();
    DatePicker(const DatePicker&) = delete;
    DatePicker& operator=(const DatePicker&) = delete;

    std::unique_ptr<Widget> MakeWidget();
    void* native() const { return box_; }
    // The spin button of one field (a GtkSpinButton).
    void* FieldNative(Field field) const { return spins_[field]; }

    // Each field within its range; the day's upper limit is 31.
    void SetFields(const DateFields& fields);
    DateFields Fields() const;

    std::function<void()> onUserChange;

private:
    static void OnValueChanged(void* spin, void* self);

    void* box_ = nullptr;  // GtkBox*, one reference held
    std::array<void*, kFieldCount> spins_{};
    int silent_ = 0;  // changes made by SetFields
};

}  // namespace zephon::ui
