/*
 * Tests the text-to-number readers and the number-to-text writers. ttoi cuts a 64-bit parse to 32
 * bits, ttoi64 saturates, and ttofl reads a dot whatever the locale, while ttof follows the
 * locale. atoh and ttoh read hex, and the radix formatters print 32-bit and 64-bit forms. The
 * CommaLocale fixture switches the whole process to a locale whose decimal point is a comma,
 * restores the old locale afterwards, and skips its tests when no such locale is installed. Tests
 * outside the fixture expect the C locale.
 */
#include "library/foundation/number_conversions.h"

#include <gtest/gtest.h>

#include <clocale>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

TEST(TextToInt, StrtolCutToThirtyTwoBits) {
    struct Case {
        const char* text;
        int expected;
    };
    // Each expected value is the low 32 bits of the 64-bit parse: 2^31 gives INT_MIN, and 2^32 + 1
    // gives 1. "0x10" reads only the leading 0.
    const Case cases[] = {
        {"42", 42},
        {"  -17", -17},
        {"+8abc", 8},
        {"abc", 0},
        {"", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MIN},  // the low 32 bits of the 64-bit result
        {"4294967297", 1},
        {"0x10", 0},  // base 10 only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ttoi(c.text), c.expected);
    }
}

TEST(TextToInt64, ParsesSignAndDigitsAndSaturates) {
    struct Case {
        const char* text;
        long long expected;
    };
    // Bytes 1 to 32 are skipped as white space, one sign is allowed, and digits are read until the
    // first non-digit. Positive overflow gives LLONG_MAX, but negative overflow gives -LLONG_MAX,
    // so "-9223372036854775808" yields -9223372036854775807.
    const Case cases[] = {
        {" \t-42xyz", -42},
        {"+", 0},
        {"-", 0},
        {"", 0},
        {"   ", 0},
        {"+12", 12},
        {"+-5", 0},  // one sign at most
        {"--5", 0},
        {"\n\r 7", 7},
        {"\x01\x1F" "9", 9},  // every byte below 33 is white space
        {"\xA0" "5", 0},      // bytes from 128 up are not
        {"x12", 0},
        {"0009", 9},
        {"99999999999999999999", 9223372036854775807LL},
        {"9223372036854775807", 9223372036854775807LL},
        {"9223372036854775806", 9223372036854775806LL},
        {"9223372036854775808", 9223372036854775807LL},
        {"-9223372036854775808", -9223372036854775807LL},
        {"-9223372036854775807", -9223372036854775807LL},
        {"9223372036854775809123", 9223372036854775807LL},
        {"12 34", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ttoi64(c.text), c.expected);
        // The char instantiation of the template must agree with ttoi64 on every case.
        EXPECT_EQ(ttoi64template<char>(c.text), c.expected);
    }
}

TEST(TextToFloat, DotIsTheDecimalPointAndSixFractionDigitsAreRead) {
    struct Case {
        const char* text;
        double expected;
    };
    // The parser reads an integer part and at most six fraction digits. Commas, plus signs, a
    // second point and an 'e' are passed over, so "1.2.3" reads 1.23 and "1e3" reads the digits 1
    // and 3 as 13. A minus anywhere makes the result negative.
    const Case cases[] = {
        {"  12.5", 12.5},
        {"-0.1234567", -0.123456},  // the seventh fraction digit is not read
        {"1,5", 15.0},              // the comma is skipped
        {"3.14 2", 3.14},           // white space ends the number
        {"0.5", 0.5},
        {".25", 0.25},
        {"7", 7.0},
        {"7.", 7.0},
        {"", 0.0},
        {"abc", 0.0},
        {"5-", -5.0},         // a minus anywhere marks the number negative
        {"+2.5", 2.5},        // a plus is skipped
        {"1.2.3", 1.23},      // a second point changes nothing
        {"1e3", 13.0},        // an exponent is not understood
        {"0.000001", 0.000001},
        {"-0", -0.0},
        {"12.000009", 12.000009},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(ttofl(c.text), c.expected);
    }
    // EXPECT_DOUBLE_EQ cannot tell -0 from 0, so the sign bit is checked on its own.
    EXPECT_TRUE(std::signbit(ttofl("-0")));
}

TEST(TextToFloat, LongIntegerPartSaturates) {
    const std::string digits(300, '9');
    // 300 nines saturate the integer part at LLONG_MAX, which is then taken as a double; in the
    // negative case the .5 fraction is still added before the sign is applied.
    EXPECT_DOUBLE_EQ(ttofl(digits.c_str()), 9223372036854775807.0);
    EXPECT_DOUBLE_EQ(ttofl(("-" + digits + ".5").c_str()), -9223372036854775807.5);
}

// Switches the whole process to a locale whose decimal point is a comma, and
// back again when the test ends.
class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        // A null name only queries the locale. The result is copied into a string because a later
        // setlocale call may overwrite the returned text.
        previous_ = setlocale(LC_ALL, nullptr);
        // The candidate names are tried in order, and the loop stops at the first one the system
        // accepts.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"}) {
            if (setlocale(LC_ALL, name) != nullptr) {
                break;
            }
        }
        // The decimal point itself is checked, since no accepted name leaves the old locale in
        // place. The old locale is restored before skipping.
        if (std::string(localeconv()->decimal_point) != ",") {
            setlocale(LC_ALL, previous_.c_str());
            GTEST_SKIP() << "no locale with a comma decimal point is installed (Debian: locales-all)";
        }
    }
    void TearDown() override { setlocale(LC_ALL, previous_.c_str()); }

    std::string previous_;
};

