/*
 * Tests the routines declared in text_encodings.h with GoogleTest. It covers copies that cut UTF-8
 * only between characters, and converters between UTF-8 bytes, UTF-16 units and UTF-32 code
 * points. It also covers the surrogate-pair helpers, the overloads that fill LStringLongTemplate
 * strings, and helpers that measure, map or prepare text. Inputs go through ExactCopy, so a read
 * past the terminator falls outside the heap block. Most destinations are one element larger than
 * the size handed to the converter and hold a marker there, so the test can see a write past the
 * stated size. Outputs are compared as vectors through UnitsOf and CodePointsOf, and Hex labels
 * byte cases in failure traces.
 */
#include "library/system/text_encodings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/foundation/string_long.h"

namespace {

using U16 = std::vector<unsigned short>;
using U32 = std::vector<wchar_t>;

// A copy of the text in a heap block of exactly its size with the terminator,
// so that the address sanitizer reports any read past the end.
std::unique_ptr<char[]> ExactCopy(const std::string& text) {
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    // Copying size + 1 bytes takes the terminator from c_str, so the block ends right at the zero.
    memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

// Same exact-size copy for UTF-16 units; the vector holds no terminator, so a zero is stored at
// index size, and an empty vector becomes a block holding only that zero.
std::unique_ptr<unsigned short[]> ExactCopy(const U16& units) {
    std::unique_ptr<unsigned short[]> copy(new unsigned short[units.size() + 1]);
    for (size_t i = 0; i < units.size(); ++i) copy[i] = units[i];
    copy[units.size()] = 0;
    return copy;
}

// UTF-32 form of the same copy, with the terminator appended at index size.
std::unique_ptr<wchar_t[]> ExactCopy(const U32& codePoints) {
    std::unique_ptr<wchar_t[]> copy(new wchar_t[codePoints.size() + 1]);
    for (size_t i = 0; i < codePoints.size(); ++i) copy[i] = codePoints[i];
    copy[codePoints.size()] = 0;
    return copy;
}

// Collects units up to, but not including, the first zero, so an output cut short by an early
// terminator compares as the shorter vector.
U16 UnitsOf(const unsigned short* text) {
    U16 units;
    while (*text != 0) units.push_back(*text++);
    return units;
}

// Same as UnitsOf for wchar_t output, stopping at the first zero code point.
U32 CodePointsOf(const wchar_t* text) {
    U32 codePoints;
    while (*text != 0) codePoints.push_back(*text++);
    return codePoints;
}

// Prints each byte as two uppercase hex digits and a space. Bytes are read as unsigned char, so a
// value above 0x7F does not print sign-extended.
std::string Hex(const std::string& bytes) {
    std::string out;
    // Four chars hold the two digits, the space and the terminator that snprintf writes.
    char piece[4];
    for (unsigned char byte : bytes) {
        snprintf(piece, sizeof(piece), "%02X ", byte);
        out += piece;
    }
    return out;
}

// The UTF-8 bytes of U+FFFD; the round trip in Utf32Encoding reads them back as the code point
// 0xFFFD.
const char kReplacement[] = "\xEF\xBF\xBD";

// --- Cutting at character boundaries -------------------------------------

TEST(Utf8CharacterCopy, CutsOnlyBetweenCharactersAtEverySize) {
    // a, euro sign (3 bytes), b, U+1F600 (4 bytes), c, e acute (2 bytes)
    const std::string text = "a\xE2\x82\xAC" "b\xF0\x9F\x98\x80" "c\xC3\xA9";
    // Byte offsets where characters start, plus the end at 12: a 0, euro 1 to 4, b 4, U+1F600 5 to
    // 9, c 9, e acute 10 to 12.
    const size_t boundaries[] = {0, 1, 4, 5, 9, 10, 12};
    // Sizes run two past the text length so that the cases with room to spare are covered as well.
    for (size_t size = 1; size <= text.size() + 2; ++size) {
        // The expected length is the largest boundary that fits in size - 1 bytes, one byte being
        // kept for the terminator. For size 7, six bytes are usable and the largest boundary at
        // most 6 is 5, so U+1F600, which would end at 9, is dropped whole.
        size_t expected = 0;
        for (size_t boundary : boundaries) {
            if (boundary <= size - 1) expected = boundary;
        }
        SCOPED_TRACE("size " + std::to_string(size));
        auto source = ExactCopy(text);
        // One slot past size, preset to 'x', shows any write beyond the stated size.
        std::vector<char> dst(size + 1, 'x');
        // The return is the whole source length in bytes, however much was kept.
        EXPECT_EQ(utf8strlcpy(dst.data(), source.get(), size), text.size());
        EXPECT_EQ(std::string(dst.data()), text.substr(0, expected));
        EXPECT_EQ(dst[size], 'x') << "wrote past the destination";
    }
}

// A 260-byte size leaves 259 bytes for text, and each case puts a character edge near byte 259.
TEST(Utf8CharacterCopy, LongTextsIntoTheFixedBuffer) {
    struct Case {
        const char* name;
        std::string text;
        size_t kept;
    };
    const std::string euro = "\xE2\x82\xAC";
    // The euro sign after 256 letters ends at byte 259 and fits; after 257 letters it would end at
    // 260, so the copy stops at 257. The four-byte character after 258 letters would end at 262
    // and is dropped.
    const Case cases[] = {
        {"300 ASCII bytes", std::string(300, 'a'), 259},
        {"three-byte character on bytes 257-259", std::string(256, 'a') + euro + "tail", 259},
        {"three-byte character on bytes 258-260", std::string(257, 'a') + euro + "tail", 257},
        {"four-byte character on bytes 259-262", std::string(258, 'a') + "\xF0\x9F\x98\x80", 258},
        {"stray continuation bytes are kept as they stand", std::string("a").append(300, '\x80'), 259},
        {"text of exactly 259 bytes", std::string(259, 'a'), 259},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = ExactCopy(c.text);
        // dst[260] lies past the size of 260 and must keep its 'x'.
        char dst[261];
        dst[260] = 'x';
        EXPECT_EQ(utf8strlcpy(dst, source.get(), 260), c.text.size());
        EXPECT_EQ(strlen(dst), c.kept);
        EXPECT_EQ(std::string(dst), c.text.substr(0, c.kept));
        EXPECT_EQ(dst[260], 'x');
    }
}

// Nothing is written at size zero, yet the return is still the source length, 3.
TEST(Utf8CharacterCopy, SizeZeroWritesNothing) {
    char dst[2] = {'x', 'y'};
    EXPECT_EQ(utf8strlcpy(dst, "abc", 0), 3u);
    EXPECT_EQ(dst[0], 'x');
}

// Every converter into a buffer of a given size writes nothing into a
// buffer of size 0, not even the terminator.
TEST(BufferConverters, SizeZeroWritesNothing) {
    // The sources hold more than ASCII: a surrogate pair in UTF-16, the same code point in UTF-32,
    // and a length-prefixed string with a count of 3 for LCopyFromStr255.
    const unsigned short utf16[] = {'a', 0xD83D, 0xDE00, 0};
    const wchar_t utf32[] = {L'a', 0x1F600, 0};
    const unsigned char str255[256] = {3, 'a', 'b', 'c'};
    struct Case {
        const char* what;
        // Each converter gets the buffer as void* and casts it to its own unit type, so one table
        // covers char, unsigned short and wchar_t destinations.
        std::function<void(void*)> convert;
    };
    // The two Native forms that return a status must give 1 when a non-empty text meets a size of
    // 0; the empty source checked after the loop gives 0 instead.
    const Case cases[] = {
        {"LCopyToUTF8", [](void* d) { LCopyToUTF8(static_cast<char*>(d), "abc", 0); }},
        {"LCopyFromUTF8", [](void* d) { LCopyFromUTF8(static_cast<char*>(d), "abc", 0); }},
        {"LCopyToUnicode", [](void* d) { LCopyToUnicode(static_cast<unsigned short*>(d), "abc", 0); }},
        {"LCopyUnicodeFromUTF8", [](void* d) { LCopyUnicodeFromUTF8(static_cast<unsigned short*>(d), "abc", 0); }},
        {"LCopyFromUnicode", [&](void* d) { LCopyFromUnicode(static_cast<char*>(d), utf16, 0); }},
        {"LCopyUTF8FromUnicode", [&](void* d) { LCopyUTF8FromUnicode(static_cast<char*>(d), utf16, 0); }},
        {"LCopyUTF32FromUTF8Native",
         [](void* d) { EXPECT_EQ(LCopyUTF32FromUTF8Native(static_cast<wchar_t*>(d), "abc", 0), 1); }},
        {"LCopyUTF32FromUTF8", [](void* d) { LCopyUTF32FromUTF8(static_cast<wchar_t*>(d), "abc", 0); }},
        {"LCopyToUTF32", [](void* d) { LCopyToUTF32(static_cast<wchar_t*>(d), "abc", 0); }},
        {"LCopyUTF8FromUTF32Native",
         [&](void* d) { EXPECT_EQ(LCopyUTF8FromUTF32Native(static_cast<char*>(d), utf32, 0), 1); }},
        {"LCopyUTF8FromUTF32", [&](void* d) { LCopyUTF8FromUTF32(static_cast<char*>(d), utf32, 0); }},
        {"LCopyFromUTF32", [&](void* d) { LCopyFromUTF32(static_cast<char*>(d), utf32, 0); }},
        {"LCopyUTF32FromUnicode", [&](void* d) { LCopyUTF32FromUnicode(static_cast<wchar_t*>(d), utf16, 0); }},
        {"LCopyUnicodeFromUTF32", [&](void* d) { LCopyUnicodeFromUTF32(static_cast<unsigned short*>(d), utf32, 0); }},
        {"LStringRemoveAmpersand", [](void* d) { LStringRemoveAmpersand(static_cast<char*>(d), "&a&&b", 0); }},
        {"LCopyFromStr255", [&](void* d) { LCopyFromStr255(static_cast<char*>(d), str255, 0); }},
    };
    for (const Case& c : cases) {
        // alignas(8) lets the same bytes serve as wchar_t or unsigned short storage.
        alignas(8) unsigned char buffer[16];
        // Every byte starts as 0x5A, so any write, the terminator included, shows as a changed
        // byte.
        memset(buffer, 0x5A, sizeof buffer);
        c.convert(buffer);
        // ASSERT_EQ ends the test at the first changed byte and names the converter that wrote it.
        for (unsigned char b : buffer) ASSERT_EQ(b, 0x5A) << c.what;
    }
    // An empty text into size 0 has nothing left to convert.
    wchar_t none[1] = {L'z'};
    // An empty source at size 0 returns 0 rather than the 1 a non-empty text gets, and still
    // writes nothing.
    EXPECT_EQ(LCopyUTF32FromUTF8Native(none, "", 0), 0);
    EXPECT_EQ(none[0], L'z');
}

// These plain copies count bytes, not characters: size 4 keeps three bytes, "ab" and the first
// byte of the euro sign.
TEST(NativeCopy, PlainCopiesCutAtTheByteLimit) {
    const std::string text = "ab\xE2\x82\xAC";
    char dst[8];
    LCopyToUTF8(dst, text.c_str(), 4);
    EXPECT_EQ(std::string(dst), "ab\xE2") << "a plain copy may split a character";
    // Size 8 holds all five bytes and the terminator.
    LCopyFromUTF8(dst, text.c_str(), 8);
    EXPECT_EQ(std::string(dst), text);
    const std::string longText(300, 'q');
    char fixed[260];
    // The two-argument form fills the 260-char array and is expected to keep 259 bytes of a
    // 300-byte text.
    LCopyFromUTF8(fixed, longText.c_str());
    EXPECT_EQ(strlen(fixed), 259u);
}

// --- Well-formed UTF-8 ------------------------------------------------------

TEST(Utf8Decoding, AcceptsWellFormedSequencesAtEveryBoundary) {
    // Each case is the least or greatest code point of one encoded length, or an edge of the
    // surrogate gap such as 0xD7FF and 0xE000, up to the limit 0x10FFFF.
    struct Case {
        const char* bytes;
        wchar_t codePoint;
    };
    const Case cases[] = {
        {"\x7F", 0x7F},
        {"\xC2\x80", 0x80},
        {"\xDF\xBF", 0x7FF},
        {"\xE0\xA0\x80", 0x800},
        {"\xED\x9F\xBF", 0xD7FF},
        {"\xEE\x80\x80", 0xE000},
        {"\xEF\xBF\xBF", 0xFFFF},
        {"\xF0\x90\x80\x80", 0x10000},
        {"\xF0\x9F\x98\x80", 0x1F600},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.bytes));
        // The trailing z checks that decoding resumes on the byte right after the sequence.
        auto source = ExactCopy(std::string(c.bytes) + "z");
        wchar_t dst[8];
        EXPECT_EQ(LCopyUTF32FromUTF8Native(dst, source.get(), 8), kTextConversionCompleted);
        EXPECT_EQ(CodePointsOf(dst), (U32{c.codePoint, L'z'}));
    }
}

