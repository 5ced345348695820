/*
 * Tests conversions between UTF-8 and legacy character sets in several forms. Fixed-buffer forms
 * take an output size, one form takes none, and string forms grow an LStringLongTemplate. Further
 * lookups go by Windows code-page number, and the Ansi helpers are covered too. Table cases encode
 * a sample and decode the result back, with SCOPED_TRACE naming the failing case. Separate tests
 * pin what happens at buffer limits, on illegal input and with unknown sets or code pages.
 */
#include "library/system/text/code_pages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/foundation/string_long.h"

namespace {

using BufferConversion = void (*)(char*, const char*, size_t);
using StringConversion = size_t (*)(LStringLongTemplate<char>&, const char*);

// set is only a label for the trace; to converts UTF-8 into the set and from converts back.
struct RoundTrip {
    const char* set;
    BufferConversion to;
    BufferConversion from;
    std::string utf8;
    std::string encoded;
};

TEST(CodePages, BufferFormsRoundTripThroughEachSet) {
    const RoundTrip cases[] = {
        {"ISO-8859-1", LCopyToISO88591, LCopyFromISO88591, "caf\xC3\xA9", "caf\xE9"},
        {"WINDOWS-1251", LCopyToWIN1251, LCopyFromWIN1251, "\xD0\x94\xD0\xB0", "\xC4\xE0"},
        {"WINDOWS-1252", LCopyToWIN1252, LCopyFromWIN1252, "\xE2\x82\xAC", "\x80"},
        {"ACP", LCharsetsCopyToACP, LCharsetsCopyFromACP, "\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94"},
        {"SHIFT-JIS", LCopyToSHIFTJIS932, LCopyFromSHIFTJIS932, "\xE3\x81\x82", "\x82\xA0"},
        {"ISO-2022-JP", LCopyToISO2022JP, LCopyFromISO2022JP, "\xE3\x81\x82", "\x1B$B$\"\x1B(B"},
        {"EUC-KR", LCopyToEUCKR, LCopyFromEUCKR, "\xEA\xB0\x80", "\xB0\xA1"},
        {"ISO-8859-5", LCopyToISO88595, LCopyFromISO88595, "\xD0\x94", "\xB4"},
        {"GB18030", LCopyToGB18030, LCopyFromGB18030, "\xE4\xB8\xAD", "\xD6\xD0"},
        {"KOI8-R", LCopyToKOI8R, LCopyFromKOI8R, "\xD0\x94", "\xE4"},
        {"BIG5", LCopyToBIG5, LCopyFromBIG5, "\xE4\xB8\xAD", "\xA4\xA4"},
        {"GBK", LCopyToGBK, LCopyFromGBK, "\xE4\xB8\xAD", "\xD6\xD0"},
        {"WINDOWS-1256", LCopyToWIN1256, LCopyFromWIN1256, "\xD8\xA7", "\xC7"},
        {"ISO-8859-2", LCopyToISO88592, LCopyFromISO88592, "\xC5\x81", "\xA3"},
        {"macintosh", LCopyToMacRoman, LCopyFromMacRoman, "\xC3\xA9", "\x8E"},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.set);
        char encoded[64];
        // 64 bytes holds every sample and its terminator, so no case here is cut.
        c.to(encoded, c.utf8.c_str(), sizeof encoded);
        EXPECT_EQ(std::string(encoded), c.encoded);
        char decoded[64];
        // Decodes what to produced rather than c.encoded, so the pair must agree with each other
        // as well as with the table.
        c.from(decoded, encoded, sizeof decoded);
        EXPECT_EQ(std::string(decoded), c.utf8);
    }
}

