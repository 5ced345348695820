/*
 * Checks LSoundTime's text forms and parser, and the dB level parser. A table of member-function
 * pointers runs each of ten formatting forms over the same millisecond values, which exposes how
 * each one truncates, rounds, drops hours and handles sign. SetText is checked on free-form input
 * and on a round trip of the full form. IsValid is checked against the parser, which accepts texts
 * that the validator rejects. LdB parsing is checked for clamping and sign.
 */
#include <gtest/gtest.h>

#include <string>

#include "library/sound/db.h"
#include "library/sound/sound_time.h"

namespace {

using Form = char* (LSoundTime::*)(char*) const;

TEST(SoundTimeText, EveryFormOfSomeTimes) {
    struct FormCase {
        const char* name;
        Form form;
    };
    // The order of this table must match the order of texts in each case below.
    const FormCase forms[] = {
        {"MMSS", &LSoundTime::_GetTextMMSS},       {"MMSSF", &LSoundTime::_GetTextMMSSF},
        {"MMSSFF", &LSoundTime::_GetTextMMSSFF},   {"HMMSS", &LSoundTime::_GetTextHMMSS},
        {"HMMSSF", &LSoundTime::_GetTextHMMSSF},   {"HMMSSFF", &LSoundTime::_GetTextHMMSSFF},
        {"HMMSSFFF", &LSoundTime::_GetTextHMMSSFFF}, {"Text", &LSoundTime::_GetText},
        {"Text1", &LSoundTime::_GetText1},         {"Text0", &LSoundTime::_GetText0},
    };
    struct Case {
        long long ms;
        const char* texts[10];
    };
    // At 59999 ms the whole-second forms truncate to 59 s, while the fractional forms and Text1
    // round up to 01:00. The minute-based forms drop whole hours, so 100 h plus 1 ms shows as
    // 00:00. Text0 rounds -1500 to -0:00:02, whereas MMSS and HMMSS truncate to 1 s.
    const Case cases[] = {
        {3723456,
         {"02:03", "02:03.5", "02:03.46", "1:02:03", "1:02:03.5", "1:02:03.46", "1:02:03.456", "1:02:03.456",
          "1:02:03.5", "1:02:03"}},
        {59999,
         {"00:59", "01:00.0", "01:00.00", "0:00:59", "0:01:00.0", "0:01:00.00", "0:00:59.999", "0:00:59.999",
          "0:01:00.0", "0:01:00"}},
        {-1500,
         {"-00:01", "-00:01.5", "-00:01.50", "-0:00:01", "-0:00:01.5", "-0:00:01.50", "-0:00:01.500",
          "-0:00:01.500", "-0:00:01.5", "-0:00:02"}},
        {0, {"00:00", "00:00.0", "00:00.00", "0:00:00", "0:00:00.0", "0:00:00.00", "0:00:00.000", "0:00:00.000",
             "0:00:00.0", "0:00:00"}},
        {100LL * 3600000 + 1,
         {"00:00", "00:00.0", "00:00.00", "100:00:00", "100:00:00.0", "100:00:00.00", "100:00:00.001",
          "100:00:00.001", "100:00:00.0", "100:00:00"}},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < 10; ++i) {
            SCOPED_TRACE(std::to_string(c.ms) + " " + forms[i].name);
            char text[260];
            // Every form writes into the buffer it is given and returns that same pointer.
            EXPECT_EQ((LSoundTime(c.ms).*forms[i].form)(text), text);
            EXPECT_STREQ(text, c.texts[i]);
        }
    }
    // The 64-bit forms keep hours a 32-bit number cannot.
    char text[260];
    // 9223372036854775807 ms is 2562047788015 hours, 12 min and 55.807 s; the minimum value adds
    // one more millisecond.
    LSoundTime(9223372036854775807LL)._GetText(text);
    EXPECT_STREQ(text, "2562047788015:12:55.807");
    LSoundTime(-9223372036854775807LL - 1)._GetText(text);
    EXPECT_STREQ(text, "-2562047788015:12:55.808");
}

TEST(SoundTimeText, ReadsTextsBack) {
    struct Case {
        const char* text;
        long long ms;
    };
    // A lone number is read as seconds, and the sign may trail ("5-"). Digits after a second dot
    // continue the fraction, so "1.2.3" reads as 1.23 s. Fraction digits beyond milliseconds are
    // dropped, so "1.23456" gives 1234. Empty text sets 0, replacing the 99 set before.
    const Case cases[] = {
        {"1:02:03.456", 3723456},
        {"90", 90000},
        {"1:30", 90000},
        {"-0:05", -5000},
        {"12:34:56:7", 45296700},
        {"1.23456", 1234},
        {"1 h: 2 m: 3.5 s", 3723500},
        {"", 0},
        {"5-", -5000},
        {"1.2.3", 1230},
        {"0:00:01.5", 1500},
        {"007", 7000},
        // The fourth colon multiplies the total by 60 again, and the
        // fraction goes on at the weight it had reached (tens).
        {"1:2:3:4:5", 3723400LL * 60 + 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LSoundTime time(99);
        time.SetText(c.text);
        EXPECT_EQ(time.GetMilliSecondsInt(), c.ms);
    }
}

TEST(SoundTimeText, WhatTheFullFormWritesReadsBack) {
    // Includes 400 days plus 7 ms, so hours beyond a day must also read back exactly.
    const long long times[] = {0, 1, 999, 1000, 59999, 3723456, -1500, -3723456, 86400000LL * 400 + 7};
    for (long long ms : times) {
        SCOPED_TRACE(ms);
        char text[260];
        LSoundTime(ms)._GetText(text);
        LSoundTime back;
        back.SetText(text);
        EXPECT_EQ(back.GetMilliSecondsInt(), ms);
    }
}

TEST(SoundTimeText, Validity) {
    struct Case {
        const char* text;
        bool negatives;
        bool valid;
    };
    // IsValid is stricter than SetText: "1.2.3" and five fields read as values but are invalid. A
    // minus is only allowed when negatives is true, and only in front.
    const Case cases[] = {
        {"", true, false},       {nullptr, true, false}, {"1.2.3", true, false},  {"1:2:3:4:5", true, false},
        {"1.2:3", true, false},  {"1:2:3:4", true, true}, {"-5", true, true},     {"-5", false, false},
        {"5-", true, false},     {"1:02:03.456", false, true}, {"1 2", true, false}, {"a", true, false},
        {".5", false, true},     {"1:2:3.4", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text == nullptr ? "null" : c.text);
        EXPECT_EQ(LSoundTime::IsValid(c.text, c.negatives), c.valid);
    }
}

TEST(LevelText, ReadsLevelsFromText) {
    struct Case {
        const char* text;
        int dB;
    };
    // Levels clamp to ±127 dB, even for numbers too long for any integer. A minus anywhere
    // negates, so "1-2" gives -12 and "--dB" clamps to -127. Empty text gives 0, replacing the 55
    // set before.
    const Case cases[] = {
        {"-6dB", -6}, {"300", 127}, {"-300", -127}, {"dB", 0}, {"--dB", -127}, {"12 dB", 12},
        {"0dB", 0}, {"-127dB", -127}, {"127dB", 127}, {"99999999999999", 127}, {"1-2", -12}, {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LdB<signed char> level(55);
        level.SetText(c.text);
        EXPECT_EQ(level.GetDB(), c.dB);
    }
}

}  // namespace
