/*
 * Checks the text forms that settings use for bools, integers and reals, both when writing and
 * when reading. Writing gives "1" or "0", plain decimal integers, floats with 8 decimals and
 * doubles with 16, using a decimal point. It switches to exponent form only when the fixed form
 * would overflow the 260-character buffer. Reading accepts leading space, trailing text and a
 * decimal comma. ProcessLocale switches the process-wide C locale for a single test, so the last
 * test can show that neither direction depends on it.
 */
#include "library/system/settings/setting_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Runs a test under another C locale and puts the old one back.
class ProcessLocale {
public:
    explicit ProcessLocale(const char* name) {
        // setlocale returns a pointer that the next call may overwrite, so the old name is copied
        // before the switch.
        old = setlocale(LC_ALL, nullptr);
        // A locale that is not installed leaves the old one in force and active false; the
        // destructor restores the old locale in either case.
        active = setlocale(LC_ALL, name) != nullptr;
    }
    ~ProcessLocale() { setlocale(LC_ALL, old.c_str()); }
    bool IsActive() const { return active; }

private:
    std::string old;
    bool active = false;
};

TEST(SettingText, WrittenForms) {
    char text[260];
    struct BoolCase {
        bool value;
        const char* text;
    };
    for (const BoolCase& c : {BoolCase{true, "1"}, BoolCase{false, "0"}}) {
        LToSettingString(text, c.value);
        EXPECT_STREQ(text, c.text);
    }
    struct IntCase {
        int value;
        const char* text;
    };
    for (const IntCase& c : {IntCase{0, "0"}, IntCase{-7, "-7"}, IntCase{2147483647, "2147483647"},
                             IntCase{-2147483647 - 1, "-2147483648"}}) {
        LToSettingString(text, c.value);
        EXPECT_STREQ(text, c.text);
    }
    LToSettingString(text, 1700000000L);
    EXPECT_STREQ(text, "1700000000");
    // The smallest long long is written in full.
    LToSettingString(text, -9223372036854775807LL - 1);
    EXPECT_STREQ(text, "-9223372036854775808");

    struct RealCase {
        double value;
        const char* floatText;
        const char* doubleText;
    };
    // 1e-9 shows the cut: a float keeps 8 decimals, so it prints as zero, while a double's 16
    // decimals still show it.
    const RealCase reals[] = {
        {0.5, "0.50000000", "0.5000000000000000"},
        {-1.25, "-1.25000000", "-1.2500000000000000"},
        {0.0, "0.00000000", "0.0000000000000000"},
        {100.0, "100.00000000", "100.0000000000000000"},
        {0.1, "0.10000000", "0.1000000000000000"},
        {1e-9, "0.00000000", "0.0000000010000000"},
    };
    for (const RealCase& c : reals) {
        SCOPED_TRACE(c.doubleText);
        LToSettingString(text, static_cast<float>(c.value));
        EXPECT_STREQ(text, c.floatText);
        LToSettingString(text, c.value);
        EXPECT_STREQ(text, c.doubleText);
    }
}

// The text of a float is that of its exact value, as the C library prints it.
TEST(SettingText, FloatTextIsTheFloatsOwnValue) {
    char text[260];
    LToSettingString(text, 0.1f);
    EXPECT_STREQ(text, "0.10000000");
    // 16777217 is 2^24+1, which a float cannot hold; the nearest float is 16777216, and that value
    // is what gets printed.
    LToSettingString(text, 16777217.0f);
    EXPECT_STREQ(text, "16777216.00000000");
    // The float nearest to 1/3 is 0.3333333432..., so its 8 decimals round to 0.33333334 rather
    // than 0.33333333.
    LToSettingString(text, 1.0f / 3.0f);
    EXPECT_STREQ(text, "0.33333334");
}

// Values whose fixed form would not fit the 260-character buffer are written
// in exponent form and read back unchanged.
TEST(SettingText, HugeMagnitudesFitTheBuffer) {
    // 1e300 in "%.16f" would need 301 digits before the point and 17 more characters, far past
    // 260.
    const double values[] = {1e300, -1.7976931348623157e308, 1e250, std::numeric_limits<double>::max()};
    for (double value : values) {
        SCOPED_TRACE(value);
        char text[260];
        // Filling the buffer with 'x' makes strlen exceed the bound if no terminator is written
        // inside the buffer.
        memset(text, 'x', sizeof text);
        LToSettingString(text, value);
        ASSERT_LT(strlen(text), 260u);
        // The exponent form must read back to the identical double, not merely a close one.
        EXPECT_EQ(LFromSettingString(text, 0.0), value);
    }
}