TEST(CodePages, OutputEndsAtIllegalInputOrAtTheLastWholeCharacter) {
    struct Case {
        const char* name;
        BufferConversion conversion;
        std::string input;
        size_t size;
        std::string expected;
    };
    const Case cases[] = {
        // An illegal UTF-8 byte ends the text before it.
        {"illegal input", LCopyToISO88591, "ab\xFF" "cd", 16, "ab"},
        // A character Latin-1 lacks ends it too.
        {"no such character", LCopyToISO88591, "a\xE2\x82\xAC" "b", 16, "a"},
        // Each accented letter takes two bytes in UTF-8: only whole ones fit.
        {"full output", LCopyFromISO88591, "\xE9\xE9\xE9", 6, "\xC3\xA9\xC3\xA9"},
        {"size one", LCopyFromISO88591, "abc", 1, ""},
        {"three-byte characters", LCopyFromSHIFTJIS932, "\x82\xA0\x82\xA0", 6, "\xE3\x81\x82"},
    };
    // size counts the terminator: with 6 bytes, two two-byte letters take 4 and a third would need
    // 7, and one three-byte character leaves no room for a second; with size 1 only the terminator
    // fits.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Prefilling with 'x' means an empty expected result can only come from a terminator the
        // conversion wrote.
        std::vector<char> out(c.size, 'x');
        c.conversion(out.data(), c.input.c_str(), c.size);
        EXPECT_EQ(std::string(out.data()), c.expected);
    }
}

TEST(CodePages, UnknownSetLeavesTheOutputEmpty) {
    char out[16] = "old";
    // An unknown set returns 0 and clears the buffer instead of leaving "old".
    EXPECT_EQ(LCopyIconvFixedLength(out, "abc", sizeof out, "NO-SUCH-SET", "UTF-8"), 0u);
    EXPECT_STREQ(out, "");
}

TEST(CodePages, FormWithoutSizeShrinksIntoTheInputsLength) {
    const std::string input = "\xC3\xA9t\xC3\xA9";
    // The sizeless form is given input length plus one byte: the 5 input bytes become 3 in
    // Latin-1, with room to spare.
    std::vector<char> out(input.size() + 1, 'x');
    LCopyToISO88591(out.data(), input.c_str());
    EXPECT_STREQ(out.data(), "\xE9t\xE9");
}

