/*
 * Converts between time_t values, local calendar fields and the text forms of LDateTime, and tests
 * schedules against them. Setting goes through mktime with tm_isdst -1, so the library chooses
 * daylight time, and a refused field set leaves the value unchanged; reading goes through
 * localtime_r, with 0 or an undecodable value giving empty texts. Arithmetic in seconds wraps
 * through unsigned types rather than overflowing. Schedules combine a start and end instant, a
 * daily window in seconds since midnight and a weekday bit mask from GetWeekDay.
 */
#include "library/system/info/date_time.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "library/foundation/string_helpers.h"
#include "library/system/info/os_version.h"

namespace {

// Two-digit years below 70 are this century, other years below 1900 count
// from 1900.
long long ExpandYear(long long year) {
    // Example: 24 gives 2024, 99 gives 1999, 124 gives 2024, and 2024 stays.
    if (year < 70) return 2000 + year;
    if (year < 1900) return 1900 + year;
    return year;
}

// The caller's buffers hold the four-digit years of the text forms; a longer
// year is cut rather than written past them.
void FormatDate(const tm& fields, char* date) {
    char text[64];
    // %.4d pads to four digits: year 33 becomes 0033.
    snprintf(text, sizeof text, "%.4d-%.2d-%.2d", fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday);
    tstrlcpy(date, text, LDateTime::kDateTextSize);
}

void FormatTime(const tm& fields, const char* separator, char* time) {
    char text[64];
    snprintf(text, sizeof text, "%.2d%s%.2d%s%.2d", fields.tm_hour, separator, fields.tm_min, separator,
             fields.tm_sec);
    tstrlcpy(time, text, LDateTime::kTimeTextSize);
}

// Formatting gives empty texts for 0 and for a time the C library cannot
// break down.
bool DecodeForText(time_t value, tm& fields) {
    // 0 means unset, so it renders empty rather than as the epoch.
    if (value == 0) return false;
    return localtime_r(&value, &fields) != nullptr;
}

time_t AddSeconds(time_t value, long long seconds) {
    // Wraps like the machine instead of overflowing.
    return static_cast<time_t>(static_cast<unsigned long long>(value) + static_cast<unsigned long long>(seconds));
}

}  // namespace

void localtime_s(tm* out, const time_t* when) {
    localtime_r(when, out);
}

LDateTimeDecoder::LDateTimeDecoder(time_t when) {
    // On failure the fields are zeroed and decoded stays false, which AdjustByMonths checks.
    if (localtime_r(&when, &fields) != nullptr) {
        decoded = true;
        return;
    }
    fields = tm{};
}

LDateTimeDecoder::LDateTimeDecoder(const LDateTime& when) : LDateTimeDecoder(when.GetTimeT()) {}

const char* const LDateTime::szMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

LDateTime::LDateTime(int year, int month, int day, int hour, int minute, int second) {
    SetDateTime(year, month, day, hour, minute, second);
}

LDateTime::LDateTime(const char* date, const char* time) {
    SetDateTime(date, time);
}

LDateTime LDateTime::Now() {
    return LDateTime(::time(nullptr));
}

LDateTime LDateTime::operator+(int seconds) const {
    return LDateTime(AddSeconds(value, seconds));
}

LDateTime LDateTime::operator-(int seconds) const {
    return LDateTime(AddSeconds(value, -static_cast<long long>(seconds)));
}

LDateTime& LDateTime::operator+=(int seconds) {
    value = AddSeconds(value, seconds);
    return *this;
}

int LDateTime::operator-(const LDateTime& other) const {
    // Only the low 32 bits are kept, read as int: instants more than about 68 years apart wrap.
    const unsigned long long difference =
        static_cast<unsigned long long>(value) - static_cast<unsigned long long>(other.value);
    return static_cast<int>(static_cast<unsigned int>(difference));
}

void LDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
    SetDateTime(value, year, month, day, hour, minute, second);
}

void LDateTime::SetDateTime(const char* date, const char* time) {
    SetDateTime(value, date, time);
}

void LDateTime::GetDate(char* date) const {
    GetDateYYYYHMMHDD(value, date);
}

void LDateTime::GetDateTime(char* date, char* time) const {
    GetDateTime(value, date, time);
}

void LDateTime::GetTimeHHHMMHSS(char* time) const {
    GetTimeHHHMMHSS(value, time);
}

