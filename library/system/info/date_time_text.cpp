// LDateTime's further text forms, their parsers, validation and the locale's
// order of day, month and year.

#include <langinfo.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "library/foundation/string_helpers.h"
#include "library/system/info/date_time.h"

namespace {

// The size every formatter here passes to snprintf, so every output buffer must hold at least 260
// bytes, as the header requires.
constexpr size_t kTextSize = 260;

// Two-digit years below 70 are this century, other years below 1900 count
// from 1900.
long long ExpandYear(long long year) {
    // Examples: 5 becomes 2005, 99 becomes 1999, 1999 stays 1999; negative years are also below
    // 70, so -5 becomes 1995.
    if (year < 70) return 2000 + year;
    if (year < 1900) return 1900 + year;
    return year;
}

// A value of 0 counts as no time, so every formatter writes "" for it, as it does when the C
// library cannot break the value down.
bool Local(time_t value, tm& fields) { return value != 0 && localtime_r(&value, &fields) != nullptr; }
bool Universal(time_t value, tm& fields) { return value != 0 && gmtime_r(&value, &fields) != nullptr; }

void FormatDateTime(const tm& fields, char* buffer) {
    snprintf(buffer, kTextSize, "%.4d-%.2d-%.2d %.2d:%.2d:%.2d", fields.tm_year + 1900, fields.tm_mon + 1,
             fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
}

void FormatDate(const tm& fields, char* buffer) {
    snprintf(buffer, kTextSize, "%.4d-%.2d-%.2d", fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday);
}

void FormatTime(const tm& fields, char* buffer) {
    snprintf(buffer, kTextSize, "%.2d:%.2d:%.2d", fields.tm_hour, fields.tm_min, fields.tm_sec);
}

bool IsEmpty(const char* text) { return text == nullptr || text[0] == 0; }

// The calendar fields with the year rule applied; false when the year does
// not fit the fields.
bool Fields(tm& fields, int year, int month, int day, int hour, int minute, int second) {
    // Computed in long long so adding the century and subtracting 1900 cannot overflow int before
    // the range check.
    const long long tmYear = ExpandYear(year) - 1900;
    if (tmYear > INT_MAX || tmYear < INT_MIN) return false;
    fields = tm{};
    fields.tm_year = static_cast<int>(tmYear);
    // Months 1 to 12 become tm_mon 0 to 11; out-of-range months and days are left for mktime or
    // timegm to normalise.
    fields.tm_mon = static_cast<int>(static_cast<long long>(month) - 1);
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // -1 lets mktime decide whether daylight saving applies on that date.
    fields.tm_isdst = -1;
    return true;
}

// Where a directive stands in the format; -1 (before all others) when absent.
long Position(const std::string& format, const char* directive) {
    // An absent directive gives -1, so it sorts before every directive that is present.
    const size_t at = format.find(directive);
    return at == std::string::npos ? -1 : static_cast<long>(at);
}

long FirstOf(const std::string& format, std::initializer_list<const char*> directives) {
    for (const char* directive : directives) {
        const long at = Position(format, directive);
        if (at >= 0) return at;
    }
    return -1;
}

}  // namespace

int LDateTime::iOrder = -1;

int LGetLocaleDateFormatOrder() {
    char text[kTextSize];
    tlstrcpy(text, nl_langinfo(D_FMT));
    const std::string format = text;
    // "%D" stands for month/day/year.
    if (format.find("%D") != std::string::npos) return 0;
    long month = Position(format, "%m");
    // Where "%m" is absent, the month is looked for as a month name ("%b" or "%B"), then as "%h".
    if (month < 0) month = FirstOf(format, {"%b", "%B"});
    if (month < 0) month = Position(format, "%h");
    const long day = FirstOf(format, {"%d", "%e"});
    const long year = FirstOf(format, {"%y", "%Y"});
    // Examples: "%Y-%m-%d" gives year 0, month 3, day 6, so 2; "%d.%m.%Y" gives day 0, month 3,
    // year 6, so 1; "%m/%d/%y" gives 0.
    if (year < month && year < day) return 2;
    if (month >= day) return 1;
    return 0;
}

int LDateTime::DateFormatOrder() {
    // -1 marks the order as not yet found; after the first call the cached order is returned even
    // if the locale changes later.
    if (iOrder == -1) iOrder = LGetLocaleDateFormatOrder();
    return iOrder;
}

// --- Text forms ---

void LDateTime::GetDateYYYYHMMHDDTimeHHCMM(time_t value, char* date, char* time) {
    tm fields{};
    if (!Local(value, fields)) {
        date[0] = 0;
        time[0] = 0;
        return;
    }
    FormatDate(fields, date);
    // Only hours and minutes are written, as "hh:mm".
    snprintf(time, kTextSize, "%.2d:%.2d", fields.tm_hour, fields.tm_min);
}

void LDateTime::GetDateYYYYHMMHDDTimeHHCMM(char* buffer) const {
    char date[kTextSize];
    char time[kTextSize];
    GetDateYYYYHMMHDDTimeHHCMM(value, date, time);
    // An empty date means the value was 0 or could not be converted; the whole buffer is then
    // emptied rather than left holding a lone space.
    if (date[0] == 0) {
        buffer[0] = 0;
        return;
    }
    std::string joined = date;
    joined += ' ';
    joined += time;
    tlstrcpy(buffer, joined.c_str());
}

void LDateTime::GetDateTime(char* buffer) const {
    tm fields{};
    if (!Local(value, fields)) {
        buffer[0] = 0;
        return;
    }
    FormatDateTime(fields, buffer);
}

void LDateTime::GetDateTimeInLocalFormat(char* buffer) const { GetDateTime(buffer); }

void LDateTime::GetDateYYYYHMM(char* buffer) const {
    tm fields{};
    if (!Local(value, fields)) {
        buffer[0] = 0;
        return;
    }
    snprintf(buffer, kTextSize, "%.4d-%.2d", fields.tm_year + 1900, fields.tm_mon + 1);
}

void LDateTime::GetDateTimeUTC(char* buffer) const {
    tm fields{};
    // gmtime_r breaks the value down in UTC, ignoring the local zone.
    if (!Universal(value, fields)) {
        buffer[0] = 0;
        return;
    }
    FormatDateTime(fields, buffer);
}

void LDateTime::GetDateUTC(char* buffer) const {
    tm fields{};
    if (!Universal(value, fields)) {
        buffer[0] = 0;
        return;
    }
    FormatDate(fields, buffer);
}

void LDateTime::GetDateTimeNowUTC(char* buffer) { Now().GetDateTimeUTC(buffer); }

void LDateTime::GetDateNowUTC(char* buffer) { Now().GetDateUTC(buffer); }

void LDateTime::GetDateInLocalFormat(char* buffer) const {
    tm fields{};
    if (!Local(value, fields)) {
        buffer[0] = 0;
        return;
    }
    FormatDate(fields, buffer);
}

void LDateTime::GetTimeInLocalFormat(char* buffer) const { _GetTextTime(buffer); }

void LDateTime::_GetTextTime(char* buffer) const {
    tm fields{};
    if (!Local(value, fields)) {
        buffer[0] = 0;
        return;
    }
    FormatTime(fields, buffer);
}

void LDateTime::GetTimeHHCMM(time_t value, char* buffer) {
    tm fields{};
    if (!Local(value, fields)) {
        buffer[0] = 0;
        return;
    }
    snprintf(buffer, kTextSize, "%.2d:%.2d", fields.tm_hour, fields.tm_min);
}

void LDateTime::GetDateLocalFormat(char* buffer) const {
    tm fields{};
    if (!Local(value, fields)) {
        buffer[0] = 0;
        return;
    }
    // Only the last two digits of the year are kept: 2024 gives 24, and 2005 gives 5, which %.2d
    // prints as "05".
    const int year = (fields.tm_year + 1900) % 100;
    const int month = fields.tm_mon + 1;
    const int day = fields.tm_mday;
    // Example for 7 March 2024: order 2 gives "24/03/07", order 1 "07/03/24", and any other order
    // "03/07/24".
    switch (DateFormatOrder()) {
    case 2:
        snprintf(buffer, kTextSize, "%.2d/%.2d/%.2d", year, month, day);
        return;
    case 1:
        snprintf(buffer, kTextSize, "%.2d/%.2d/%.2d", day, month, year);
        return;
    default:
        snprintf(buffer, kTextSize, "%.2d/%.2d/%.2d", month, day, year);
        return;
    }
}

// --- Parsers ---

void LDateTime::SetDateTimeNoon(time_t& value, const char* date) {
    if (IsEmpty(date)) {
        value = 0;
        return;
    }
    // Defaults stand for fields sscanf does not reach: "2024-05" gives 1 May 2024 at 12:00:00.
    int year = 2000;
    int month = 1;
    int day = 1;
    sscanf(date, "%d-%d-%d", &year, &month, &day);
    SetDateTime(value, year, month, day, 12, 0, 0);
}

void LDateTime::SetDateYYYYHMMHDDTimeHHCMMCSS(time_t& value, const char* text) {
    if (IsEmpty(text)) {
        value = 0;
        return;
    }
    // Missing fields keep these defaults: "2024-05-06" gives 12:00:00 on that day.
    int year = 2000, month = 1, day = 1, hour = 12, minute = 0, second = 0;
    sscanf(text, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second);
    SetDateTime(value, year, month, day, hour, minute, second);
}

void LDateTime::SetDateTimeUTC(time_t& value, const char* text) {
    if (IsEmpty(text)) {
        value = 0;
        return;
    }
    int year = 2000, month = 1, day = 1, hour = 12, minute = 0, second = 0;
    sscanf(text, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second);
    SetDateTimeUTC(value, year, month, day, hour, minute, second);
}

void LDateTime::SetDateTimeUTC(const char* text) { SetDateTimeUTC(value, text); }

void LDateTime::SetDateTimeUTC(time_t& value, int year, int month, int day, int hour, int minute, int second) {
    tm fields{};
    // When the year cannot be put into the fields, value keeps its old contents.
    if (!Fields(fields, year, month, day, hour, minute, second)) return;
    const time_t result = timegm(&fields);
    // timegm normalises out-of-range fields; a result of -1 is taken as failure, and value is
    // kept.
    if (result == static_cast<time_t>(-1)) return;
    value = result;
}

void LDateTime::SetDateTimeUTC(int year, int month, int day, int hour, int minute, int second) {
    SetDateTimeUTC(value, year, month, day, hour, minute, second);
}

void LDateTime::_SetTextDate(const char* text) {
    if (IsEmpty(text)) {
        value = 0;
        return;
    }
    // Defaults for fields the text leaves out: with order 0, "5" gives month 5, day 1 and year 0,
    // which ExpandYear turns into 2000.
    int year = 0;
    int month = 0;
    int day = 1;
    // The three fields in the order the locale writes them.
    int* fields[3] = {&month, &day, &year};
    switch (DateFormatOrder()) {
    case 2:
        fields[0] = &year, fields[1] = &month, fields[2] = &day;
        break;
    case 1:
        fields[0] = &day, fields[1] = &month, fields[2] = &year;
        break;
    default:
        break;
    }
    int state = 0;  // twice the field number, plus one once a digit was read
    for (const char* p = text; *p != 0; ++p) {
        const char c = *p;
        if (c == '.' || c == '/' || c == ':' || c == '\\' || c == '-') {
            // A separator clears the digit flag and moves on to the next field: state 0 or 1
            // becomes 2, and 3 becomes 4.
            state = (state & ~1) % 8 + 2;
            continue;
        }
        // Characters that are neither digits nor separators are skipped, and digits after the
        // third field are ignored.
        if (c < '0' || c > '9' || state >= 6) continue;
        int& field = *fields[state / 2];
        // The field's first digit replaces its default, and later digits are appended. The guard
        // stops growth before int would overflow, and further digits are dropped. With order 1,
        // "7.3.24" gives 7 March 2024.
        if (state % 2 == 0) {
            field = c - '0';
            ++state;
        } else if (field <= (INT_MAX - 9) / 10) {
            field = field * 10 + (c - '0');
        }
    }
    // State 0 means the text held no digit and no separator, as in "abc", so the value becomes 0.
    if (state == 0) {
        value = 0;
        return;
    }
    SetDateTime(value, year, month, day, 0, 0, 0);
}

void LDateTime::_SetTextTime(const char* text) {
    // An empty but non-null text still proceeds and sets the time to 00:00:00.
    if (value == 0 || text == nullptr) return;
    tm fields{};
    // The date kept is the value's local date; only the time of day is replaced.
    if (localtime_r(&value, &fields) == nullptr) return;
    int parts[3] = {0, 0, 0};
    size_t index = 0;
    for (const char* p = text; *p != 0; ++p) {
        // Each ':' moves on to the next part; non-digits are skipped, and parts after the third
        // are ignored, so "9:5" gives 09:05:00.
        if (*p == ':') {
            ++index;
            continue;
        }
        if (*p < '0' || *p > '9' || index >= 3) continue;
        if (parts[index] <= (INT_MAX - 9) / 10) parts[index] = parts[index] * 10 + (*p - '0');
    }
    fields.tm_hour = parts[0];
    fields.tm_min = parts[1];
    fields.tm_sec = parts[2];
    // mktime normalises overflowing fields: "25:00:00" gives 01:00:00 on the next day.
    fields.tm_isdst = -1;
    const time_t result = mktime(&fields);
    if (result == static_cast<time_t>(-1)) return;
    value = result;
}

// --- Validation ---

bool LDateTime::IsYearValid(int year) { return year >= 1970 && year < 3000; }

bool LDateTime::IsMonthValid(int month) { return month >= 1 && month <= 12; }

bool LDateTime::IsDateValid(int year, int month, int day) {
    // The day is checked against the month's length: 2024-02-29 passes and 2023-02-29 fails.
    return IsYearValid(year) && IsMonthValid(month) && day >= 1 && day <= GetNumberOfDaysInMonth(year, month);
}

bool LDateTime::IsTimeValid(int hour, int minute, int second, bool twelveHour) {
    // With twelveHour, hours 0 to 12 pass; otherwise hours 0 to 23 pass.
    const int lastHour = twelveHour ? 12 : 23;
    return hour >= 0 && hour <= lastHour && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

bool LDateTime::ValidateDateYYYYHMMHDD(const char* text) {
    // An empty text counts as valid. Fields sscanf does not reach stay 0 and fail the check, so
    // "2024-05" is rejected.
    if (IsEmpty(text)) return true;
    int year = 0, month = 0, day = 0;
    sscanf(text, "%d-%d-%d", &year, &month, &day);
    return IsDateValid(year, month, day);
}

bool LDateTime::ValidateDateTimeYYYYHMMHDDHHCMMCSS(const char* text) {
    if (IsEmpty(text)) return false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // All six fields are required, so "2024-05-06 12:00" fails because only five are read.
    if (sscanf(text, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6) return false;
    return IsDateValid(year, month, day) && IsTimeValid(hour, minute, second, false);
}
