/*
 * Tests tplprintf and its wrappers, which print a format through a writer: a growing heap string,
 * an appender, a short string or a fixed buffer. Each conversion is cut to 259 characters, except
 * %s, which is copied whole and ignores width and precision. Directives outside the supported set
 * print as they stand and still take their argument. Results are compared with fixed text or, for
 * long numbers, with the C library's snprintf output cut to the same length.
 */
#include "library/foundation/formatted_print.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/types.h>

namespace {

using String = LStringLongTemplate<char>;
using ShortString = LStringShortTemplate<char>;
using FixedWriter = LFixedLengthStringWriterTemplate<char>;

// Prints into a new heap string through its writer, so nothing is cut.
std::string Print(const char* format, ...) {
    // Forwards its variadic arguments as a va_list, the form tplprintf takes.
    va_list args;
    va_start(args, format);
    String out;
    size_t answered = 0;
    {
        // The writer lives only in this block, so out is read after the writer is gone.
        LStringLongTemplateWriter<char> writer(out);
        answered = tplprintf(writer, format, args);
    }
    va_end(args);
    // The count tplprintf answers must equal the length of the text actually written.
    EXPECT_EQ(answered, out.GetLength());
    return std::string(out.c_str(), out.GetLength());
}

template <class V>
std::string CLibrary(const char* format, V value) {
    // 5000 bytes hold the longest reference used here, %Lf of 1e4000, at about 4008 characters.
    char buffer[5000];
    snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

struct PrintCase {
    const char* label;
    std::string printed;
    std::string expected;
};

void Check(const PrintCase* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(cases[i].label);
        EXPECT_EQ(cases[i].printed, cases[i].expected);
    }
}

TEST(FormattedPrint, EveryConversionOfTheSystemsFormats) {
    // Precision 0 with the value 0 prints no digits, so "%.d" of 0 is empty. The mixed case
    // expects 0.25 at one decimal to print as 0.2.
    const PrintCase cases[] = {
        {"%d", Print("%d", 42), "42"},
        {"%d negative", Print("%d", -42), "-42"},
        {"%i", Print("%i", -7), "-7"},
        {"%u", Print("%u", 4000000000u), "4000000000"},
        {"%x", Print("%x", 255), "ff"},
        {"%X", Print("%X", 255), "FF"},
        {"%o", Print("%o", 8), "10"},
        {"%c", Print("%c", 'A'), "A"},
        {"%%", Print("100%%"), "100%"},
        {"%lu", Print("%lu", ULONG_MAX), "18446744073709551615"},
        {"%ld", Print("%ld", LONG_MIN), "-9223372036854775808"},
        {"%lld", Print("%lld", LLONG_MIN), "-9223372036854775808"},
        {"%llu", Print("%llu", ULLONG_MAX), "18446744073709551615"},
        {"%llx", Print("%llx", 0xDEADBEEFCAFEull), "deadbeefcafe"},
        {"%llo", Print("%llo", 64ull), "100"},
        {"%zu", Print("%zu", size_t{123456789012}), "123456789012"},
        {"%zx", Print("%zx", size_t{0xABC}), "abc"},
        {"%zd", Print("%zd", ssize_t{-3}), "-3"},
        {"%f", Print("%f", 1.5), "1.500000"},
        {"%g", Print("%g", 0.0001), "0.0001"},
        {"%g large", Print("%g", 1e20), "1e+20"},
        {"%e", Print("%e", 12345.678), "1.234568e+04"},
        {"%lf", Print("%lf", 2.25), "2.250000"},
        {"%Lf", Print("%Lf", 1.25L), "1.250000"},
        {"%.3Le", Print("%.3Le", 1234.5L), "1.234e+03"},
        {"%.2d", Print("%.2d", 5), "05"},
        {"%02X", Print("%02X", 10), "0A"},
        {"%04d", Print("%04d", 42), "0042"},
        {"%5d", Print("%5d", 42), "   42"},
        {"%2.1f", Print("%2.1f", 3.14159), "3.1"},
        {"%.16f", Print("%.16f", 0.1), "0.1000000000000000"},
        {"%.8f", Print("%.8f", 0.5), "0.50000000"},
        {"%.d of 0", Print("%.d", 0), ""},
        {"%5llu", Print("%5llu", 7ull), "    7"},
        {"%s", Print("%s", "text"), "text"},
        {"mixed", Print("[%s|%d|%c|%x|%.1f]", "a", 1, 'b', 12, 0.25), "[a|1|b|c|0.2]"},
        {"plain text", Print("no conversions at all"), "no conversions at all"},
    };
    Check(cases, std::size(cases));
}

TEST(FormattedPrint, StringsAreCopiedWholeAndUnpadded) {
    const std::string big(10000, 's');
    // %s ignores width and precision. A null pointer prints nothing yet still uses up its
    // argument, so the following %d gets the 3.
    const PrintCase cases[] = {
        {"%5s", Print("%5s", "ab"), "ab"},
        {"%.2s", Print("%.2s", "abcdef"), "abcdef"},
        {"%5%", Print("%5%"), "%"},
        {"%s null", Print("<%s>", static_cast<const char*>(nullptr)), "<>"},
        {"%s null keeps step", Print("%s%d", static_cast<const char*>(nullptr), 3), "3"},
        {"%s huge", Print("%s", big.c_str()), big},
        {"%s empty", Print("a%sb", ""), "ab"},
    };
    Check(cases, std::size(cases));
}

TEST(FormattedPrint, ZeroCharacterAddsNothing) {
    // A zero character passed to %c writes no character at all, not a terminator in the middle.
    EXPECT_EQ(Print("x%cy", 0), "xy");
}

TEST(FormattedPrint, NullFormatPrintsNothing) {
    String out("old");
    size_t answered = 1;
    {
        LStringLongTemplateWriter<char> writer(out);
        va_list none{};
        answered = tplprintf(writer, nullptr, none);
    }
    // With a null format the heap string is cleared and the answer is 0.
    EXPECT_EQ(answered, 0u);
    EXPECT_STREQ(out.c_str(), "");

    String viaMember("old text");
    EXPECT_EQ(viaMember.sprintf(nullptr), 0u);
    EXPECT_STREQ(viaMember.c_str(), "");
    // Even with a null format, the member call leaves room for at least 260 characters.
    EXPECT_GE(viaMember.GetCapacity(), 260u);

    char buffer[16] = "untouched";
    FixedWriter fixed(buffer, sizeof buffer);
    EXPECT_EQ(tplwprintf(fixed, nullptr), 0u);
    // A fixed writer given a null format leaves its buffer as it was, old text included.
    EXPECT_STREQ(buffer, "untouched");
}

TEST(FormattedPrint, FormatEndingInsideADirectiveEndsTheOutput) {
    // The text before the incomplete directive is kept, and the directive itself prints nothing.
    const PrintCase cases[] = {
        {"lone %", Print("abc%"), "abc"},
        {"width", Print("abc%5"), "abc"},
        {"modifier", Print("abc%ll"), "abc"},
    };
    Check(cases, std::size(cases));
}

TEST(FormattedPrint, DirectiveKeepsAtMost257Characters) {
    // The 258th character after '%' (the width 5) is dropped, leaving only zero fill.
    const std::string format = "%" + std::string(257, '0') + "5d|";
    // The 'd' after the dropped width still ends the directive, takes the 7 and lets the '|'
    // print.
    EXPECT_EQ(Print(format.c_str(), 7), "7|");
}

// Letters and directives the C library would misread never reach it:
// they print as they stand and take the one argument they stand for.
TEST(FormattedPrint, UnknownConversionsPrintAsTheyStand) {
    // %n must never store through its pointer, and written staying 77 below shows it.
    int written = 77;
    // Each rejected directive takes one argument of the size its letters name. So the %llf and
    // %zLf rows pass a double and a long double, and the trailing %d still finds its own 8.
    const PrintCase cases[] = {
        {"%E", Print("%E %d", 1, 2), "%E 2"},
        {"%G", Print("%G|%d", 1, 2), "%G|2"},
        {"%a", Print("%a|%d", 1, 2), "%a|2"},
        {"%p", Print("%p|%d", &written, 2), "%p|2"},
        {"%n", Print("ab%n|%d", &written, 2), "ab%n|2"},
        {"%S", Print("%S|%d", "wide", 2), "%S|2"},
        {"%-5d", Print("%-5d|%d", 7, 8), "%-5d|8"},
        {"%+d", Print("%+d|%d", 7, 8), "%+d|8"},
        {"% d", Print("% d|%d", 7, 8), "% d|8"},
        {"%#x", Print("%#x|%d", 7, 8), "%#x|8"},
        {"%*d", Print("%*d|%d", 7, 8), "%*d|8"},
        {"%hd", Print("%hd|%d", 7, 8), "%hd|8"},
        {"%lc", Print("%lc|%d", 65, 8), "%lc|8"},
        {"%Ld", Print("%Ld|%d", 7ll, 8), "%Ld|8"},
        {"%lld with a second l", Print("%llld|%d", 7ll, 8), "%llld|8"},
        {"%zz", Print("%zzu|%d", size_t{7}, 8), "%zzu|8"},
        {"two precisions", Print("%1.2.3d|%d", 7, 8), "%1.2.3d|8"},
        {"%llf takes a double", Print("%llf|%d", 1.5, 8), "%llf|8"},
        {"%zLf takes a long double", Print("%zLf|%d", 1.5L, 8), "%zLf|8"},
        {"%F", Print("%F|%d", 1, 8), "%F|8"},
    };
    Check(cases, std::size(cases));
    EXPECT_EQ(written, 77);
}

TEST(FormattedPrint, OneConversionIsCutAt259Characters) {
    // snprintf into a 5000-byte buffer gives the full reference text, which each case cuts to 259
    // characters.
    const std::string huge = CLibrary("%f", 1e300);
    const std::string largest = CLibrary("%f", DBL_MAX);
    const std::string precise = CLibrary("%.300f", 1.0);
    ASSERT_GT(huge.size(), 259u);
    ASSERT_GT(largest.size(), 259u);
    // The minus sign counts toward the 259, leaving 258 characters of DBL_MAX. A width of 300 is
    // cut to 259 pad characters before the digit 5 is reached. Text after a cut conversion still
    // prints.
    const PrintCase cases[] = {
        {"%f of 1e300", Print("%f", 1e300), huge.substr(0, 259)},
        {"%f of the largest double", Print("%f", DBL_MAX), largest.substr(0, 259)},
        {"%f of the largest negative", Print("%f", -DBL_MAX), "-" + largest.substr(0, 258)},
        {"%Lf of 1e4000", Print("%Lf", 1e4000L), CLibrary("%Lf", 1e4000L).substr(0, 259)},
        {"%.300f", Print("%.300f", 1.0), precise.substr(0, 259)},
        {"%300d", Print("%300d", 5), std::string(259, ' ')},
        {"%0300d", Print("%0300d", 5), std::string(259, '0')},
        {"text goes on after a cut", Print("%f|end", 1e300), huge.substr(0, 259) + "|end"},
    };
    Check(cases, std::size(cases));
}

TEST(FormattedPrint, OneValuePrintersStayInTheirBuffer) {
    char buffer[kPrintConversionSize + 16];
    memset(buffer, '#', sizeof buffer);
    sprintfovC(buffer, "%f", 1e300);
    EXPECT_EQ(strlen(buffer), 259u);
    // Bytes from kPrintConversionSize on must keep their '#' fill, so the one-value printers never
    // write past that size.
    for (size_t i = kPrintConversionSize; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#');

    memset(buffer, '#', sizeof buffer);
    sprintfovCuint64_t(buffer, "%400llu", 1ull);
    EXPECT_EQ(strlen(buffer), 259u);
    for (size_t i = kPrintConversionSize; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#');

    sprintfovCint64_t(buffer, "%lld", -5ll);
    EXPECT_STREQ(buffer, "-5");
    sprintfovCsize_t(buffer, "%zu", 5ul);
    EXPECT_STREQ(buffer, "5");
    sprintfovCssize_t(buffer, "%zd", -5l);
    EXPECT_STREQ(buffer, "-5");
    sprintfovC(buffer, "%ld", 9l);
    EXPECT_STREQ(buffer, "9");
    sprintfovC(buffer, "%.1Lf", 2.25L);
    EXPECT_STREQ(buffer, "2.2");
}

// Every writer behaves the same; only its own growth or cut differs.
TEST(FormattedPrint, EveryWriterPrintsTheSameText) {
    // "key=0042 (0.50) ff%" is 19 characters: %04d pads 42 to four digits and 255 prints as ff.
    const char* format = "%s=%04d (%.2f) %llx%%";
    const std::string expected = "key=0042 (0.50) ff%";

    String heap;
    {
        LStringLongTemplateWriter<char> writer(heap);
        EXPECT_EQ(tplwprintf(writer, format, "key", 42, 0.5, 255ull), expected.size());
    }
    EXPECT_EQ(std::string(heap.c_str()), expected);

    String appended("pre:");
    {
        LStringLongTemplateAppender<char> appender(appended);
        // The appender answers the whole string's length: the 4 characters of "pre:" plus 19.
        EXPECT_EQ(tplwprintf(appender, format, "key", 42, 0.5, 255ull), 4 + expected.size());
    }
    EXPECT_EQ(std::string(appended.c_str()), "pre:" + expected);

    char buffer[64];
    {
        FixedWriter writer(buffer, sizeof buffer);
        EXPECT_EQ(sprintf(writer, format, "key", 42, 0.5, 255ull), expected.size());
    }
    EXPECT_EQ(std::string(buffer), expected);

    char small[8];
    {
        FixedWriter writer(small, sizeof small);
        // std::string(small) reads up to a terminator inside the 8 bytes, so 7 characters are all
        // the buffer keeps and all it answers.
        EXPECT_EQ(tplwprintf(writer, format, "key", 42, 0.5, 255ull), 7u);
    }
    EXPECT_EQ(std::string(small), expected.substr(0, 7));
}

TEST(FormattedPrint, FixedWriterAnswersItsWholeLengthAndWritesNoTerminator) {
    char buffer[64];
    memset(buffer, '#', sizeof buffer);
    FixedWriter writer(buffer, sizeof buffer);
    writer.AddCharacters("0123456789", 10);
    // The answer is the writer's whole length: the 10 characters added before plus the 6 of
    // "123-ab".
    EXPECT_EQ(tplwprintf(writer, "%d-%s", 123, "ab"), 16u);
    EXPECT_EQ(std::string(buffer, 16), "0123456789123-ab");
    // While the writer is alive, the byte after the text still holds the '#' fill.
    EXPECT_EQ(buffer[16], '#');
}

TEST(FormattedPrint, HeapStringSprintfReplacesAndAppendAdds) {
    String s("old text that is replaced");
    // sprintf replaces the old text and answers the new length. tsprintfappend answers the length
    // after appending: 2 + 1 = 3.
    EXPECT_EQ(s.sprintf("%s-%d", "new", 5), 5u);
    EXPECT_STREQ(s.c_str(), "new-5");

    String two("ab");
    EXPECT_EQ(two.tsprintfappend("%d", 7), 3u);
    EXPECT_STREQ(two.c_str(), "ab7");

    String empty;
    EXPECT_EQ(empty.tsprintfappend("%s", "x"), 1u);
    EXPECT_STREQ(empty.c_str(), "x");

    String viaFree;
    EXPECT_EQ(sprintf(viaFree, "%u items", 3u), 7u);
    EXPECT_STREQ(viaFree.c_str(), "3 items");

    const std::string big(10000, 'b');
    String whole;
    // A heap string grows to take all 10000 characters of %s, with no cut.
    EXPECT_EQ(whole.sprintf("%s", big.c_str()), 10000u);
    EXPECT_EQ(std::string(whole.c_str()), big);
}

TEST(FormattedPrint, ShortStringKeeps259Characters) {
    const std::string big(10000, 'b');
    ShortString s("old");
    // A short string keeps only 259 characters and answers that count, not the 10000 asked for.
    EXPECT_EQ(s.sprintf("%s", big.c_str()), 259u);
    EXPECT_EQ(std::string(s.c_str()), big.substr(0, 259));

    ShortString viaFree;
    EXPECT_EQ(sprintf<char>(viaFree, "%d/%s", 12, "ab"), 5u);
    EXPECT_STREQ(viaFree.c_str(), "12/ab");
    EXPECT_EQ(sprintf(viaFree, "%s", big.c_str()), 259u);
    EXPECT_EQ(viaFree.GetLength(), 259u);

    ShortString built(LStringPrintFormatTemplate<char>("%s-%03d"), "take", 7);
    EXPECT_STREQ(built.c_str(), "take-007");

    ShortString cutInAConversion(LStringPrintFormatTemplate<char>("%s%d"), std::string(257, 'a').c_str(), 12345);
    // The 257 characters of %s leave room for only 2 more, so 12345 is cut to "12".
    EXPECT_EQ(std::string(cutInAConversion.c_str()), std::string(257, 'a') + "12");

    ShortString nullFormat(LStringPrintFormatTemplate<char>(nullptr));
    EXPECT_STREQ(nullFormat.c_str(), "");
    EXPECT_EQ(s.sprintf(nullptr), 0u);
    EXPECT_STREQ(s.c_str(), "");
}

TEST(FormattedPrint, StringLengthsAndCopy) {
    const unsigned short units[] = {'a', 0x4E2D, 'c', 0};
    EXPECT_EQ(tplstrlen("abcd"), 4u);
    EXPECT_EQ(tplstrlen(""), 0u);
    // Also works on 16-bit units, counting units up to the zero: 3 here.
    EXPECT_EQ(tplstrlen(units), 3u);
    EXPECT_EQ(tplstrlen(szEmptyStringUTF16), 0u);

    char buffer[4];
    {
        FixedWriter writer(buffer, sizeof buffer);
        tplstrcpy(writer, "abcdef");
    }
    // STREQ finding "abc" shows that the 4-byte buffer took 3 characters of the copy and holds the
    // terminator in its fourth byte.
    EXPECT_STREQ(buffer, "abc");
}

}  // namespace
