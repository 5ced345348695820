#pragma once
// A point in time as seconds since 1970-01-01 00:00:00 UTC, with conversion to
// and from local calendar fields, fixed text forms and arithmetic in seconds and
// months. Every calendar conversion goes through the C library in the user's
// local time zone, with the reentrant calls only.

#include <cstdint>
#include <ctime>

class LDateTime;

// A time of day: seconds since local midnight, 0 to 86399.
typedef int32_t LDayTime;
// A set of weekdays, bit n for the C library's weekday n: Sunday 1, Monday 2,
// Tuesday 4, ... Saturday 64.
typedef uint32_t LWeekDay;

// The order of day, month and year in the locale's date format (its D_FMT):
// 0 month, day, year; 1 day, month, year; 2 year, month, day.
int LGetLocaleDateFormatOrder();

// localtime_r under the name the library uses.
void localtime_s(tm* out, const time_t* when);

// One broken-down local time. A time the C library cannot break down (beyond
// the years it handles) leaves every field zero.
class LDateTimeDecoder {
public:
    explicit LDateTimeDecoder(time_t when);
    explicit LDateTimeDecoder(const LDateTime& when);

    int GetYear() const { return fields.tm_year + 1900; }
    int GetMonth() const { return fields.tm_mon + 1; }
    int GetDay() const { return fields.tm_mday; }
    int GetHour() const { return fields.tm_hour; }
    int GetMinute() const { return fields.tm_min; }
    int GetSecond() const { return fields.tm_sec; }

    // False when the time could not be broken down.
    bool IsDecoded() const { return decoded; }

private:
    tm fields{};
    bool decoded = false;
};

class LDateTime {
public:
    static const char* const szMonths[12];

    // Buffer sizes of the text forms, terminator included.
    static constexpr size_t kDateTextSize = 11;
    static constexpr size_t kTimeTextSize = 9;

    LDateTime() = default;
    explicit LDateTime(time_t value) : value(value) {}
    // Local calendar fields; invalid when they cannot be converted.
    LDateTime(int year, int month, int day, int hour, int minute, int second);
    // "year-month-day" and "hour:minute:second" texts; invalid when the date is
    // empty or the fields cannot be converted.
    LDateTime(const char* date, const char* time);

    static LDateTime Now();
    static LDateTime Invalid() { return LDateTime(); }
    static LDateTime Max() { return LDateTime(static_cast<time_t>(9223372036854775807LL)); }

    time_t GetTimeT() const { return value; }
    void SetTimeT(time_t newValue) { value = newValue; }

    bool IsValid() const { return value > 0; }

    bool operator==(const LDateTime& other) const { return value == other.value; }
    bool operator<(const LDateTime& other) const { return value < other.value; }
    bool operator>(const LDateTime& other) const { return value > other.value; }
    bool operator>=(const LDateTime& other) const { return value >= other.value; }

    LDateTime operator+(int seconds) const;
    LDateTime operator-(int seconds) const;
    LDateTime& operator+=(int seconds);
    // The difference in seconds, kept to its low 32 bits.
    int operator-(const LDateTime& other) const;

    void SetDateTime(int year, int month, int day, int hour, int minute, int second);
    void SetDateTime(const char* date, const char* time);

    // Texts of the local date and time; empty for the invalid value 0. The
    // buffers hold kDateTextSize and kTimeTextSize bytes.
    void GetDate(char* date) const;
    void GetDateTime(char* date, char* time) const;
    void GetTimeHHHMMHSS(char* time) const;

    // The same local day and time so many months later or earlier, the day cut
    // to the length of the month reached. A time the calendar cannot hold
    // (Max()) is returned unchanged.
    LDateTime AdjustByMonths(int months) const;

    void ConvertLocalToGMT();

    // Minus the offset of local time from UTC now, in seconds.
    static int GetTimeZoneOffset();
    static int GetNumberOfDaysInMonth(int year, int month);
    static bool IsLeapYear(int year);

    // The day the program was built, at 00:00:00 local time.
    static LDateTime GetBuildDate();
    // The release date of the running operating-system version.
    static LDateTime OSReleaseDate();

    // --- Further text forms (buffers of 260 bytes; a value of 0 gives "") ---

