#pragma once
// A point in time as seconds since 1970-01-01 00:00:00 UTC, with conversion to
// and from local calendar fields, fixed text forms and arithmetic in seconds and
// months. Every calendar conversion goes through the C library in the user's
// local time zone, with the reentrant calls only.

#include <ctime>

class LDateTime;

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