// Every ill-formed sequence here follows "ab". The status must be IllFormed and exactly those two
// code points must be kept. So nothing from the first bad byte on is stored, even when the later
// bytes of a sequence would be valid on their own.
TEST(Utf8Decoding, StopsAtTheFirstIllFormedSequence) {
    struct Case {
        const char* name;
        std::string bytes;  // placed after "ab"
    };
    const Case cases[] = {
        {"overlong slash", "\xC0\xAF"},
        {"overlong first byte C1", "\xC1\xBF"},
        {"overlong three-byte form", "\xE0\x80\xAF"},
        {"overlong three-byte form below U+0800", "\xE0\x9F\xBF"},
        {"overlong four-byte form", "\xF0\x80\x80\xAF"},
        {"overlong four-byte form below U+10000", "\xF0\x8F\xBF\xBF"},
        {"high surrogate", "\xED\xA0\x80"},
        {"low surrogate", "\xED\xBF\xBF"},
        {"above U+10FFFF", "\xF4\x90\x80\x80"},
        {"first byte F5", "\xF5\x80\x80\x80"},
        {"five-byte form", "\xF8\x88\x80\x80\x80"},
        {"first byte FF", "\xFF"},
        {"stray continuation byte", "\x80"},
        {"missing continuation", "\xC3" "A"},
        {"second continuation missing", "\xE2\x82" "A"},
        {"two-byte sequence cut by the end", "\xC3"},
        {"three-byte sequence cut by the end", "\xE2\x82"},
        {"four-byte sequence cut by the end", "\xF0\x9F\x98"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ExactCopy puts the terminator right after a cut sequence, so a decoder that read on
        // would leave the block.
        auto source = ExactCopy("ab" + c.bytes);
        wchar_t dst[16];
        EXPECT_EQ(LCopyUTF32FromUTF8Native(dst, source.get(), 16), kTextConversionIllFormed);
        EXPECT_EQ(CodePointsOf(dst), (U32{L'a', L'b'}));

        // LCopyUnicodeFromUTF8 returns no status here, so only the kept units are checked.
        unsigned short units[16];
        LCopyUnicodeFromUTF8(units, source.get(), 16);
        EXPECT_EQ(UnitsOf(units), (U16{'a', 'b'})) << "UTF-16 keeps the text before the bad sequence";
    }
}

// A bad sequence at the very start still writes a terminator at dst[0], turning the old 'x' into
// an empty text.
TEST(Utf8Decoding, OverlongSlashAloneStoresNothing) {
    wchar_t dst[4] = {L'x', L'x', L'x', L'x'};
    EXPECT_EQ(LCopyUTF32FromUTF8Native(dst, "\xC0\xAF", 4), kTextConversionIllFormed);
    EXPECT_EQ(dst[0], 0);
}

// Size counts wchar_t slots with the terminator, so at most size - 1 code points are stored.
// "abcdef" at size 4 keeps three and reports DestinationFull, while "abc" fits exactly and
// completes.
TEST(Utf8Decoding, FullDestinationKeepsSizeLessOneCodePoints) {
    struct Case {
        std::string text;
        size_t size;
        int result;
        size_t stored;
    };
    // Three euro signs in nine bytes keep two code points at size 3, since the limit counts code
    // points, not bytes. The last case reports DestinationFull because the slots run out before
    // the bad bytes are read.
    const Case cases[] = {
        {"abcdef", 4, kTextConversionDestinationFull, 3},
        {"abc", 4, kTextConversionCompleted, 3},
        {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", 3, kTextConversionDestinationFull, 2},
        {"a", 1, kTextConversionDestinationFull, 0},
        {"", 1, kTextConversionCompleted, 0},
        // The destination fills before the bad sequence is reached.
        {"ab\xC0\xAF", 3, kTextConversionDestinationFull, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.text) + " size " + std::to_string(c.size));
        auto source = ExactCopy(c.text);
        // One slot past size, preset to 'x', catches a write beyond it.
        std::vector<wchar_t> dst(c.size + 1, L'x');
        EXPECT_EQ(LCopyUTF32FromUTF8Native(dst.data(), source.get(), c.size), c.result);
        EXPECT_EQ(CodePointsOf(dst.data()).size(), c.stored);
        EXPECT_EQ(dst[c.size], L'x');
    }
}

// --- UTF-32 to UTF-8 --------------------------------------------------------

TEST(Utf32Encoding, WritesEachCodePointInItsShortestForm) {
    // Each value sits on an edge of an encoded length, from one byte up to four.
    const U32 text = {L'A', 0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000, 0x10FFFF};
    auto source = ExactCopy(text);
    char dst[64];
    EXPECT_EQ(LCopyUTF8FromUTF32Native(dst, source.get(), sizeof(dst)), kTextConversionCompleted);
    EXPECT_EQ(std::string(dst),
              "A\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF");
    // The non-Native name must give the same bytes and status as the Native form.
    char forwarded[64];
    EXPECT_EQ(LCopyUTF8FromUTF32(forwarded, source.get(), sizeof(forwarded)), kTextConversionCompleted);
    EXPECT_STREQ(forwarded, dst);
}

// A surrogate, a value above 0x10FFFF or a negative wchar_t cannot be written as UTF-8. Each
// becomes the replacement bytes, the result is IllFormed, and the letters around it still convert.
TEST(Utf32Encoding, UnwritableValuesBecomeTheReplacementCharacter) {
    struct Case {
        const char* name;
        wchar_t value;
    };
    // Whether wchar_t is signed or not, -5 falls outside 0 to 0x10FFFF.
    const Case cases[] = {
        {"high surrogate", static_cast<wchar_t>(0xD800)},
        {"low surrogate", static_cast<wchar_t>(0xDFFF)},
        {"above U+10FFFF", static_cast<wchar_t>(0x110000)},
        {"negative value", static_cast<wchar_t>(-5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = ExactCopy(U32{L'a', c.value, L'b'});
        char dst[16];
        EXPECT_EQ(LCopyUTF8FromUTF32Native(dst, source.get(), sizeof(dst)), kTextConversionIllFormed);
        EXPECT_EQ(std::string(dst), std::string("a") + kReplacement + "b") << "conversion goes on after it";

        // The output is well-formed, so it converts back whole.
        wchar_t back[8];
        EXPECT_EQ(LCopyUTF32FromUTF8Native(back, dst, 8), kTextConversionCompleted);
        EXPECT_EQ(CodePointsOf(back), (U32{L'a', 0xFFFD, L'b'}));
    }
}

TEST(Utf32Encoding, WritesOnlyWholeCharactersThatFitWithTheTerminator) {
    struct Case {
        size_t size;
        std::string expected;
        int result;
    };
    // a, euro sign (3 bytes), b
    const U32 text = {L'a', 0x20AC, L'b'};
    // With the three-byte euro sign, size 4 gives three usable bytes, so only "a" fits. Size 5
    // fits "a" and the euro, and size 6 fits all five bytes and the terminator. A character that
    // does not fit is left out whole.
    const Case cases[] = {
        {1, "", kTextConversionDestinationFull},
        {2, "a", kTextConversionDestinationFull},
        {4, "a", kTextConversionDestinationFull},
        {5, "a\xE2\x82\xAC", kTextConversionDestinationFull},
        {6, "a\xE2\x82\xAC" "b", kTextConversionCompleted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        auto source = ExactCopy(text);
        std::vector<char> dst(c.size + 1, 'x');
        EXPECT_EQ(LCopyUTF8FromUTF32Native(dst.data(), source.get(), c.size), c.result);
        EXPECT_EQ(std::string(dst.data()), c.expected);
        EXPECT_EQ(dst[c.size], 'x');
    }
}

// Size 5 holds four bytes: the three-byte replacement and 'a', with no room for 'b'. The status
// stays IllFormed rather than DestinationFull, so the later cut does not hide the earlier bad
// value.
TEST(Utf32Encoding, BadInputStaysReportedWhenTheOutputIsAlsoCut) {
    auto source = ExactCopy(U32{static_cast<wchar_t>(0xD800), L'a', L'b'});
    char dst[5];
    EXPECT_EQ(LCopyUTF8FromUTF32Native(dst, source.get(), sizeof(dst)), kTextConversionIllFormed);
    EXPECT_EQ(std::string(dst), std::string(kReplacement) + "a");
}

// --- Surrogate pairs --------------------------------------------------------

TEST(Surrogates, CodePointsSplitIntoPairsAndBack) {
    // From 0x10000 up, high = 0xD800 + ((cp - 0x10000) >> 10) and low = 0xDC00 + ((cp - 0x10000) &
    // 0x3FF). For example 0x1F600 - 0x10000 = 0xF600, whose upper ten bits 0x3D give 0xD83D and
    // lower ten bits 0x200 give 0xDE00. Below 0x10000 the case expects high 0 and low equal to the
    // code point.
    struct Case {
        unsigned int codePoint;
        unsigned short high;
        unsigned short low;
    };
    const Case cases[] = {
        {0x1F600, 0xD83D, 0xDE00},
        {0x10FFFF, 0xDBFF, 0xDFFF},
        {0x90000, 0xDA00, 0xDC00},
        {0x10000, 0xD800, 0xDC00},
        {0xFFFF, 0, 0xFFFF},
        {'A', 0, 'A'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePoint);
        // Both start at 1 so the test sees that high is written even when it must become 0.
        unsigned short high = 1;
        unsigned short low = 1;
        LCharSetsCodePointToSurrogatePair(c.codePoint, high, low);
        EXPECT_EQ(high, c.high);
        EXPECT_EQ(low, c.low);

        auto utf32 = ExactCopy(U32{static_cast<wchar_t>(c.codePoint)});
        unsigned short units[4];
        LCopyUnicodeFromUTF32(units, utf32.get(), 4);
        // A zero high marks a code point that takes a single UTF-16 unit.
        const U16 expected = c.high != 0 ? U16{c.high, c.low} : U16{c.low};
        EXPECT_EQ(UnitsOf(units), expected);

        wchar_t back[4];
        LCopyUTF32FromUnicode(back, units, 4);
        EXPECT_EQ(CodePointsOf(back), (U32{static_cast<wchar_t>(c.codePoint)}));
        // The pair-to-code-point function is checked only on real pairs.
        if (c.high != 0) {
            EXPECT_EQ(LCharSetsSurrogatePairToCodePoint(c.high, c.low), c.codePoint);
        }
    }
}

// Both halves, D800 to DBFF and DC00 to DFFF, count as surrogates; units just outside, and zero,
// do not.
TEST(Surrogates, SurrogateRangeTest) {
    struct Case {
        unsigned short unit;
        bool surrogate;
    };
    const Case cases[] = {{0xD7FF, false}, {0xD800, true}, {0xDBFF, true}, {0xDC00, true}, {0xDFFF, true},
                          {0xE000, false}, {0, false}};
    for (const Case& c : cases) EXPECT_EQ(LIsUTF16Surrogate(c.unit), c.surrogate) << c.unit;
}

// UTF-8 through UTF-16 and back must return the same bytes, including code points that need pairs
// and the empty text.
TEST(Surrogates, Utf8RoundTripThroughUtf16) {
    const std::string texts[] = {
        "plain",
        "a\xF0\x9F\x98\x80" "b",
        "\xF4\x8F\xBF\xBF\xF2\x90\x80\x80",
        "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD\xE6\x96\x87",
        "",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(Hex(text));
        auto source = ExactCopy(text);
        unsigned short units[32];
        LCopyToUnicode(units, source.get(), 32);
        char back[64];
        LCopyFromUnicode(back, units, sizeof(back));
        EXPECT_EQ(std::string(back), text);
    }
}

TEST(Surrogates, EmojiBecomesAPairInUtf16) {
    unsigned short units[8];
    LCopyToUnicode(units, "a\xF0\x9F\x98\x80" "b", 8);
    EXPECT_EQ(UnitsOf(units), (U16{'a', 0xD83D, 0xDE00, 'b'}));
}

// A surrogate without a partner becomes U+FFFD. A high directly followed by a low still forms a
// pair after a lone surrogate, as the third and fourth cases show. A low before a high is two lone
// halves.
TEST(Surrogates, LoneSurrogatesBecomeTheReplacementCharacterInUtf8) {
    struct Case {
        const char* name;
        U16 units;
        std::string utf8;
    };
    const std::string r = kReplacement;
    const Case cases[] = {
        {"high surrogate before a letter", {0xD800, 'A'}, r + "A"},
        {"low surrogate alone", {'A', 0xDC00, 'B'}, "A" + r + "B"},
        {"low surrogate before a pair", {0xDC00, 0xD83D, 0xDE00}, r + "\xF0\x9F\x98\x80"},
        {"two high surrogates before a low", {0xD800, 0xD83D, 0xDE00}, r + "\xF0\x9F\x98\x80"},
        {"reversed pair", {0xDE00, 0xD83D}, r + r},
        {"high surrogate at the end", {'A', 0xD83D}, "A" + r},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = ExactCopy(c.units);
        char dst[32];
        LCopyUTF8FromUnicode(dst, source.get(), sizeof(dst));
        EXPECT_EQ(std::string(dst), c.utf8);

        // The fixed 260-char overload must give the same text as the sized one.
        char fixed[260];
        LCopyFromUnicode(fixed, source.get());
        EXPECT_EQ(std::string(fixed), c.utf8);

        // What was written reads back whole, nothing after the surrogate lost.
        unsigned short back[32];
        // Going back through UTF-16 turns each replacement into 0xFFFD, which encodes to the same
        // three bytes again.
        LCopyToUnicode(back, dst, 32);
        char again[32];
        LCopyFromUnicode(again, back, sizeof(again));
        EXPECT_EQ(std::string(again), c.utf8);
    }
}

// Unlike the UTF-8 path, UTF-16 to UTF-32 and back keeps lone surrogates as their raw values.
TEST(Surrogates, LoneSurrogatesPassThroughUtf32Unchanged) {
    auto source = ExactCopy(U16{0xD800, 'A', 0xDC00});
    wchar_t utf32[8];
    LCopyUTF32FromUnicode(utf32, source.get(), 8);
    EXPECT_EQ(CodePointsOf(utf32), (U32{0xD800, L'A', 0xDC00}));
    unsigned short back[8];
    LCopyUnicodeFromUTF32(back, utf32, 8);
    EXPECT_EQ(UnitsOf(back), (U16{0xD800, 'A', 0xDC00}));
}

// Size counts units with the terminator. After "AB", a pair needs two more units plus the
// terminator, so size 4 drops U+1F600 whole while size 5 keeps it. A value above 0x10FFFF becomes
// 0xFFFD in UTF-16 too.
TEST(Surrogates, Utf16OutputKeepsOnlyWholeCharactersThatFit) {
    struct Case {
        U32 codePoints;
        size_t size;
        U16 expected;
    };
    const wchar_t smile = 0x1F600;
    const Case cases[] = {
        {{L'A', L'B', smile}, 4, {'A', 'B'}},
        {{L'A', L'B', smile}, 5, {'A', 'B', 0xD83D, 0xDE00}},
        {{smile}, 2, {}},
        {{L'A'}, 1, {}},
        {{static_cast<wchar_t>(0x110000), L'A'}, 4, {0xFFFD, 'A'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        auto source = ExactCopy(c.codePoints);
        // The 0x7777 slot past size shows any write beyond it.
        std::vector<unsigned short> dst(c.size + 1, 0x7777);
        LCopyUnicodeFromUTF32(dst.data(), source.get(), c.size);
        EXPECT_EQ(UnitsOf(dst.data()), c.expected);
        EXPECT_EQ(dst[c.size], 0x7777);
    }
}

TEST(Surrogates, Utf16FromUtf8NeverSplitsAPair) {
    struct Case {
        size_t size;
        U16 expected;
    };
    // Size 3 gives two usable units, but 'a' and the pair need three, so only 'a' is kept; size 4
    // fits both and drops 'b'.
    const Case cases[] = {{1, {}}, {2, {'a'}}, {3, {'a'}}, {4, {'a', 0xD83D, 0xDE00}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        std::vector<unsigned short> dst(c.size + 1, 0x7777);
        LCopyUnicodeFromUTF8(dst.data(), "a\xF0\x9F\x98\x80" "b", c.size);
        EXPECT_EQ(UnitsOf(dst.data()), c.expected);
        EXPECT_EQ(dst[c.size], 0x7777);
    }
}

// Size 3 leaves room for two code points, and the pair D83D DE00 counts as one, so 'a' and U+1F600
// are kept and 'b' is dropped.
TEST(Surrogates, Utf32FromUtf16StopsAtSizeLessOne) {
    auto source = ExactCopy(U16{'a', 0xD83D, 0xDE00, 'b', 'c'});
    wchar_t dst[4];
    LCopyUTF32FromUnicode(dst, source.get(), 3);
    EXPECT_EQ(CodePointsOf(dst), (U32{L'a', 0x1F600}));
}

TEST(Surrogates, Utf8FromUtf16KeepsOnlyWholeCharactersThatFit) {
    struct Case {
        size_t size;
        std::string expected;
    };
    // U+1F600 takes four bytes, so sizes 2 to 5 keep only 'a'. Size 6 fits 'a', those four bytes
    // and the terminator.
    const Case cases[] = {{1, ""}, {2, "a"}, {5, "a"}, {6, "a\xF0\x9F\x98\x80"}, {7, "a\xF0\x9F\x98\x80" "b"}};
    auto source = ExactCopy(U16{'a', 0xD83D, 0xDE00, 'b'});
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        std::vector<char> dst(c.size + 1, 'x');
        LCopyUTF8FromUnicode(dst.data(), source.get(), c.size);
        EXPECT_EQ(std::string(dst.data()), c.expected);
        EXPECT_EQ(dst[c.size], 'x');
    }
}

// --- String objects ----------------------------------------------------------

TEST(StringObjectConversion, Utf16StringHoldsTheWholeText) {
    // The string overloads grow the string to the text, so 5000 units arrive whole, and the return
    // is the number of units stored. Ill-formed input stops after "ok", as with the buffer forms.
    struct Case {
        const char* name;
        std::string utf8;
        U16 units;
    };
    const Case cases[] = {
        {"emoji between two letters", "a\xF0\x9F\x98\x80" "b", {'a', 0xD83D, 0xDE00, 'b'}},
        {"empty", "", {}},
        {"long text", std::string(5000, 'w'), U16(5000, 'w')},
        {"stops at ill-formed input", "ok\xC0\xAFlost", {'o', 'k'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = ExactCopy(c.utf8);
        LStringLongTemplate<unsigned short> utf16;
        EXPECT_EQ(LCopyToUnicode(utf16, source.get()), c.units.size());
        EXPECT_EQ(utf16.GetLength(), c.units.size());
        EXPECT_EQ(UnitsOf(utf16.c_str()), c.units);

        // The overload taking a char string source must give the same units as the pointer form.
        LStringLongTemplate<char> native(source.get());
        LStringLongTemplate<unsigned short> again;
        EXPECT_EQ(LCopyUnicodeFromUTF8(again, native), c.units.size());
        EXPECT_EQ(UnitsOf(again.c_str()), c.units);
    }
}

// Starting from "previous text" checks that the copy replaces the old contents and that the return
// matches GetLength. 3000 euro signs make 9000 bytes, far past a 260-char buffer.
TEST(StringObjectConversion, NativeStringFromUtf16) {
    struct Case {
        const char* name;
        U16 units;
        std::string utf8;
    };
    const Case cases[] = {
        {"pair and letters", {'a', 0xD83D, 0xDE00, 'b'}, "a\xF0\x9F\x98\x80" "b"},
        {"three-byte characters", {0x20AC, 0x4E2D}, "\xE2\x82\xAC\xE4\xB8\xAD"},
        {"lone surrogate", {0xDC00}, kReplacement},
        {"long text", U16(3000, 0x20AC), [] {
             std::string s;
             for (int i = 0; i < 3000; ++i) s += "\xE2\x82\xAC";
             return s;
         }()},
        {"empty", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = ExactCopy(c.units);
        LStringLongTemplate<char> native("previous text");
        EXPECT_EQ(LCopyFromUnicode(native, source.get()), c.utf8.size());
        EXPECT_EQ(native.GetLength(), c.utf8.size());
        EXPECT_EQ(std::string(native.c_str()), c.utf8);

        // After construction, the str member holds the same UTF-8 text as the string overload.
        LFromUnicodeStringLongRef ref(source.get());
        EXPECT_EQ(std::string(ref.str), c.utf8);
    }
}

// Unlike the fixed array form, the string form keeps all 1000 bytes.
TEST(StringObjectConversion, NativeCopyAssigns) {
    LStringLongTemplate<char> dst("old");
    const std::string longText(1000, 'n');
    LCopyFromUTF8(dst, longText.c_str());
    EXPECT_EQ(dst.GetLength(), 1000u);
}

// --- Measuring ----------------------------------------------------------------

TEST(Utf8Measuring, SequenceLengthByFirstByte) {
    // The count comes from the first byte alone. 0x00 to 0xBF give 1, so continuation bytes count
    // as single bytes; C0 to DF give 2, E0 to EF 3, F0 to F7 4, F8 to FB 5 and FC to FF 6, whether
    // or not such sequences are valid.
    struct Case {
        unsigned char first;
        size_t count;
    };
    const Case cases[] = {{0x00, 1}, {0x41, 1}, {0x7F, 1}, {0x80, 1}, {0xBF, 1}, {0xC0, 2}, {0xDF, 2},
                          {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF7, 4}, {0xF8, 5}, {0xFB, 5}, {0xFC, 6},
                          {0xFF, 6}};
    for (const Case& c : cases) EXPECT_EQ(LGetUTF8CharacterByteCount(c.first), c.count) << int(c.first);
}

TEST(Utf8Measuring, CharacterCountsAndOffsets) {
    // Offsets give the first byte of each character index, and an index past the last character
    // maps to the text length; for example index 4 of "abc" gives 3. A sequence cut by the
    // terminator counts as one character that ends there.
    struct Case {
        const char* name;
        std::string text;
        size_t characters;
        std::vector<size_t> offsets;  // byte offset of character 0, 1, ...
    };
    const Case cases[] = {
        {"empty", "", 0, {0}},
        {"ASCII", "abc", 3, {0, 1, 2, 3, 3}},
        {"two-byte character first", "\xC3\xA9" "a", 2, {0, 2, 3, 3}},
        {"mixed widths", "a\xE2\x82\xAC\xF0\x9F\x98\x80" "b", 4, {0, 1, 4, 8, 9}},
        {"two stray continuation bytes", "\x80\x80", 2, {0, 1, 2}},
        {"sequence cut short by the end", "a\xF0\x9F", 2, {0, 1, 3, 3}},
        {"five-byte class cut short", "\xF8\x88", 1, {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto text = ExactCopy(c.text);
        EXPECT_EQ(utf8strlen(text.get()), c.characters);
        EXPECT_EQ(LCharsetsCountCharacters(text.get()), c.characters);
        for (size_t index = 0; index < c.offsets.size(); ++index) {
            EXPECT_EQ(LCharsetsUTF8CharIndexToByteIndex(text.get(), index), c.offsets[index]) << "index " << index;
        }
    }
}

// --- Preparing ----------------------------------------------------------------

TEST(TextPreparation, RemovesMnemonicAmpersands) {
    struct Case {
        const char* text;
        size_t size;
        const char* expected;
    };
    // A single & is dropped and && yields one &. The size counts output bytes with the terminator,
    // so "&File" at size 3 gives "Fi", and "a&&b" gives "a&".
    const Case cases[] = {
        {"&Open && Save&", 260, "Open & Save"},
        {"&&&", 260, "&"},
        {"&&&&", 260, "&&"},
        {"no marks", 260, "no marks"},
        {"", 260, ""},
        {"&File", 3, "Fi"},
        {"a&&b", 3, "a&"},
        {"x", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " size " + std::to_string(c.size));
        std::vector<char> dst(c.size + 1, 'x');
        LStringRemoveAmpersand(dst.data(), c.text, c.size);
        EXPECT_STREQ(dst.data(), c.expected);
        EXPECT_EQ(dst[c.size], 'x');
    }
}

TEST(TextPreparation, KeyBecomesOneUtf16Unit) {
    struct Case {
        unsigned int value;
        unsigned short unit;
    };
    // The unit is the low 16 bits of the key: 0x00100041 gives 'A' and 0x0001F600 gives 0xF600,
    // not a pair. dst[1] becomes the terminator.
    const Case cases[] = {{'A', 'A'}, {0x00100041, 'A'}, {0x0001F600, 0xF600}, {0, 0}};
    for (const Case& c : cases) {
        unsigned short dst[2] = {0x7777, 0x7777};
        LKeyMapToStringUnicode(LKey(c.value), dst);
        EXPECT_EQ(dst[0], c.unit);
        EXPECT_EQ(dst[1], 0);
    }
    EXPECT_EQ(static_cast<unsigned int>(LKey(0xFFFFFFFFu)), 0xFFFFFFFFu) << "the key keeps all 32 bits";
}

TEST(TextPreparation, CopiesLengthPrefixedStrings) {
    struct Case {
        const char* name;
        unsigned char count;
        std::string bytes;
        size_t size;
        std::string expected;
    };
    // The first byte is the count. Copying stops at the count, at a zero byte, or after size - 1
    // bytes, whichever comes first, so ten bytes into size 5 keep "abcd".
    const Case cases[] = {
        {"cut by the destination", 10, "abcdefghij", 5, "abcd"},
        {"whole", 10, "abcdefghij", 260, "abcdefghij"},
        {"count below the bytes", 3, "abcdefghij", 260, "abc"},
        {"zero byte ends early", 10, std::string("abc\0efghij", 10), 260, "abc"},
        {"empty", 0, "abc", 260, ""},
        {"longest", 255, std::string(255, 'z'), 260, std::string(255, 'z')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The zeroed 256-byte array holds the count byte plus the longest 255 text bytes.
        unsigned char text[256] = {};
        text[0] = c.count;
        memcpy(text + 1, c.bytes.data(), c.bytes.size());
        std::vector<char> dst(c.size + 1, 'x');
        LCopyFromStr255(dst.data(), text, c.size);
        EXPECT_EQ(std::string(dst.data()), c.expected);
        EXPECT_EQ(dst[c.size], 'x');
    }
}

TEST(Utf8Measuring, ByteAndCharacterPositions) {
    // a, e with acute (two bytes), the euro sign (three bytes).
    const auto text = ExactCopy("a\xC3\xA9\xE2\x82\xAC");
    struct Case {
        size_t index;
        size_t characterToByte;
        size_t byteToCharacter;
    };
    // Text bytes: a at 0, e acute at 1 to 2, euro at 3 to 5. Mapping a byte to a character counts
    // the characters whose first byte lies before it. So byte 2, inside e acute, gives 2, and byte
    // 4, inside the euro sign, gives 3. Indexes past the end give 6 bytes or 3 characters.
    const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 3, 2}, {3, 6, 2}, {4, 6, 3}, {6, 6, 3}, {9, 6, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(LCharsetsCharIndexToArrayIndex(text.get(), c.index), c.characterToByte);
        EXPECT_EQ(LCharsetsUTF8ByteIndexToCharIndex(text.get(), c.index), c.byteToCharacter);
    }
    // The position of each byte inside its character: 0 on a first byte, then 1 and 2 on the euro
    // sign's continuation bytes.
    const size_t inside[] = {0, 0, 1, 0, 1, 2};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(LGetUTF8CharacterByteIndex(text.get() + i), inside[i]);
    }
}

TEST(Surrogates, HighAndLowRanges) {
    struct Case {
        unsigned short unit;
        bool high;
        bool low;
    };
    // High and low halves must not overlap: D800 to DBFF are high only, DC00 to DFFF low only.
    const Case cases[] = {{0xD7FF, false, false}, {0xD800, true, false}, {0xDBFF, true, false},
                          {0xDC00, false, true},  {0xDFFF, false, true}, {0xE000, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        EXPECT_EQ(LIsUTF16SurrogateHigh(c.unit), c.high);
        EXPECT_EQ(LIsUTF16SurrogateLow(c.unit), c.low);
    }
}

// The aliases return the same statuses as the Native forms. The overlong C0 80 stores nothing, and
// size 2 keeps one code point.
TEST(Utf32Aliases, ConvertLikeTheNativeForms) {
    wchar_t wide[8];
    EXPECT_EQ(LCopyUTF32FromUTF8(wide, "\xE2\x82\xAC", 8), kTextConversionCompleted);
    EXPECT_EQ(CodePointsOf(wide), U32({0x20AC}));
    EXPECT_EQ(LCopyToUTF32(wide, "\xC0\x80", 8), kTextConversionIllFormed);
    EXPECT_EQ(CodePointsOf(wide), U32());
    EXPECT_EQ(LCopyToUTF32(wide, "A\xE2\x82\xAC", 2), kTextConversionDestinationFull);
    EXPECT_EQ(CodePointsOf(wide), U32({'A'}));
    char narrow[8];
    const wchar_t euro[] = {0x20AC, 0};
    EXPECT_EQ(LCopyFromUTF32(narrow, euro, sizeof narrow), kTextConversionCompleted);
    EXPECT_STREQ(narrow, "\xE2\x82\xAC");
}

TEST(StringObjectConversion, SingleUnitsAndFixedBuffers) {
    char text[260];
    // The single-unit overload writes one UTF-16 unit as UTF-8, and a lone surrogate becomes the
    // replacement bytes.
    LCopyFromUnicode(text, static_cast<unsigned short>(0x00E9));
    EXPECT_STREQ(text, "\xC3\xA9");
    LCopyFromUnicode(text, static_cast<unsigned short>(0xD800));
    EXPECT_STREQ(text, "\xEF\xBF\xBD");

    unsigned short units[260];
    // The fixed unsigned short array form keeps 259 units of a 300-byte text.
    LCopyUnicodeFromUTF8(units, std::string(300, 'x').c_str());
    EXPECT_EQ(UnitsOf(units).size(), 259u);

    LStringLongTemplate<unsigned short> wide;
    LCopyToUnicode(wide, "\xF0\x9F\x98\x80!");
    LStringLongTemplate<char> back;
    // The return counts bytes: four for U+1F600 plus '!'.
    EXPECT_EQ(LCopyUTF8FromUnicode(back, wide), 5u);
    EXPECT_STREQ(back.c_str(), "\xF0\x9F\x98\x80!");

    LStringLongTemplate<char> copy;
    LCopyToUTF8(copy, "plain");
    EXPECT_STREQ(copy.c_str(), "plain");
    LCopyToUTF8(copy, LStringLongTemplate<char>("other"));
    EXPECT_STREQ(copy.c_str(), "other");
}

TEST(TextPreparation, RemovesVariationSelectors) {
    struct Case {
        U16 in;
        U16 out;
    };
    // Units FE00 to FE0F are removed and the length shrinks with them, while FDFF and FE10 just
    // outside stay.
    const Case cases[] = {
        {{0x2764, 0xFE0F}, {0x2764}},
        {{0xFE00, 'a', 0xFE0E, 'b', 0xFE0F}, {'a', 'b'}},
        {{0xFDFF, 0xFE10}, {0xFDFF, 0xFE10}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        LStringLongTemplate<unsigned short> text;
        if (!c.in.empty()) text.AssignSubString(ExactCopy(c.in).get(), 0, c.in.size());
        LRemoveVarSelectorFromUnicode(text);
        EXPECT_EQ(UnitsOf(text.c_str()), c.out);
        EXPECT_EQ(text.GetLength(), c.out.size());
    }
}

TEST(TextPreparation, BigEndianUnicodeWithAndWithoutTerminator) {
    const unsigned short text[] = {0x0041, 0x0042, 0};
    unsigned short out[5];
    // Without the terminator flag, all 4 units are written, the two past the text padded with
    // 0x0020 in big-endian byte order, and the return is 4.
    EXPECT_EQ(LCopyToBigEndianUnicode(out, text, 4, false), 4u);
    const unsigned char padded[] = {0x00, 0x41, 0x00, 0x42, 0x00, 0x20, 0x00, 0x20};
    EXPECT_EQ(memcmp(out, padded, sizeof padded), 0);

    memset(out, 0xAA, sizeof out);
    // With the flag, a zero unit follows the text and the return is the text length, 2.
    EXPECT_EQ(LCopyToBigEndianUnicode(out, text, 4, true), 2u);
    const unsigned char terminated[] = {0x00, 0x41, 0x00, 0x42, 0x00, 0x00};
    EXPECT_EQ(memcmp(out, terminated, sizeof terminated), 0);

    // With room for 1 and the flag, one unit is kept and out[1] is zero.
    EXPECT_EQ(LCopyToBigEndianUnicode(out, text, 1, true), 1u);
    EXPECT_EQ(out[1], 0);
}

TEST(TextPreparation, RightToLeftCharacters) {
    // The lists pair range edges: for example 0x05D0 and 0x05EA report right-to-left while 0x05EB
    // does not, and 0x05BE does while 0x05BF does not.
    const unsigned int rightToLeft[] = {0x05BE, 0x05D0, 0x05EA, 0x061B, 0x0627, 0x06FE, 0x0710,
                                        0x0780, 0x07B1, 0x200F, 0xFB1D, 0xFBB1, 0xFD3D, 0xFEFC};
    for (unsigned int c : rightToLeft) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(LCharsetsIsLeftToRight(c));
    }
    const unsigned int leftToRight[] = {'A', 0x05BF, 0x05EB, 0x0660, 0x0711, 0x200E, 0xFB1E,
                                        0xFB29, 0xFBB2, 0xFD90, 0xFE75, 0xFEFF, 0x1F600};
    for (unsigned int c : leftToRight) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(LCharsetsIsLeftToRight(c));
    }
}

TEST(TextPreparation, AsciiTest) {
    // The empty text and 0x7F pass, while any byte above 0x7F fails.
    EXPECT_TRUE(LCharsetsIsValidASCII(""));
    EXPECT_TRUE(LCharsetsIsValidASCII("plain text ~\x7F"));
    EXPECT_FALSE(LCharsetsIsValidASCII("caf\xC3\xA9"));
    EXPECT_FALSE(LCharsetsIsValidASCII("\x80"));
}

}  // namespace