    // "yyyy-mm-dd" and "hh:mm", local.
    static void GetDateYYYYHMMHDDTimeHHCMM(time_t value, char* date, char* time);
    // The two joined by a space.
    void GetDateYYYYHMMHDDTimeHHCMM(char* buffer) const;
    // "yyyy-mm-dd hh:mm:ss", local.
    void GetDateTime(char* buffer) const;
    void GetDateTimeInLocalFormat(char* buffer) const;
    // "yyyy-mm", local.
    void GetDateYYYYHMM(char* buffer) const;
    // "yyyy-mm-dd hh:mm:ss" and "yyyy-mm-dd" in UTC, of the value and of now.
    void GetDateTimeUTC(char* buffer) const;
    void GetDateUTC(char* buffer) const;
    static void GetDateTimeNowUTC(char* buffer);
    static void GetDateNowUTC(char* buffer);
    // "yyyy-mm-dd" and "hh:mm:ss", local.
    void GetDateInLocalFormat(char* buffer) const;
    void GetTimeInLocalFormat(char* buffer) const;
    void _GetTextTime(char* buffer) const;
    // "hh:mm", local.
    static void GetTimeHHCMM(time_t value, char* buffer);
    // "xx/xx/xx" in the locale's order of day, month and two-digit year.
    void GetDateLocalFormat(char* buffer) const;

    // --- Parsers: an empty or null text makes the value 0; fields the
    // calendar cannot hold leave it as it was. Years below 70 are 2000 and
    // later, 70 to 1899 count from 1900, the rest are themselves. ---

    // "y-m-d" at 12:00:00 local.
    static void SetDateTimeNoon(time_t& value, const char* date);
    // "y-m-d h:m:s" local; missing fields are those of 2000-01-01 12:00:00.
    static void SetDateYYYYHMMHDDTimeHHCMMCSS(time_t& value, const char* text);
    // The same form in UTC.
    static void SetDateTimeUTC(time_t& value, const char* text);
    void SetDateTimeUTC(const char* text);
    static void SetDateTimeUTC(time_t& value, int year, int month, int day, int hour, int minute, int second);
    void SetDateTimeUTC(int year, int month, int day, int hour, int minute, int second);
    // A date typed by the user in the locale's order, its fields parted by
    // any of '.', '/', ':', '\' and '-'; the time becomes 00:00:00 local.
    void _SetTextDate(const char* text);
    // "h:m:s" as the time of day of the value's date (nothing for 0);
    // fields beyond a day's run on into the next.
    void _SetTextTime(const char* text);

    // --- Validation ---
    static bool IsYearValid(int year);
    static bool IsMonthValid(int month);
    static bool IsDateValid(int year, int month, int day);
    static bool IsTimeValid(int hour, int minute, int second, bool twelveHour);
    // Empty, or "y-m-d" a valid date.
    static bool ValidateDateYYYYHMMHDD(const char* text);
    // All six fields of "y-m-d h:m:s" present and valid.
    static bool ValidateDateTimeYYYYHMMHDDHHCMMCSS(const char* text);

    // The locale's date order, found once per process.
    static int DateFormatOrder();
    static int iOrder;

    // --- Times of day, weekdays and schedules ---

    // Keeps the value's local date (today's for 0) and sets its time of day;
    // seconds beyond a day run on into the next.
    void SetDayTime(LDayTime time);
    // 0 for a value of 0.
    LDayTime GetDayTime() const;
    // The bit of the local weekday (of 1 January 1970 for 0).
    LWeekDay GetWeekDay() const;
    // now lies within start..end (end <= 0: no end), its time of day within
    // dayStart..dayEnd (a window that passes midnight when dayStart >
    // dayEnd; empty when they are equal) and its weekday in weekdays.
    static bool TestScheduleDetails(const LDateTime& now, LDayTime nowTime, LWeekDay nowWeekDay,
                                    const LDateTime& start, const LDateTime& end, LDayTime dayStart,
                                    LDayTime dayEnd, LWeekDay weekdays);

    // The same work on a bare value. A date text is "%.4d-%.2d-%.2d", a time
    // text "%.2d:%.2d:%.2d", and the file-name time "%.2d-%.2d-%.2d".
    static void GetDateTime(time_t value, char* date, char* time);
    static void GetDateYYYYHMMHDD(time_t value, char* date);
    static void GetTimeHHHMMHSS(time_t value, char* time);
    // Both leave the value unchanged when the C library cannot convert the
    // fields; an empty date text makes it 0.
    static void SetDateTime(time_t& value, const char* date, const char* time);
    static void SetDateTime(time_t& value, int year, int month, int day, int hour, int minute, int second);

private:
    time_t value = 0;
};

// The compiler's date text ("Mmm dd yyyy") as the local midnight of that day.
LDateTime LDateTimeFromCompilerDate(const char* text);