TEST(CodePages, StringFormsGrowForTheWholeText) {
    struct Case {
        const char* name;
        StringConversion conversion;
        std::string input;
        std::string expected;
    };
    // 1000 one-byte letters become 2000 UTF-8 bytes, so the string form has to grow its storage.
    const std::string longLatin(1000, '\xE9');
    std::string longUtf8;
    for (int i = 0; i < 1000; ++i) longUtf8 += "\xC3\xA9";
    const Case cases[] = {
        {"Latin-1 doubles", LCopyFromISO88591, longLatin, longUtf8},
        {"into Latin-1", LCopyToISO88591, longUtf8, longLatin},
        {"Windows-1252 euro", LCopyFromWIN1252, "\x80", "\xE2\x82\xAC"},
        {"Windows-1252 back", LCopyToWIN1252, "\xE2\x82\xAC", "\x80"},
        {"Shift-JIS", LCopyFromSHIFTJIS932, "\x82\xA0", "\xE3\x81\x82"},
        {"EUC-KR", LCopyToEUCKR, "\xEA\xB0\x80", "\xB0\xA1"},
        {"ISO-8859-5", LCopyFromISO88595, "\xB4", "\xD0\x94"},
        {"GB18030", LCopyToGB18030, "\xE4\xB8\xAD", "\xD6\xD0"},
        {"KOI8-R", LCopyFromKOI8R, "\xE4", "\xD0\x94"},
        {"ISO-8859-2", LCopyToISO88592, "\xC5\x81", "\xA3"},
        {"Windows-1256", LCopyFromWIN1256, "\xC7", "\xD8\xA7"},
        {"Mac Roman", LCopyToMacRoman, "\xC3\xA9", "\x8E"},
        {"ISO-2022-JP in", LCopyFromISO2022JP, "\x1B$B$\"\x1B(B", "\xE3\x81\x82"},
        // Two Japanese characters take six UTF-8 bytes but ten in ISO-2022-JP
        // (escape sequences around them): the text is cut to six bytes and the
        // whole characters within them.
        {"ISO-2022-JP grows", LCopyToISO2022JP, "\xE3\x81\x82\xE3\x81\x82", "\x1B$B$\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LStringLongTemplate<char> out;
        // The return value, the stored length and the contents must all agree.
        const size_t length = c.conversion(out, c.input.c_str());
        EXPECT_EQ(std::string(out.c_str()), c.expected);
        EXPECT_EQ(length, c.expected.size());
        EXPECT_EQ(out.GetLength(), c.expected.size());
    }
}

TEST(CodePages, Ibm437IsCodePage437) {
    // Box drawing, a Greek letter and an accented letter of the PC's own set.
    const std::string utf8 = "\xE2\x95\x94\xE2\x95\x90\xCE\xB1\xC3\xA9";
    const std::string cp437 = "\xC9\xCD\xE0\x82";
    LStringLongTemplate<char> out;
    // out is reused for decoding; the exact match shows the second call replaces its contents
    // rather than appending.
    LCopyToIBM437(out, utf8.c_str());
    EXPECT_EQ(std::string(out.c_str()), cp437);
    LCopyFromIBM437(out, cp437.c_str());
    EXPECT_EQ(std::string(out.c_str()), utf8);
}

TEST(CodePages, WindowsCodePageNumbers) {
    struct Case {
        int codePage;
        std::string encoded;
        std::string utf8;
    };
    const Case cases[] = {
        {1252, "\x80", "\xE2\x82\xAC"},
        {1251, "\xC4", "\xD0\x94"},
        {932, "\x82\xA0", "\xE3\x81\x82"},
        {936, "\xD6\xD0", "\xE4\xB8\xAD"},
        {949, "\xB0\xA1", "\xEA\xB0\x80"},
        {950, "\xA4\xA4", "\xE4\xB8\xAD"},
        {437, "\xC9", "\xE2\x95\x94"},
        {866, "\x84", "\xD0\x94"},
        {10000, "\x8E", "\xC3\xA9"},
        {20866, "\xE4", "\xD0\x94"},
        {28591, "\xE9", "\xC3\xA9"},
        {28605, "\xA4", "\xE2\x82\xAC"},
        {50220, "\x1B$B$\"\x1B(B", "\xE3\x81\x82"},
        {54936, "\xD6\xD0", "\xE4\xB8\xAD"},
        {65001, "\xC3\xA9", "\xC3\xA9"},
    };
    // Code page 65001 is UTF-8 itself, so its bytes pass through unchanged in both directions.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        char decoded[32];
        // Decoding returns the UTF-8 byte count as a long, so -1 can signal failure.
        EXPECT_EQ(LCopyFromSpecificCodePage(c.codePage, decoded, c.encoded.c_str(), sizeof decoded),
                  static_cast<long>(c.utf8.size()));
        EXPECT_EQ(std::string(decoded), c.utf8);
        char encoded[32];
        EXPECT_TRUE(LCopyToSpecificCodePage(c.codePage, encoded, c.utf8.c_str(), sizeof encoded));
        EXPECT_EQ(std::string(encoded), c.encoded);
    }
}