// Up to the buffer's size the texts are those of the C library's "%.8f" and
// "%.16f" in the C locale.
TEST(SettingText, SameAsTheCLibraryInTheCLocale) {
    // 1e200 in fixed form is 201 digits, a point and 16 decimals, 218 characters, still inside the
    // buffer, so it must match the C library exactly.
    const double values[] = {1e200, 123456.789, 1e-7, 3.14159265358979, -0.000000005, 2.5e-16, 987654321.123};
    for (double value : values) {
        SCOPED_TRACE(value);
        char expected[400];
        char text[260];
        snprintf(expected, sizeof expected, "%.16f", value);
        LToSettingString(text, value);
        EXPECT_STREQ(text, expected);
        // The expected float text comes from the value after rounding to float, since that is the
        // value LToSettingString receives.
        snprintf(expected, sizeof expected, "%.8f", static_cast<double>(static_cast<float>(value)));
        LToSettingString(text, static_cast<float>(value));
        EXPECT_STREQ(text, expected);
    }
}

TEST(SettingText, ReadForms) {
    struct BoolCase {
        const char* text;
        bool defaultValue;
        bool value;
    };
    // In these cases, non-empty text reads false exactly when it starts with '0': "false" and " 0"
    // read true while "0.5" reads false; only empty text gives the default.
    const BoolCase bools[] = {
        {"0", true, false},  {"00", true, false},   {"1", false, true}, {"false", false, true},
        {" 0", false, true}, {"", true, true},      {"", false, false}, {"0.5", true, false},
    };
    for (const BoolCase& c : bools) {
        SCOPED_TRACE(std::string("bool '") + c.text + "'");
        EXPECT_EQ(LFromSettingString(c.text, c.defaultValue), c.value);
    }

    struct IntCase {
        const char* text;
        int value;
    };
    // Leading space is skipped and trailing text is ignored; text with no number gives 0, not the
    // default.
    const IntCase ints[] = {{"42", 42}, {"-7", -7}, {"abc", 0}, {" 12", 12}, {"12abc", 12}, {"", 99}};
    for (const IntCase& c : ints) {
        SCOPED_TRACE(std::string("int '") + c.text + "'");
        EXPECT_EQ(LFromSettingString(c.text, 99), c.value);
    }

    struct Int64Case {
        const char* text;
        long long value;
    };
    // Too many digits clamp to the largest 64-bit value, and the long overload reads the same.
    const Int64Case int64s[] = {
        {"1700000000", 1700000000LL},
        {"9223372036854775807", 9223372036854775807LL},
        {"99999999999999999999", 9223372036854775807LL},
        {"abc", 0},
        {"", 5},
    };
    for (const Int64Case& c : int64s) {
        SCOPED_TRACE(std::string("int64 '") + c.text + "'");
        EXPECT_EQ(LFromSettingString(c.text, 5LL), c.value);
        EXPECT_EQ(LFromSettingString(c.text, 5L), c.value);
    }

    struct RealCase {
        const char* text;
        double value;
    };
    // A comma reads as the decimal point, yet in "1.5,3" the comma after a point ends the number.
    const RealCase reals[] = {
        {"0.50000000", 0.5}, {"0,50000000", 0.5}, {"-1,25", -1.25}, {"2", 2.0},     {"abc", 0.0},
        {"1e3", 1000.0},     {" 0.25", 0.25},     {"", 7.5},        {"1.5,3", 1.5},
    };
    for (const RealCase& c : reals) {
        SCOPED_TRACE(std::string("real '") + c.text + "'");
        EXPECT_EQ(LFromSettingString(c.text, 7.5), c.value);
        EXPECT_EQ(LFromSettingString(c.text, 7.5f), static_cast<float>(c.value));
    }
    // 1e300 read as a float overflows to infinity rather than falling back to the default.
    EXPECT_TRUE(std::isinf(LFromSettingString("1e300", 0.0f))) << "beyond a float's range";
}

// A user's region with a decimal comma changes neither what is written nor
// what is read.
TEST(SettingText, DecimalPointWhateverTheLocale) {
    ProcessLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.IsActive()) << "the de_DE.UTF-8 locale is not installed";
    char check[32];
    // Proves that the C library now prints a decimal comma, so the checks below really run under
    // that locale.
    snprintf(check, sizeof check, "%.1f", 0.5);
    ASSERT_STREQ(check, "0,5") << "the locale is in force";

    char text[260];
    LToSettingString(text, 0.5f);
    EXPECT_STREQ(text, "0.50000000");
    LToSettingString(text, 1234.5);
    EXPECT_STREQ(text, "1234.5000000000000000");

    EXPECT_EQ(LFromSettingString("0.50000000", 0.0f), 0.5f);
    EXPECT_EQ(LFromSettingString("0,50000000", 0.0f), 0.5f);
    EXPECT_EQ(LFromSettingString("1234.5000000000000000", 0.0), 1234.5);
    EXPECT_EQ(LFromSettingString("1234,5000000000000000", 0.0), 1234.5);
}

}  // namespace