TEST_F(CommaLocale, LocaleFreeParserStillReadsADot) {
    struct Case {
        const char* text;
        double expected;
    };
    // These are the same results as in the C locale, which shows that ttofl ignores the locale's
    // decimal point.
    const Case cases[] = {
        {"12.5", 12.5},
        {"-0.75", -0.75},
        {"0.50000000", 0.5},
        {"1,5", 15.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(ttofl(c.text), c.expected);
    }
}

TEST_F(CommaLocale, LocaleParserFollowsTheLocale) {
    // Under a comma locale, ttof stops at the dot, so "12.5" gives 12.
    EXPECT_DOUBLE_EQ(ttof("12,5"), 12.5);
    EXPECT_DOUBLE_EQ(ttof("12.5"), 12.0);
}

TEST(TextToFloat, LocaleParserInTheCLocale) {
    EXPECT_DOUBLE_EQ(ttof("12.5"), 12.5);
    // Unlike ttofl, ttof understands exponents.
    EXPECT_DOUBLE_EQ(ttof("1e3"), 1000.0);
    EXPECT_DOUBLE_EQ(ttof("abc"), 0.0);
}

TEST(TextToHex, ReadsHexDigitsFromTheFirstByteAndWraps) {
    struct Case {
        const char* text;
        int expected;
    };
    // Reading starts at the first byte and stops at the first non-hex character, and the value
    // wraps modulo 2^32. For example, "1aF" is 1*256 + 10*16 + 15 = 431, and "100000001" is 2^32 +
    // 1, which gives 1.
    const Case cases[] = {
        {"1aF", 431},
        {"0x1F", 0},  // no prefix is recognised
        {"", 0},
        {" 1", 0},  // no white space is skipped
        {"ff", 255},
        {"7fffffff", INT_MAX},
        {"ffffffff", -1},
        {"100000001", 1},  // wraps in 32 bits
        {"12g4", 0x12},
        {"DEADbeef", static_cast<int>(0xDEADBEEFu)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(atoh(c.text), c.expected);
        EXPECT_EQ(ttoh(c.text), c.expected);
    }
}

TEST(NumberToText, ThirtyTwoBitFormsByRadix) {
    struct Case {
        long value;
        int radix;
        const char* expected;
    };
    // Radix 16 and radix 8 print the unsigned 32-bit pattern, radix 10 prints a signed value, and
    // any other radix falls back to decimal. 0x100000005 is cut to the int 5 before printing.
    const Case cases[] = {
        {255, 16, "ff"},
        {8, 8, "10"},
        {5, 2, "5"},  // any other radix gives decimal
        {123, 10, "123"},
        {0, 16, "0"},
        {-1, 10, "-1"},
        {-1, 16, "ffffffff"},
        {-8, 8, "37777777770"},
        {INT_MIN, 10, "-2147483648"},
        {0x100000005L, 10, "5"},  // printed as a 32-bit int
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " radix " + std::to_string(c.radix));
        char a[40];
        char b[40];
        EXPECT_EQ(ltoa(c.value, a, c.radix), a);
        EXPECT_STREQ(a, c.expected);
        EXPECT_EQ(itoa(c.value, b, c.radix), b);
        EXPECT_STREQ(b, c.expected);
        // itot takes an int, so only values that fit in an int are passed to it.
        if (c.value >= INT_MIN && c.value <= INT_MAX) {
            char d[40];
            EXPECT_EQ(itot(static_cast<int>(c.value), d, c.radix), d);
            EXPECT_STREQ(d, c.expected);
        }
    }
}

TEST(NumberToText, SixtyFourBitFormsByRadix) {
    struct Case {
        unsigned long long value;
        int radix;
        const char* expected;
    };
    // The 64-bit forms print unsigned values, and radix 2 again falls back to decimal.
    const Case cases[] = {
        {UINT64_MAX, 10, "18446744073709551615"},
        {UINT64_MAX, 16, "ffffffffffffffff"},
        {UINT64_MAX, 8, "1777777777777777777777"},
        {0x1234ABCDull, 16, "1234abcd"},
        {8, 8, "10"},
        {9, 2, "9"},
        {0, 10, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        char a[40];
        char b[40];
        EXPECT_EQ(_ui64toa(c.value, a, c.radix), a);
        EXPECT_STREQ(a, c.expected);
        EXPECT_EQ(u64tot(c.value, b, c.radix), b);
        EXPECT_STREQ(b, c.expected);
    }
    char size[40];
    // The expected digits are those of 2^64 - 1, so this line assumes a 64-bit size_t.
    EXPECT_EQ(sizetot(SIZE_MAX, size), size);
    EXPECT_STREQ(size, "18446744073709551615");
}

}  // namespace