TEST(CodePages, WindowsCodePageFailures) {
    char out[8] = "old";
    // An unknown code page returns -1 and empties the output.
    EXPECT_EQ(LCopyFromSpecificCodePage(12345, out, "abc", sizeof out), -1);
    EXPECT_STREQ(out, "");
    // Not valid Shift-JIS: a lead byte without its second byte.
    EXPECT_EQ(LCopyFromSpecificCodePage(932, out, "\x82", sizeof out), 0);
    // The result of utf8strlcpy is the whole length even when the copy is cut.
    EXPECT_EQ(LCopyFromSpecificCodePage(1252, out, "abcdefghij", 4), 10);
    // Size 4 keeps three characters plus the terminator.
    EXPECT_STREQ(out, "abc");

    strcpy(out, "old");
    EXPECT_FALSE(LCopyToSpecificCodePage(12345, out, "abc", sizeof out));
    EXPECT_STREQ(out, "");
    strcpy(out, "old");
    // A character missing from code page 1252 makes encoding fail with an empty output rather than
    // a prefix.
    EXPECT_FALSE(LCopyToSpecificCodePage(1252, out, "\xD0\x94", sizeof out));
    EXPECT_STREQ(out, "");
    strcpy(out, "old");
    // Eight characters need 9 bytes with the terminator, one more than out holds, so encoding
    // fails outright; the seven characters below fit exactly.
    EXPECT_FALSE(LCopyToSpecificCodePage(1252, out, "abcdefgh", sizeof out));
    EXPECT_STREQ(out, "");
    EXPECT_TRUE(LCopyToSpecificCodePage(1252, out, "abcdefg", sizeof out));
    EXPECT_STREQ(out, "abcdefg");
}

TEST(CodePages, StringFormOfTheWindowsCodePage) {
    const LStringLongTemplate<char> source("\x80\x80\x80");
    LStringLongTemplate<char> result;
    // Each of the three source bytes becomes a three-byte UTF-8 sequence, 9 bytes in all.
    EXPECT_EQ(LCopyFromSpecificCodePage(1252, result, source), 9u);
    EXPECT_STREQ(result.c_str(), "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC");
}

TEST(CodePages, AnsiReadsWindows1252AndWritesLatin1) {
    char utf8[16];
    // Reading Ansi uses Windows-1252, so a byte in the 0x80 range still maps to a character.
    LCopyUTF8FromAnsi(utf8, "\x80\xE9", sizeof utf8);
    EXPECT_STREQ(utf8, "\xE2\x82\xAC\xC3\xA9");

    char ansi[16];
    LCopyAnsiFromUTF8(ansi, "\xC3\xA9t\xC3\xA9", sizeof ansi);
    EXPECT_STREQ(ansi, "\xE9t\xE9");
    // Latin-1 has no euro sign: it does not survive the way back.
    strcpy(ansi, "old");
    LCopyAnsiFromUTF8(ansi, "\xE2\x82\xAC", sizeof ansi);
    EXPECT_STREQ(ansi, "");
    // Cut to the output's size.
    LCopyAnsiFromUTF8(ansi, "abcdef", 4);
    EXPECT_STREQ(ansi, "abc");

    LStringLongTemplate<unsigned short> units;
    // The Unicode form counts 16-bit units: three source bytes give three units.
    EXPECT_EQ(LCopyUnicodeFromAnsi(units, LStringLongTemplate<char>("\x80" "A\x9F")), 3u);
    EXPECT_EQ(units.c_str()[0], 0x20AC);
    EXPECT_EQ(units.c_str()[1], 'A');
    EXPECT_EQ(units.c_str()[2], 0x0178);

    const unsigned short latin[] = {0xE9, 'x', 0};
    LStringLongTemplate<char> back;
    EXPECT_EQ(LCopyAnsiFromUnicode(back, latin), 2u);
    EXPECT_STREQ(back.c_str(), "\xE9x");
    // units holds 0x20AC and 0x0178, both above 0xFF, so the whole conversion to Latin-1 fails and
    // returns 0.
    EXPECT_EQ(LCopyAnsiFromUnicode(back, units), 0u);
}

TEST(CodePages, LongAnsiTextsUseAHeapTemporary) {
    // 5000 characters make the helpers take their heap path; the 4500-byte output then keeps 4499
    // characters plus the terminator.
    const std::string text(5000, 'a');
    std::vector<char> utf8(6000);
    LCopyUTF8FromAnsi(utf8.data(), text.c_str(), utf8.size());
    EXPECT_EQ(std::string(utf8.data()), text);
    std::vector<char> ansi(4500);
    LCopyAnsiFromUTF8(ansi.data(), text.c_str(), ansi.size());
    EXPECT_EQ(std::string(ansi.data()), std::string(4499, 'a'));
}

}  // namespace
