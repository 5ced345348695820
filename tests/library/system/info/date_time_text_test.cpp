/*
 * Checks the text forms of LDateTime: local, UTC and locale-ordered output, the static parsers
 * that fill a time_t, dates typed in each order set by the static LDateTime::iOrder, and typed
 * times. It also covers validators, the locale order lookup, time-of-day and weekday bits, and
 * TestScheduleDetails. The DateText fixture puts the process into the Berlin zone and saves iOrder
 * before each test, then restores both. Results are mostly compared through Text, the plain local
 * "YYYY-MM-DD HH:MM:SS" form.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <string>

#include "library/system/info/date_time.h"

namespace {

const char* const kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

// Puts the process into a time zone, and the date order into a known state,
// for one test and back afterwards.
class DateText : public testing::Test {
protected:
    void SetUp() override {
        const char* old = getenv("TZ");
        hadZone = old != nullptr;
        if (hadZone) oldZone = old;
        setenv("TZ", kBerlin, 1);
        tzset();
        // iOrder is static and shared by every LDateTime, so tests that set it must not leave it
        // changed.
        oldOrder = LDateTime::iOrder;
    }
    void TearDown() override {
        if (hadZone) {
            setenv("TZ", oldZone.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        LDateTime::iOrder = oldOrder;
    }

    static LDateTime Local(int year, int month, int day, int hour, int minute, int second) {
        return LDateTime(year, month, day, hour, minute, second);
    }

    // Zero prints as an empty string, so Text gives "" for no time.
    static std::string Text(const LDateTime& when) {
        char text[260];
        when.GetDateTime(text);
        return text;
    }

    bool hadZone = false;
    std::string oldZone;
    int oldOrder = -1;
};

TEST_F(DateText, TextFormsOfOneMoment) {
    // 2024-03-05 07:08:09 in Berlin is 06:08:09 UTC.
    const LDateTime when = Local(2024, 3, 5, 7, 8, 9);
    char text[260];
    char date[260];
    char time[260];
    when.GetDateTime(text);
    EXPECT_STREQ(text, "2024-03-05 07:08:09");
    when.GetDateTimeInLocalFormat(text);
    EXPECT_STREQ(text, "2024-03-05 07:08:09");
    when.GetDateYYYYHMMHDDTimeHHCMM(text);
    EXPECT_STREQ(text, "2024-03-05 07:08");
    // The static form splits the text into a separate date buffer and a time buffer.
    LDateTime::GetDateYYYYHMMHDDTimeHHCMM(when.GetTimeT(), date, time);
    EXPECT_STREQ(date, "2024-03-05");
    EXPECT_STREQ(time, "07:08");
    when.GetDateYYYYHMM(text);
    EXPECT_STREQ(text, "2024-03");
    when.GetDateTimeUTC(text);
    EXPECT_STREQ(text, "2024-03-05 06:08:09");
    when.GetDateUTC(text);
    EXPECT_STREQ(text, "2024-03-05");
    when.GetDateInLocalFormat(text);
    EXPECT_STREQ(text, "2024-03-05");
    when.GetTimeInLocalFormat(text);
    EXPECT_STREQ(text, "07:08:09");
    when._GetTextTime(text);
    EXPECT_STREQ(text, "07:08:09");
    LDateTime::GetTimeHHCMM(when.GetTimeT(), text);
    EXPECT_STREQ(text, "07:08");
    // Just after midnight local is still the day before in UTC.
    Local(2024, 1, 1, 0, 30, 0).GetDateUTC(text);
    EXPECT_STREQ(text, "2023-12-31");
}

TEST_F(DateText, ZeroGivesEmptyTexts) {
    const LDateTime none;
    using Member = void (LDateTime::*)(char*) const;
    const Member members[] = {&LDateTime::GetDateTime,       &LDateTime::GetDateTimeInLocalFormat,
                              &LDateTime::GetDateYYYYHMMHDDTimeHHCMM, &LDateTime::GetDateYYYYHMM,
                              &LDateTime::GetDateTimeUTC,    &LDateTime::GetDateUTC,
                              &LDateTime::GetDateInLocalFormat, &LDateTime::GetTimeInLocalFormat,
                              &LDateTime::_GetTextTime,      &LDateTime::GetDateLocalFormat};
    for (Member member : members) {
        // "old" in the buffer shows that each member writes the empty string rather than leaving
        // the buffer as it was.
        char text[260] = "old";
        (none.*member)(text);
        EXPECT_STREQ(text, "");
    }
    char date[260] = "old";
    char time[260] = "old";
    LDateTime::GetDateYYYYHMMHDDTimeHHCMM(0, date, time);
    EXPECT_STREQ(date, "");
    EXPECT_STREQ(time, "");
    LDateTime::GetTimeHHCMM(0, time);
    EXPECT_STREQ(time, "");
}

TEST_F(DateText, NowInUtc) {
    char dateTime[260];
    char date[260];
    LDateTime::GetDateTimeNowUTC(dateTime);
    LDateTime::GetDateNowUTC(date);
    // 19 characters is the length of "YYYY-MM-DD HH:MM:SS". Only the years are compared, since the
    // two calls read the clock separately.
    EXPECT_EQ(strlen(dateTime), 19u);
    EXPECT_EQ(std::string(dateTime).substr(0, 4), std::string(date).substr(0, 4));
}

TEST_F(DateText, ParsersOfTheFixedForms) {
    struct Case {
        const char* name;
        void (*parse)(time_t&, const char*);
        const char* text;
        const char* local;  // the result as local text, "" for 0
    };
    // A date without a time is taken as noon, and empty or null text gives 0. 150 gains 1900 and
    // becomes 2050, and text with no digits reads as 2000-01-01. In May Berlin is UTC+2, so
    // 07:08:09 UTC prints as 09:08:09 local.
    const Case cases[] = {
        {"noon", LDateTime::SetDateTimeNoon, "2024-02-29", "2024-02-29 12:00:00"},
        {"noon two-digit year", LDateTime::SetDateTimeNoon, "24-2-29", "2024-02-29 12:00:00"},
        {"noon 99", LDateTime::SetDateTimeNoon, "99-1-2", "1999-01-02 12:00:00"},
        {"noon empty", LDateTime::SetDateTimeNoon, "", ""},
        {"noon null", LDateTime::SetDateTimeNoon, nullptr, ""},
        {"full", LDateTime::SetDateYYYYHMMHDDTimeHHCMMCSS, "2024-05-06 07:08:09", "2024-05-06 07:08:09"},
        {"date only", LDateTime::SetDateYYYYHMMHDDTimeHHCMMCSS, "2024-05-06", "2024-05-06 12:00:00"},
        {"year only", LDateTime::SetDateYYYYHMMHDDTimeHHCMMCSS, "2030", "2030-01-01 12:00:00"},
        {"nothing readable", LDateTime::SetDateYYYYHMMHDDTimeHHCMMCSS, "x", "2000-01-01 12:00:00"},
        {"year 150", LDateTime::SetDateYYYYHMMHDDTimeHHCMMCSS, "150-1-1 0:0:0", "2050-01-01 00:00:00"},
        {"empty", LDateTime::SetDateYYYYHMMHDDTimeHHCMMCSS, "", ""},
        {"UTC", LDateTime::SetDateTimeUTC, "2024-05-06 07:08:09", "2024-05-06 09:08:09"},
        {"UTC winter", LDateTime::SetDateTimeUTC, "2024-01-06 23:30:00", "2024-01-07 00:30:00"},
        {"UTC empty", LDateTime::SetDateTimeUTC, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The start value is not zero, so an empty result shows that the parser wrote 0.
        time_t value = 12345;
        c.parse(value, c.text);
        EXPECT_EQ(Text(LDateTime(value)), c.local);
    }
}

TEST_F(DateText, UtcFieldsAndMembers) {
    time_t value = 0;
    // Year 70 reads as 1970, so one second past the epoch gives 1.
    LDateTime::SetDateTimeUTC(value, 70, 1, 1, 0, 0, 1);
    EXPECT_EQ(value, 1);
    LDateTime::SetDateTimeUTC(value, 24, 5, 6, 0, 0, 0);
    // 1714953600 is 2024-05-06 00:00:00 UTC, and the member and text forms give the same value.
    EXPECT_EQ(value, 1714953600);
    LDateTime when;
    when.SetDateTimeUTC(2024, 5, 6, 0, 0, 0);
    EXPECT_EQ(when.GetTimeT(), 1714953600);
    when.SetDateTimeUTC("2024-05-06 00:00:01");
    EXPECT_EQ(when.GetTimeT(), 1714953601);
}

TEST_F(DateText, TypedDatesInEachLocaleOrder) {
    struct Case {
        int order;
        const char* text;
        const char* local;
    };
    // Order 0 reads month/day/year, 1 day/month/year and 2 year/month/day. The result is local
    // midnight. In order 1, "6" gives day 6, month 0 and year 0; year 0 is 2000, and month 0 is
    // December of 1999.
    const Case cases[] = {
        {1, "06/05/24", "2024-05-06 00:00:00"},
        {0, "06/05/24", "2024-06-05 00:00:00"},
        {2, "24/05/06", "2024-05-06 00:00:00"},
        // An ISO date reads as that date: '-' parts the fields like '/'.
        {2, "2024-05-06", "2024-05-06 00:00:00"},
        {1, "6-5-2024", "2024-05-06 00:00:00"},
        {1, "6.5.2024", "2024-05-06 00:00:00"},
        {1, "6\\5:2024", "2024-05-06 00:00:00"},
        // A missing month reads as December of the year before.
        {2, "2024", "2023-12-01 00:00:00"},
        {1, "6", "1999-12-06 00:00:00"},
        {0, "12/31/99 extra", "1999-12-31 00:00:00"},
        // Letters are ignored; a fourth field goes nowhere.
        {1, "d6/m5/y24/7", "2024-05-06 00:00:00"},
        {1, "", ""},
        {1, "no digits", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " order " + std::to_string(c.order));
        LDateTime::iOrder = c.order;
        // A nonzero start shows that empty or digit-free text resets the value to 0 instead of
        // keeping it.
        LDateTime when(123456789);
        when._SetTextDate(c.text);
        EXPECT_EQ(Text(when), c.local);
    }
}

TEST_F(DateText, LocaleFormatWritesWhatItReads) {
    const LDateTime when = Local(2024, 5, 6, 15, 0, 0);
    struct Case {
        int order;
        const char* text;
    };
    // Each order writes two-digit fields in the order it reads, so the text parses back to the
    // same date at midnight.
    const Case cases[] = {{0, "05/06/24"}, {1, "06/05/24"}, {2, "24/05/06"}};
    for (const Case& c : cases) {
        LDateTime::iOrder = c.order;
        char text[260];
        when.GetDateLocalFormat(text);
        EXPECT_STREQ(text, c.text);
        LDateTime back;
        back._SetTextDate(text);
        EXPECT_EQ(Text(back), "2024-05-06 00:00:00");
    }
}

TEST_F(DateText, TypedTimesOnTheValuesDate) {
    struct Case {
        const char* text;
        const char* local;
    };
    // The typed time replaces the time of day on the value's own date, and overflowing hours roll
    // into later days: 25:00 is 01:00 the next day. A fourth field is ignored, and empty text
    // gives midnight.
    const Case cases[] = {
        {"7:05", "2024-05-06 07:05:00"},
        {"25:00", "2024-05-07 01:00:00"},
        {"23:59:59:99", "2024-05-06 23:59:59"},
        {"", "2024-05-06 00:00:00"},
        // Without a colon every digit goes to the hours: 730 hours run on
        // for 30 days and 10 hours.
        {"h7 m30", "2024-06-05 10:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LDateTime when = Local(2024, 5, 6, 10, 11, 12);
        when._SetTextTime(c.text);
        EXPECT_EQ(Text(when), c.local);
    }
    // A zero value has no date to put the time on, so it stays 0.
    LDateTime none;
    none._SetTextTime("7:05");
    EXPECT_EQ(none.GetTimeT(), 0);
}

TEST_F(DateText, Validation) {
    EXPECT_TRUE(LDateTime::ValidateDateYYYYHMMHDD(""));
    struct DateCase {
        const char* text;
        bool valid;
    };
    // Dates count only from 1970-01-01 to 2999-12-31, must exist in the calendar and need all
    // three fields. Empty text passes.
    const DateCase dates[] = {{"2023-02-29", false}, {"2024-02-29", true}, {"1969-12-31", false},
                              {"3000-01-01", false}, {"2999-12-31", true}, {"1970-01-01", true},
                              {"2024-13-01", false}, {"2024-04-31", false}, {"2024-4", false}};
    for (const DateCase& c : dates) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LDateTime::ValidateDateYYYYHMMHDD(c.text), c.valid);
    }
    // Date-times need seconds and hours below 24, and empty text fails.
    const DateCase dateTimes[] = {{"2024-05-06 23:59:59", true}, {"2024-05-06 24:00:00", false},
                                  {"2024-05-06 10:30", false},   {"", false},
                                  {"2024-05-06 00:60:00", false}, {"2024-05-06 00:00:60", false},
                                  {"2023-02-29 10:00:00", false}, {"2024-05-06 00:00:00", true}};
    for (const DateCase& c : dateTimes) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LDateTime::ValidateDateTimeYYYYHMMHDDHHCMMCSS(c.text), c.valid);
    }
    // With the last argument true, hour 12 passes and 13 is refused.
    EXPECT_TRUE(LDateTime::IsTimeValid(12, 0, 0, true));
    EXPECT_FALSE(LDateTime::IsTimeValid(13, 0, 0, true));
    EXPECT_TRUE(LDateTime::IsTimeValid(23, 59, 59, false));
    EXPECT_FALSE(LDateTime::IsTimeValid(-1, 0, 0, false));
    EXPECT_FALSE(LDateTime::IsTimeValid(0, -1, 0, false));
    EXPECT_TRUE(LDateTime::IsMonthValid(12));
    EXPECT_FALSE(LDateTime::IsMonthValid(0));
    EXPECT_FALSE(LDateTime::IsDateValid(2024, 2, 0));
}

TEST_F(DateText, LocaleDateOrder) {
    struct Case {
        const char* locale;
        int order;
    };
    const Case cases[] = {{"C", 0},           {"en_US.UTF-8", 0}, {"de_DE.UTF-8", 1}, {"en_GB.UTF-8", 1},
                          {"fr_FR.UTF-8", 1}, {"ja_JP.UTF-8", 2}, {"sv_SE.UTF-8", 2}, {"zh_CN.UTF-8", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // Locales not installed on the machine are skipped, and uselocale changes only this
        // thread's locale for the lookup.
        locale_t locale = newlocale(LC_ALL_MASK, c.locale, static_cast<locale_t>(0));
        if (locale == static_cast<locale_t>(0)) continue;  // not installed here
        const locale_t previous = uselocale(locale);
        EXPECT_EQ(LGetLocaleDateFormatOrder(), c.order);
        uselocale(previous);
        freelocale(locale);
    }
    // With iOrder at -1, DateFormatOrder works out the order and stores it in iOrder.
    LDateTime::iOrder = -1;
    const int order = LDateTime::DateFormatOrder();
    EXPECT_EQ(LDateTime::iOrder, order);
}

TEST_F(DateText, TimesOfDayAndWeekdays) {
    LDateTime when = Local(2024, 5, 6, 13, 45, 30);
    EXPECT_EQ(when.GetDayTime(), 13 * 3600 + 45 * 60 + 30);
    // GetWeekDay returns a bit per day, with Sunday as 1, Monday as 2 and Saturday as 64.
    EXPECT_EQ(when.GetWeekDay(), 2u);  // a Monday
    EXPECT_EQ(Local(2024, 5, 5, 12, 0, 0).GetWeekDay(), 1u);
    EXPECT_EQ(Local(2024, 5, 11, 12, 0, 0).GetWeekDay(), 64u);
    // SetDayTime rolls over like the fields: 25 h and 61 s is 01:01:01 the next day. Setting 0
    // afterwards gives midnight of that new day.
    when.SetDayTime(25 * 3600 + 61);
    EXPECT_EQ(Text(when), "2024-05-07 01:01:01");
    when.SetDayTime(0);
    EXPECT_EQ(Text(when), "2024-05-07 00:00:00");
    // Over the change to summer time the time of day is kept.
    LDateTime spring = Local(2024, 3, 31, 0, 30, 0);
    // The time of day is set as local fields, so noon stays noon on the day the clocks change.
    spring.SetDayTime(12 * 3600);
    EXPECT_EQ(Text(spring), "2024-03-31 12:00:00");

    const LDateTime none;
    // Zero gives 0 as its time of day, while its weekday is the epoch's Thursday bit, 16.
    EXPECT_EQ(none.GetDayTime(), 0);
    EXPECT_EQ(none.GetWeekDay(), 16u);  // 1 January 1970 was a Thursday
    LDateTime today;
    // Even on a zero value, SetDayTime gives a positive time whose time of day is 01:00.
    today.SetDayTime(3600);
    EXPECT_EQ(today.GetDayTime(), 3600);
    EXPECT_GT(today.GetTimeT(), 0);
}

TEST_F(DateText, SchedulesOfDatesWindowsAndWeekdays) {
    const LDateTime now = Local(2024, 5, 6, 12, 0, 0);  // Monday
    const LDateTime before = now - 3600;
    const LDateTime after = now + 3600;
    constexpr LDayTime h = 3600;
    struct Case {
        const char* name;
        LDateTime start;
        LDateTime end;
        LDayTime time;
        LWeekDay weekday;
        LDayTime dayStart;
        LDayTime dayEnd;
        LWeekDay weekdays;
        bool inside;
    };
    // The case holds when start is not after now, end is 0 or less or later than now, and the
    // weekday bit is in weekdays. The time must also lie in [dayStart, dayEnd); when dayStart is
    // later, the window runs past midnight. Equal ends make an empty window. 62 covers Monday to
    // Friday (2+4+8+16+32). A bit of 256 falls outside the low eight bits and never matches.
    const Case cases[] = {
        {"overnight 23:00", before, after, 23 * h, 2, 22 * h, 6 * h, 127, true},
        {"overnight 05:59:59", before, after, 6 * h - 1, 2, 22 * h, 6 * h, 127, true},
        {"overnight 06:00", before, after, 6 * h, 2, 22 * h, 6 * h, 127, false},
        {"overnight 21:59:59", before, after, 22 * h - 1, 2, 22 * h, 6 * h, 127, false},
        {"empty window", before, after, 9 * h, 2, 9 * h, 9 * h, 127, false},
        {"day window", before, after, 9 * h, 2, 9 * h, 17 * h, 127, true},
        {"day window end", before, after, 17 * h, 2, 9 * h, 17 * h, 127, false},
        {"no end", before, LDateTime(0), 9 * h, 2, 0, 24 * h, 127, true},
        {"negative end", before, LDateTime(-5), 9 * h, 2, 0, 24 * h, 127, true},
        {"not started", after, LDateTime(0), 9 * h, 2, 0, 24 * h, 127, false},
        {"started now", now, LDateTime(0), 9 * h, 2, 0, 24 * h, 127, true},
        {"ended now", before, now, 9 * h, 2, 0, 24 * h, 127, false},
        {"weekdays on Sunday", before, after, 9 * h, 1, 0, 24 * h, 62, false},
        {"weekdays on Monday", before, after, 9 * h, 2, 0, 24 * h, 62, true},
        {"only the low eight bits", before, after, 9 * h, 256, 0, 24 * h, 256, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LDateTime::TestScheduleDetails(now, c.time, c.weekday, c.start, c.end, c.dayStart, c.dayEnd,
                                                 c.weekdays),
                  c.inside);
    }
}

}  // namespace