void LDateTime::GetDateTime(time_t value, char* date, char* time) {
    tm fields{};
    if (!DecodeForText(value, fields)) {
        date[0] = 0;
        time[0] = 0;
        return;
    }
    FormatDate(fields, date);
    FormatTime(fields, ":", time);
}

void LDateTime::GetDateYYYYHMMHDD(time_t value, char* date) {
    tm fields{};
    if (!DecodeForText(value, fields)) {
        date[0] = 0;
        return;
    }
    FormatDate(fields, date);
}

void LDateTime::GetTimeHHHMMHSS(time_t value, char* time) {
    tm fields{};
    if (!DecodeForText(value, fields)) {
        time[0] = 0;
        return;
    }
    FormatTime(fields, "-", time);
}

void LDateTime::SetDateTime(time_t& value, int year, int month, int day, int hour, int minute, int second) {
    // The year is expanded before the range check, so 24 already stands for 2024.
    const long long tmYear = ExpandYear(year) - 1900;
    // A year the calendar fields cannot hold is refused like any field that
    // mktime refuses.
    if (tmYear > INT_MAX || tmYear < INT_MIN) return;
    tm fields{};
    fields.tm_year = static_cast<int>(tmYear);
    // Months are 1-based; 0 wraps to -1, which mktime normalises to December of the year before.
    fields.tm_mon = static_cast<int>(static_cast<unsigned int>(month) - 1u);
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = -1;
    const time_t result = mktime(&fields);
    // A refused time leaves value as it was.
    if (result == static_cast<time_t>(-1)) return;
    value = result;
}

void LDateTime::SetDateTime(time_t& value, const char* date, const char* time) {
    // An empty date clears to the unset 0; otherwise fields sscanf does not fill keep their
    // defaults, so "2024-05" with an empty time gives the first of May at midnight.
    if (date[0] == 0) {
        value = 0;
        return;
    }
    int year = 0;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    sscanf(date, "%d-%d-%d", &year, &month, &day);
    sscanf(time, "%d:%d:%d", &hour, &minute, &second);
    SetDateTime(value, year, month, day, hour, minute, second);
}

LDateTime LDateTime::AdjustByMonths(int months) const {
    const LDateTimeDecoder decoder(value);
    // A time beyond the calendar (Max()) stays where it is.
    if (!decoder.IsDecoded()) return *this;
    long long year = decoder.GetYear();
    long long month = static_cast<long long>(decoder.GetMonth()) + months;
    // Backwards example: month 3 minus 5 gives -2; the year drops by 0+1 and the month becomes
    // 12-2 = 10, October of the year before. Month 0 gives December of the year before.
    if (month > 12) {
        year += (month - 1) / 12;
        month = (month - 1) % 12 + 1;
    } else if (month < 1) {
        year -= llabs(month / 12) + 1;
        month = 12 - llabs(month % 12);
    }
    const int lastDay = GetNumberOfDaysInMonth(static_cast<int>(year), static_cast<int>(month));
    // The day is clamped to the target month: 31 January plus one month gives 29 February in a
    // leap year.
    const int day = decoder.GetDay() > lastDay ? lastDay : decoder.GetDay();
    if (year > INT_MAX || year < INT_MIN) return LDateTime();
    return LDateTime(static_cast<int>(year), static_cast<int>(month), day, decoder.GetHour(), decoder.GetMinute(),
                     decoder.GetSecond());
}

void LDateTime::ConvertLocalToGMT() {
    value = AddSeconds(value, GetTimeZoneOffset());
}

int LDateTime::GetTimeZoneOffset() {
    const time_t now = ::time(nullptr);
    tm fields{};
    if (localtime_r(&now, &fields) == nullptr) return 0;
    // tm_gmtoff is seconds east of UTC, taken for the current moment rather than for value's date;
    // negated it is what ConvertLocalToGMT adds. Example: UTC+2 gives -7200.
    return static_cast<int>(-fields.tm_gmtoff);
}

int LDateTime::GetNumberOfDaysInMonth(int year, int month) {
    switch (month) {
    case 2:
        return IsLeapYear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    default:
        return 0;
    }
}

