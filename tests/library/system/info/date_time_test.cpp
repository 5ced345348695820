/*
 * Checks LDateTime and LDateTimeDecoder: reading date and time texts and fields as local times,
 * the year rule, rollover of out-of-range fields, summer-time switches, fixed-size text output,
 * arithmetic, moving by months, zone offsets, calendar helpers and the build and OS release dates.
 * Every test that depends on local time first creates a TimeZone, so results follow a known zone
 * rather than the machine's. Each time is decoded into a Fields record and compared one field at a
 * time.
 */
#include "library/system/info/date_time.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/sysinfo/platform_version.h"

namespace {

// Central European time with its summer time: the switches fall on the last
// Sundays of March (02:00 -> 03:00) and October (03:00 -> 02:00).
const char* const kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

// Puts the process into a time zone for one test and back afterwards.
class TimeZone {
public:
    // Remembers whether TZ was set, so the destructor can restore the old value or unset it.
    explicit TimeZone(const char* zone) {
        const char* old = getenv("TZ");
        hadOld = old != nullptr;
        if (hadOld) oldZone = old;
        setenv("TZ", zone, 1);
        // tzset makes the C library read TZ again; without it local-time calls could keep the old
        // zone.
        tzset();
    }
    ~TimeZone() {
        if (hadOld) {
            setenv("TZ", oldZone.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool hadOld = false;
    std::string oldZone;
};

// Local broken-down time with the month counted from 1 and the full year.
struct Fields {
    int year, month, day, hour, minute, second;
};

Fields Decode(const LDateTime& when) {
    const LDateTimeDecoder d(when);
    return {d.GetYear(), d.GetMonth(), d.GetDay(), d.GetHour(), d.GetMinute(), d.GetSecond()};
}

// Each field is checked on its own, so a failure names the field that differs.
void ExpectFields(const LDateTime& when, const Fields& expected) {
    const Fields got = Decode(when);
    EXPECT_EQ(got.year, expected.year);
    EXPECT_EQ(got.month, expected.month);
    EXPECT_EQ(got.day, expected.day);
    EXPECT_EQ(got.hour, expected.hour);
    EXPECT_EQ(got.minute, expected.minute);
    EXPECT_EQ(got.second, expected.second);
}

TEST(DateTimeParsing, TextsBecomeLocalTimes) {
    TimeZone zone(kBerlin);
    struct Case {
        const char* date;
        const char* time;
        Fields expected;
    };
    // Two-digit years below 70 go to the 2000s and the rest to the 1900s. Years below 1900 gain
    // 1900, so 1850 reads as 3750. Missing fields default to 1, and a lone time field is the hour.
    // Out-of-range fields roll over: 2024-2-30 is 1 March, day 0 is the month's last day, and
    // 25:61:61 is 26:02:01, the next day at 02:02:01.
    const Case cases[] = {
        {"25-3-1", "8:05", {2025, 3, 1, 8, 5, 0}},
        {"99-12-31", "", {1999, 12, 31, 0, 0, 0}},
        {"1850-1-1", "", {3750, 1, 1, 0, 0, 0}},
        {"2025-06-15", "14:03:09", {2025, 6, 15, 14, 3, 9}},
        {"2025", "", {2025, 1, 1, 0, 0, 0}},
        {"2025-7", "12", {2025, 7, 1, 12, 0, 0}},
        {"abc", "", {2000, 1, 1, 0, 0, 0}},
        {"2024-2-30", "", {2024, 3, 1, 0, 0, 0}},
        {"2025-13-1", "", {2026, 1, 1, 0, 0, 0}},
        {"2025-3-0", "", {2025, 2, 28, 0, 0, 0}},
        {"2025-6-15", "25:61:61", {2025, 6, 16, 2, 2, 1}},
        {"70-1-2", "", {1970, 1, 2, 0, 0, 0}},
        {"1900-1-2", "", {1900, 1, 2, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time);
        const LDateTime when(c.date, c.time);
        ExpectFields(when, c.expected);
    }
}

// An empty date gives no valid value, and SetDateTime with an empty date sets the value to 0.
TEST(DateTimeParsing, AnEmptyDateIsInvalid) {
    TimeZone zone(kBerlin);
    EXPECT_FALSE(LDateTime("", "12:00:00").IsValid());
    LDateTime when(2025, 1, 1, 0, 0, 0);
    when.SetDateTime("", "");
    EXPECT_EQ(when.GetTimeT(), 0);
}

// 100 gains 1900 and becomes 2000, and 1899 becomes 3799, while 1900 and later stay as given.
TEST(DateTimeParsing, YearRule) {
    TimeZone zone(kBerlin);
    struct Case {
        int year;
        int expected;
    };
    const Case cases[] = {
        {0, 2000}, {5, 2005}, {69, 2069}, {70, 1970}, {99, 1999}, {100, 2000}, {1899, 3799}, {1900, 1900}, {2025, 2025},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(LDateTimeDecoder(LDateTime(c.year, 6, 1, 12, 0, 0)).GetYear(), c.expected);
    }
}

// Fields the C library cannot turn into a time give an invalid value, and SetDateTime then keeps
// the earlier value.
TEST(DateTimeParsing, FieldsTheLibraryRefusesLeaveTheValue) {
    TimeZone zone(kBerlin);
    EXPECT_FALSE(LDateTime(INT_MAX, INT_MAX, 1, 0, 0, 0).IsValid());
    EXPECT_FALSE(LDateTime("2147483647-2147483647-1", "").IsValid());

    LDateTime when(2025, 1, 1, 0, 0, 0);
    const time_t before = when.GetTimeT();
    when.SetDateTime(INT_MAX, INT_MAX, 1, 0, 0, 0);
    EXPECT_EQ(when.GetTimeT(), before);
    when.SetDateTime("2147483647-2147483647", "");
    EXPECT_EQ(when.GetTimeT(), before);
}

// Summer time: a local time that does not exist moves on by the hour that was
// skipped; one that happens twice is read as one of them and reads back the same.
TEST(DateTimeParsing, SummerTimeSwitches) {
    TimeZone zone(kBerlin);
    // 02:30 on 30 March 2025 falls in the skipped hour and moves on to 03:30.
    ExpectFields(LDateTime(2025, 3, 30, 2, 30, 0), {2025, 3, 30, 3, 30, 0});
    // 02:30 on 26 October 2025 happens twice, and whichever one is chosen decodes as 02:30 again.
    ExpectFields(LDateTime(2025, 10, 26, 2, 30, 0), {2025, 10, 26, 2, 30, 0});

    struct Case {
        const char* name;
        Fields from;
        Fields to;
        int seconds;
    };
    // The spring-switch day lasts 23 hours (82800 s) and the autumn one 25 hours (90000 s).
    // 01:59:59 is followed directly by 03:00:00.
    const Case cases[] = {
        {"ordinary day", {2025, 3, 28, 0, 0, 0}, {2025, 3, 29, 0, 0, 0}, 86400},
        {"day of the spring switch", {2025, 3, 30, 0, 0, 0}, {2025, 3, 31, 0, 0, 0}, 82800},
        {"day of the autumn switch", {2025, 10, 26, 0, 0, 0}, {2025, 10, 27, 0, 0, 0}, 90000},
        {"across the spring switch", {2025, 3, 30, 1, 59, 59}, {2025, 3, 30, 3, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LDateTime from(c.from.year, c.from.month, c.from.day, c.from.hour, c.from.minute, c.from.second);
        const LDateTime to(c.to.year, c.to.month, c.to.day, c.to.hour, c.to.minute, c.to.second);
        EXPECT_EQ(to - from, c.seconds);
    }
}

// Dates print as YYYY-MM-DD and times as HH:MM:SS. GetTimeHHHMMHSS uses '-' in place of ':',
// giving a time that can sit in a file name.
TEST(DateTimeFormatting, TextForms) {
    TimeZone zone(kBerlin);
    struct Case {
        Fields when;
        const char* date;
        const char* time;
        const char* fileTime;
    };
    const Case cases[] = {
        {{2025, 3, 1, 14, 3, 9}, "2025-03-01", "14:03:09", "14-03-09"},
        {{1999, 12, 31, 23, 59, 59}, "1999-12-31", "23:59:59", "23-59-59"},
        {{2024, 2, 29, 0, 0, 0}, "2024-02-29", "00:00:00", "00-00-00"},
        {{2025, 7, 4, 9, 5, 0}, "2025-07-04", "09:05:00", "09-05-00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        const LDateTime when(c.when.year, c.when.month, c.when.day, c.when.hour, c.when.minute, c.when.second);
        char date[LDateTime::kDateTextSize];
        char time[LDateTime::kTimeTextSize];
        when.GetDateTime(date, time);
        EXPECT_STREQ(date, c.date);
        EXPECT_STREQ(time, c.time);
        char dateOnly[LDateTime::kDateTextSize];
        when.GetDate(dateOnly);
        EXPECT_STREQ(dateOnly, c.date);
        char fileTime[LDateTime::kTimeTextSize];
        when.GetTimeHHHMMHSS(fileTime);
        EXPECT_STREQ(fileTime, c.fileTime);

        // The texts read back to the same time.
        EXPECT_EQ(LDateTime(date, time), when);
    }
}

// UTC0 makes the printed texts equal to the raw value.
TEST(DateTimeFormatting, InvalidAndNegativeValues) {
    TimeZone zone("UTC0");
    char date[LDateTime::kDateTextSize] = "x";
    char time[LDateTime::kTimeTextSize] = "x";

    // Zero counts as no time, and each text form prints as empty.
    const LDateTime zero(static_cast<time_t>(0));
    EXPECT_FALSE(zero.IsValid());
    zero.GetDate(date);
    EXPECT_STREQ(date, "");
    // The date is reset so the next call has to overwrite it again.
    strcpy(date, "x");
    zero.GetDateTime(date, time);
    EXPECT_STREQ(date, "");
    EXPECT_STREQ(time, "");
    zero.GetTimeHHHMMHSS(time);
    EXPECT_STREQ(time, "");

    // A negative value is no valid date, but it prints like any time.
    const LDateTime before1970(static_cast<time_t>(-86400 + 3661));
    EXPECT_FALSE(before1970.IsValid());
    before1970.GetDateTime(date, time);
    EXPECT_STREQ(date, "1969-12-31");
    EXPECT_STREQ(time, "01:01:01");

    EXPECT_FALSE(LDateTime().IsValid());
    EXPECT_FALSE(LDateTime::Invalid().IsValid());
    // Max is the largest 64-bit time_t, and it counts as valid.
    EXPECT_EQ(LDateTime::Max().GetTimeT(), 9223372036854775807LL);
    EXPECT_TRUE(LDateTime::Max().IsValid());
}

// A time whose year has more than four digits, or that the C library cannot
// break down at all, never writes past the caller's buffers.
TEST(DateTimeFormatting, TextsStayWithinTheirBuffers) {
    TimeZone zone("UTC0");
    // The guard bytes lie right after the text, so any write past the buffer changes them.
    struct Guarded {
        char text[LDateTime::kDateTextSize];
        char guard[8];
    };
    Guarded date{};
    memset(date.guard, 'G', sizeof date.guard);
    Guarded time{};
    memset(time.guard, 'G', sizeof time.guard);

    const LDateTime farAway(12345, 6, 7, 8, 9, 10);
    ASSERT_TRUE(farAway.IsValid());
    farAway.GetDateTime(date.text, time.text);
    // The five-digit year pushes the text to the buffer's end, so the day is cut to one digit and
    // the guard stays whole.
    EXPECT_STREQ(date.text, "12345-06-0");
    EXPECT_STREQ(time.text, "08:09:10");
    EXPECT_EQ(std::string(date.guard, 8), "GGGGGGGG");

    // Max cannot be broken down, so the decoder reports failure, gives 0 fields and the texts stay
    // empty.
    EXPECT_FALSE(LDateTimeDecoder(LDateTime::Max()).IsDecoded());
    EXPECT_EQ(LDateTimeDecoder(LDateTime::Max()).GetDay(), 0);
    LDateTime::Max().GetDateTime(date.text, time.text);
    EXPECT_STREQ(date.text, "");
    EXPECT_STREQ(time.text, "");
}

// Adding and subtracting work in seconds, and comparisons use the time_t value; no zone is
// involved.
TEST(DateTimeArithmetic, SecondsAndComparisons) {
    const LDateTime a(static_cast<time_t>(1000));
    const LDateTime b = a + 60;
    EXPECT_EQ(b.GetTimeT(), 1060);
    EXPECT_EQ((b - 60).GetTimeT(), 1000);
    EXPECT_EQ(b - a, 60);
    EXPECT_EQ(a - b, -60);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b > a);
    EXPECT_TRUE(b >= a);
    EXPECT_TRUE(a >= a);
    EXPECT_TRUE(a == LDateTime(static_cast<time_t>(1000)));
    EXPECT_FALSE(a == b);

    LDateTime c = a;
    c += -1000;
    EXPECT_EQ(c.GetTimeT(), 0);
    c.SetTimeT(42);
    EXPECT_EQ(c.GetTimeT(), 42);
}

// The difference keeps only the low 32 bits of the 64-bit result. 2^31 seconds becomes INT_MIN,
// and 2^32 + 5 becomes 5. 0 minus (2^63 - 1) is -2^63 + 1, whose low 32 bits give 1.
TEST(DateTimeArithmetic, DifferenceKeepsItsLow32Bits) {
    struct Case {
        long long later;
        long long earlier;
        int difference;
    };
    const Case cases[] = {
        {2147483648LL + 1000, 1000, INT_MIN},
        {2147483647LL + 1000, 1000, INT_MAX},
        {4294967296LL + 5, 0, 5},
        {0, 9223372036854775807LL, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.later);
        EXPECT_EQ(LDateTime(static_cast<time_t>(c.later)) - LDateTime(static_cast<time_t>(c.earlier)), c.difference);
    }
}

// AdjustByMonths returns a new value and leaves the original unchanged. It keeps the time of day
// and clamps the day to the target month's length: 31 January 2024 plus one month is 29 February.
// -13 from January 2025 crosses two year boundaries to December 2023.
TEST(DateTimeArithmetic, AdjustByMonths) {
    TimeZone zone(kBerlin);
    struct Case {
        Fields from;
        int months;
        Fields to;
    };
    const Case cases[] = {
        {{2024, 1, 31, 10, 20, 30}, 1, {2024, 2, 29, 10, 20, 30}},
        {{2025, 1, 15, 10, 20, 30}, -13, {2023, 12, 15, 10, 20, 30}},
        {{2025, 3, 31, 10, 20, 30}, -1, {2025, 2, 28, 10, 20, 30}},
        {{2024, 3, 31, 10, 20, 30}, -1, {2024, 2, 29, 10, 20, 30}},
        {{2025, 11, 30, 10, 20, 30}, 3, {2026, 2, 28, 10, 20, 30}},
        {{2025, 5, 10, 10, 20, 30}, -4, {2025, 1, 10, 10, 20, 30}},
        {{2025, 5, 10, 10, 20, 30}, -5, {2024, 12, 10, 10, 20, 30}},
        {{2025, 12, 10, 10, 20, 30}, -12, {2024, 12, 10, 10, 20, 30}},
        {{2025, 12, 10, 10, 20, 30}, -24, {2023, 12, 10, 10, 20, 30}},
        {{2025, 1, 10, 10, 20, 30}, 24, {2027, 1, 10, 10, 20, 30}},
        {{2025, 12, 10, 10, 20, 30}, 1, {2026, 1, 10, 10, 20, 30}},
        {{2025, 5, 31, 10, 20, 30}, 0, {2025, 5, 31, 10, 20, 30}},
        {{2025, 8, 31, 10, 20, 30}, 1, {2025, 9, 30, 10, 20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from.year) + "-" + std::to_string(c.from.month) + "-" +
                     std::to_string(c.from.day) + " by " + std::to_string(c.months));
        const LDateTime from(c.from.year, c.from.month, c.from.day, c.from.hour, c.from.minute, c.from.second);
        const time_t before = from.GetTimeT();
        ExpectFields(from.AdjustByMonths(c.months), c.to);
        EXPECT_EQ(from.GetTimeT(), before);
    }
}

// The largest time lies beyond the calendar; moving it by months keeps it the
// largest rather than wrapping to some early date.
TEST(DateTimeArithmetic, AdjustByMonthsOfTheLargestTime) {
    TimeZone zone(kBerlin);
    EXPECT_EQ(LDateTime::Max().AdjustByMonths(60), LDateTime::Max());
    EXPECT_EQ(LDateTime::Max().AdjustByMonths(-1), LDateTime::Max());
}

// Months keep the local time of day, so across a summer-time switch the step
// is not a whole number of days.
TEST(DateTimeArithmetic, AdjustByMonthsKeepsTheLocalTimeAcrossSummerTime) {
    TimeZone zone(kBerlin);
    const LDateTime winter(2025, 1, 15, 12, 0, 0);
    const LDateTime spring = winter.AdjustByMonths(3);
    ExpectFields(spring, {2025, 4, 15, 12, 0, 0});
    // 15 January to 15 April is 90 days, and the spring switch takes one hour from that span.
    EXPECT_EQ(spring - winter, 90 * 86400 - 3600);
}

// The offset is the seconds added to local time to get UTC, west of Greenwich positive as in TZ
// strings. So EST5 gives 18000 and IST-5:30 gives -19800. ConvertLocalToGMT adds exactly that
// offset.
TEST(DateTimeZone, OffsetFromUTC) {
    struct Case {
        const char* zone;
        int offset;
    };
    const Case cases[] = {
        {"UTC0", 0},
        {"EET-2", -7200},
        {"EST5", 18000},
        {"IST-5:30", -19800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        TimeZone zone(c.zone);
        EXPECT_EQ(LDateTime::GetTimeZoneOffset(), c.offset);
        LDateTime when(static_cast<time_t>(1000000));
        when.ConvertLocalToGMT();
        EXPECT_EQ(when.GetTimeT(), 1000000 + c.offset);
    }
}

// A month outside 1 to 12 has 0 days. Leap years follow the Gregorian rule, so 1900 and 2100 are
// not leap years and 1600 and 2000 are.
TEST(DateTimeCalendar, DaysInMonthAndLeapYears) {
    struct Case {
        int year;
        int month;
        int days;
    };
    const Case cases[] = {
        {1900, 2, 28}, {2000, 2, 29}, {2024, 2, 29}, {2025, 2, 28}, {2100, 2, 28}, {2025, 1, 31}, {2025, 3, 31},
        {2025, 4, 30}, {2025, 5, 31}, {2025, 6, 30}, {2025, 7, 31}, {2025, 8, 31}, {2025, 9, 30}, {2025, 10, 31},
        {2025, 11, 30}, {2025, 12, 31}, {2025, 0, 0}, {2025, 13, 0}, {2025, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        EXPECT_EQ(LDateTime::GetNumberOfDaysInMonth(c.year, c.month), c.days);
    }
    struct LeapCase {
        int year;
        bool leap;
    };
    const LeapCase leapCases[] = {{1600, true}, {1900, false}, {2000, true}, {2023, false}, {2024, true}, {2100, false}};
    for (const LeapCase& c : leapCases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(LDateTime::IsLeapYear(c.year), c.leap);
    }
}

TEST(DateTimeCalendar, MonthNames) {
    const char* const expected[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // szMonths holds three-letter English names, indexed from 0 for January.
    for (int i = 0; i < 12; ++i) EXPECT_STREQ(LDateTime::szMonths[i], expected[i]);
}

TEST(DateTimeBuildDate, CompilerDateTexts) {
    TimeZone zone(kBerlin);
    struct Case {
        const char* text;
        Fields expected;
    };
    // The texts follow the "Mmm dd yyyy" form, with a single-digit day padded by a space, and read
    // as local midnight.
    const Case cases[] = {
        {"Mar  1 2025", {2025, 3, 1, 0, 0, 0}},
        {"Dec 31 1999", {1999, 12, 31, 0, 0, 0}},
        {"Jan 15 2030", {2030, 1, 15, 0, 0, 0}},
        // No month matches: month 0 is December of the year before.
        {"Foo 12 2025", {2024, 12, 12, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ExpectFields(LDateTimeFromCompilerDate(c.text), c.expected);
    }
}

// The build date is a local midnight that is not later than now.
TEST(DateTimeBuildDate, IsALocalMidnightBeforeNow) {
    const LDateTime built = LDateTime::GetBuildDate();
    ASSERT_TRUE(built.IsValid());
    EXPECT_TRUE(LDateTime::Now() >= built);
    const LDateTimeDecoder d(built);
    EXPECT_EQ(d.GetHour(), 0);
    EXPECT_EQ(d.GetMinute(), 0);
    EXPECT_EQ(d.GetSecond(), 0);
    EXPECT_GE(d.GetYear(), 2024);
}

// Now must fall between two reads of the clock taken around it.
TEST(DateTimeNow, FollowsTheClock) {
    const time_t before = time(nullptr);
    const LDateTime now = LDateTime::Now();
    const time_t after = time(nullptr);
    EXPECT_GE(now.GetTimeT(), before);
    EXPECT_LE(now.GetTimeT(), after);
}

// The version is read once per process, so each one is tried in a child.
TEST(DateTimeOSRelease, DateOfEachVersion) {
    struct Case {
        const char* version;
        int year, month, day;  // year 0: the largest time
    };
    // Versions 16 and 26 give Max. Each other version maps to a date by its major number, 11.7.10
    // counting as 11. A version before 10.8, such as 9, shares the 10.8 date.
    const Case cases[] = {
        {"16.0", 0, 0, 0},      {"26.1", 0, 0, 0},      {"15.1", 2024, 9, 16},  {"15.0", 2024, 9, 16},
        {"14.2", 2023, 9, 26},  {"13.6.1", 2022, 10, 24}, {"12.0", 2021, 10, 25}, {"11.7.10", 2020, 11, 12},
        {"10.15", 2019, 10, 7}, {"10.14", 2018, 9, 24}, {"10.13", 2017, 9, 25}, {"10.12", 2016, 9, 20},
        {"10.11", 2015, 9, 30}, {"10.10", 2014, 10, 16}, {"10.9", 2013, 10, 22}, {"10.8", 2012, 7, 25},
        {"9", 2012, 7, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child sets the version and zone before the first read, then reports the result as
        // its exit status. _exit skips the exit handlers the child inherited from the test
        // process.
        if (child == 0) {
            setenv(sysinfo::kPlatformVersionVariable, c.version, 1);
            setenv("TZ", kBerlin, 1);
            tzset();
            const LDateTime expected =
                c.year == 0 ? LDateTime::Max() : LDateTime(c.year, c.month, c.day, 0, 0, 0);
            _exit(LDateTime::OSReleaseDate() == expected ? 0 : 1);
        }
        int status = 0;
        // The parent waits for the child and fails on any abnormal end.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

}  // namespace