bool LDateTime::IsLeapYear(int year) {
    // Example: 1900 is not a leap year, 2000 is.
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

LDateTime LDateTimeFromCompilerDate(const char* text) {
    int month = 0;
    for (int i = 0; i < 12; ++i) {
        // __DATE__ reads "Mmm dd yyyy", so the day starts at offset 4 and the year at 7; an
        // unmatched month leaves 0, which becomes December of the year before.
        if (strncmp(text, LDateTime::szMonths[i], 3) == 0) {
            month = i + 1;
            break;
        }
    }
    const size_t length = strlen(text);
    const int day = length > 4 ? atoi(text + 4) : 0;
    const int year = length > 7 ? atoi(text + 7) : 0;
    return LDateTime(year, month, day, 0, 0, 0);
}

LDateTime LDateTime::GetBuildDate() {
    return LDateTimeFromCompilerDate(__DATE__);
}

LDateTime LDateTime::OSReleaseDate() {
    struct Release {
        bool (*test)();
        int year;
        int month;
        int day;
    };
    static const Release kReleases[] = {
        {IsOSSequoiaOrLater, 2024, 9, 16},  {IsOSSonomaOrLater, 2023, 9, 26},      {IsOSVenturaOrLater, 2022, 10, 24},
        {IsOSMontereyOrLater, 2021, 10, 25}, {IsOSBigSurOrLater, 2020, 11, 12},     {IsOSCatalinaOrLater, 2019, 10, 7},
        {IsOSMojaveOrLater, 2018, 9, 24},   {IsOSHighSierraOrLater, 2017, 9, 25},  {IsOSSierraOrLater, 2016, 9, 20},
        {IsOSElCapitanOrLater, 2015, 9, 30}, {IsOSYosemiteOrLater, 2014, 10, 16},  {IsOSMacMavericksOrLater, 2013, 10, 22},
    };
    // Newer than supported gives Max() before the table is read.
    if (IsOSLaterThanSupported()) return Max();
    // The table runs newest first, so the first test that passes picks the newest release the
    // system reaches; none passing gives the fallback below.
    for (const Release& release : kReleases) {
        if (release.test()) return LDateTime(release.year, release.month, release.day, 0, 0, 0);
    }
    return LDateTime(2012, 7, 25, 0, 0, 0);
}

// --- Times of day, weekdays and schedules ---

void LDateTime::SetDayTime(LDayTime time) {
    // An unset value takes the present day, so only the time of day need be given.
    if (value == 0) value = ::time(nullptr);
    tm fields{};
    if (localtime_r(&value, &fields) == nullptr) return;
    // Example: 45296 seconds give 12:34:56.
    const int hour = time / 3600;
    fields.tm_hour = hour;
    fields.tm_min = time / 60 - hour * 60;
    fields.tm_sec = time % 60;
    fields.tm_isdst = -1;
    const time_t result = mktime(&fields);
    if (result == static_cast<time_t>(-1)) return;
    value = result;
}

LDayTime LDateTime::GetDayTime() const {
    if (value == 0) return 0;
    tm fields{};
    if (localtime_r(&value, &fields) == nullptr) return 0;
    return fields.tm_hour * 3600 + fields.tm_min * 60 + fields.tm_sec;
}

LWeekDay LDateTime::GetWeekDay() const {
    tm fields{};
    if (localtime_r(&value, &fields) == nullptr) return 0;
    // Sunday is bit 0 (1), Saturday bit 6 (64); an undecodable time gives 0, which matches no
    // schedule.
    return LWeekDay{1} << fields.tm_wday;
}

bool LDateTime::TestScheduleDetails(const LDateTime& now, LDayTime nowTime, LWeekDay nowWeekDay,
                                    const LDateTime& start, const LDateTime& end, LDayTime dayStart,
                                    LDayTime dayEnd, LWeekDay weekdays) {
    // A start of 0 never blocks; an end of 0 means no end.
    if (start.GetTimeT() > now.GetTimeT()) return false;
    if (end.GetTimeT() > 0 && now.GetTimeT() >= end.GetTimeT()) return false;
    // A window whose start is after its end crosses midnight: 22:00 to 06:00 accepts 23:00 and
    // 05:00 but not 12:00. Equal bounds accept nothing.
    const bool inWindow = dayStart <= dayEnd ? dayStart <= nowTime && nowTime < dayEnd
                                             : nowTime >= dayStart || nowTime < dayEnd;
    if (!inWindow) return false;
    // Only the low eight bits of the mask count.
    return (nowWeekDay & weekdays & 0xFF) != 0;
}
