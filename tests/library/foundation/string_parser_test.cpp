/*
 * Exercises the text parsing helpers. These include character-class tests, free functions that
 * copy or skip from a null-terminated string and return how many characters they consumed, and the
 * LStringParserTemplate cursor, which does the same work while moving its own position. Copies go
 * either into a FixedBuffer, whose guard byte after 260 bytes shows whether the destination limit
 * held, or into heap-backed LStringLongTemplate strings and writers, which receive the whole text.
 * UTF-16 input is built with Units and read back with Ascii, so the unsigned short overloads can
 * be checked against plain ASCII expectations.
 */
#include "library/foundation/string_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using U16 = std::vector<unsigned short>;

// Widens each byte to one unsigned short unit and adds a zero unit, so data() is a terminated
// UTF-16 string; "ab" gives {97, 98, 0}. The cast through unsigned char keeps bytes above 127 from
// sign-extending.
U16 Units(const char* ascii) {
    U16 units;
    while (*ascii != 0) units.push_back(static_cast<unsigned char>(*ascii++));
    units.push_back(0);
    return units;
}

// Narrows units back to chars up to the first zero unit. This is exact only for units below 256,
// and Units never produces anything larger.
std::string Ascii(const unsigned short* units) {
    std::string text;
    while (*units != 0) text += static_cast<char>(*units++);
    return text;
}

// A 260-byte destination with a guard byte after it.
struct FixedBuffer {
    // Only the guard is set; the 260 bytes before it start uninitialized, so text() is meaningful
    // only after a parse has written a terminator.
    FixedBuffer() { bytes[260] = 'G'; }
    char* get() { return bytes; }
    std::string text() const { return bytes; }
    // Still 'G' only if no copy wrote at index 260, that is, if at most 259 characters plus the
    // terminator went into the buffer.
    bool guardIntact() const { return bytes[260] == 'G'; }
    char bytes[261];
};

// --- Character classes -------------------------------------------------------

TEST(CharacterClasses, WhiteSpaceFormattingAndControl) {
    // Each row gives a code and the expected answers of three classifiers. LParseIsWhiteSpace is
    // expected to agree with LStringIsWhiteSpace in every row.
    struct Case {
        int code;
        bool whiteSpace;
        bool formatting;
        bool xmlWhiteSpace;
    };
    // The tested controls 0, 9, 10, 13 and 31 are white space and formatting, while 32 is white
    // space but not formatting. The XML test accepts only 9, 10, 13 and 32 among these rows.
    // Nothing at 33 or above is white space, including 127 and the high-bit bytes.
    const Case cases[] = {
        {0, true, true, false},      {9, true, true, true},       {10, true, true, true},
        {13, true, true, true},      {31, true, true, false},     {32, true, false, true},
        {33, false, false, false},   {'a', false, false, false},  {127, false, false, false},
        {0xA0, false, false, false}, {0xFF, false, false, false}, {0x80, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // On platforms where char is signed, 0x80 and above become negative here, so those rows
        // show such bytes are not taken for controls.
        const char ch = static_cast<char>(c.code);
        EXPECT_EQ(LStringIsWhiteSpace(ch), c.whiteSpace);
        EXPECT_EQ(LParseIsWhiteSpace(ch), c.whiteSpace);
        EXPECT_EQ(LStringIsFormatting(ch), c.formatting);
        EXPECT_EQ(XMLIsWhiteSpace(ch), c.xmlWhiteSpace);
    }
    // The unsigned short overloads: wide values such as 0xA0 and 0x3000 are not white space for
    // the parser.
    EXPECT_TRUE(LStringIsWhiteSpace(static_cast<unsigned short>(32)));
    EXPECT_FALSE(LParseIsWhiteSpace(static_cast<unsigned short>(0xA0)));
    EXPECT_FALSE(LParseIsWhiteSpace(static_cast<unsigned short>(0x3000)));

    EXPECT_TRUE(LParseIsControlCharacter(L'\t'));
    EXPECT_FALSE(LParseIsControlCharacter(L' '));
    // 0x10005 cut to 16 bits is 5, which is a control code.
    EXPECT_TRUE(LParseIsControlCharacter(static_cast<wchar_t>(0x10005))) << "only the low 16 bits count";
}

// The string overloads look only at the first character, so "\nx" starts with a line end and "x\n"
// does not.
TEST(CharacterClasses, LettersDigitsLineEndsAndSets) {
    EXPECT_TRUE(LParseIsNumber('0'));
    EXPECT_TRUE(LParseIsNumber('9'));
    EXPECT_FALSE(LParseIsNumber('a'));
    EXPECT_TRUE(LParseIsCharAlphaAscii('z'));
    EXPECT_TRUE(LParseIsCharAlphaAscii('A'));
    EXPECT_FALSE(LParseIsCharAlphaAscii('1'));
    // 0xE9 lies outside a-z and A-Z, so the ASCII letter test rejects it.
    EXPECT_FALSE(LParseIsCharAlphaAscii(static_cast<char>(0xE9)));
    EXPECT_TRUE(LParseIsCharAlphaAsciiUpper('Q'));
    EXPECT_FALSE(LParseIsCharAlphaAsciiUpper('q'));

    EXPECT_TRUE(LParseIsEndOfLine('\r'));
    EXPECT_TRUE(LParseIsEndOfLine("\nx"));
    EXPECT_FALSE(LParseIsEndOfLine("x\n"));
    // The terminator counts as the end both as a char and as the first character of an empty
    // string.
    EXPECT_TRUE(LParseIsEnd(""));
    EXPECT_TRUE(LParseIsEnd('\0'));
    EXPECT_FALSE(LParseIsEnd("a"));

    EXPECT_TRUE(LParseIsCharacter('=', "=&"));
    EXPECT_FALSE(LParseIsCharacter('x', "=&"));
    EXPECT_TRUE(LParseIsCharacter('\0', "=&")) << "the terminator belongs to every set";
    // Only the first character, '&', is tested against the set.
    EXPECT_TRUE(LParseIsCharacter("&rest", "=&"));
}

TEST(CharacterClasses, NumberTexts) {
    struct Case {
        const char* text;
        bool number;
        bool signedNumber;
    };
    // LParseIsNumber needs one or more digits and nothing else. LParseIsSignedNumber also allows a
    // single leading '-', even with no digits after it, but rejects '+', a second '-', a space, a
    // '-' after a digit and the empty string.
    const Case cases[] = {
        {"", false, false},   {"0", true, true},     {"123", true, true},   {"-", false, true},
        {"-12", false, true}, {"--1", false, false}, {"1-2", false, false}, {"12a", false, false},
        {" 1", false, false}, {"+1", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LParseIsNumber(c.text), c.number);
        // The temporary vector from Units lives until the end of the full expression, so its data
        // stays valid during the call.
        EXPECT_EQ(LParseIsSignedNumber(Units(c.text).data()), c.signedNumber);
    }
    // A writable array covers calls made with a char* argument.
    char writable[] = "42";
    EXPECT_TRUE(LParseIsNumber(writable));
}

// --- Free functions ------------------------------------------------------------

TEST(ParseFunctions, CopiesUpToAStopAndAnswersTheOffset) {
    // Every row wraps one copying function behind one signature: copy from text into the 260-byte
    // destination and return how many source characters were consumed.
    struct Case {
        const char* name;
        size_t (*parse)(const char*, char*);
        const char* text;
        const char* copied;
        size_t consumed;
    };
    // The AndSkip forms count a found stop (4 for "key=value") but not a missing one (3 for
    // "key"), and without a stop the whole text is copied. A line end stops before "\r\n" (8).
    // Skipping white space consumes the whole run: "word", then space, tab, CR and LF, gives 4 + 5
    // = 9.
    const Case cases[] = {
        {"to '='", [](const char* s, char* d) { return LParseGetToCharacter(s, '=', d); }, "key=value", "key", 3},
        {"to '=' absent", [](const char* s, char* d) { return LParseGetToCharacter(s, '=', d); }, "key", "key", 3},
        {"to '=' and skip", [](const char* s, char* d) { return LParseGetToCharacterAndSkip(s, '=', d); },
         "key=value", "key", 4},
        {"to '=' and skip at the end", [](const char* s, char* d) { return LParseGetToCharacterAndSkip(s, '=', d); },
         "key", "key", 3},
        {"to a set", [](const char* s, char* d) { return LParseGetToCharacters(s, ";,", d); }, "ab,cd;e", "ab", 2},
        {"to a set absent", [](const char* s, char* d) { return LParseGetToCharacters(s, ";,", d); }, "abc", "abc", 3},
        {"to the line end", LParseGetToEndOfLine, "line one\r\nline two", "line one", 8},
        {"to a line feed", LParseGetToEndOfLine, "one\ntwo", "one", 3},
        {"to white space", LParseGetToWhiteSpace, "word\t next", "word", 4},
        {"to white space and past it", LParseGetToWhiteSpaceAndSkipIt, "word \t\r\n next", "word", 9},
        {"to white space at the end", LParseGetToWhiteSpaceAndSkipIt, "word", "word", 4},
        {"high bytes are not white space", LParseGetToWhiteSpace, "a\xC2\xA0" "b c", "a\xC2\xA0" "b", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixedBuffer dst;
        EXPECT_EQ(c.parse(c.text, dst.get()), c.consumed);
        EXPECT_EQ(dst.text(), c.copied);
    }
}

// Given 300 'x' and no stop, each function consumes all 300 characters but copies only what fits
// the fixed destination.
TEST(ParseFunctions, LongStretchesAreCutButFullyConsumed) {
    const std::string text(300, 'x');
    struct Case {
        const char* name;
        size_t (*parse)(const char*, char*);
    };
    const Case cases[] = {
        {"to a character", [](const char* s, char* d) { return LParseGetToCharacter(s, '=', d); }},
        {"to a set", [](const char* s, char* d) { return LParseGetToCharacters(s, "=&", d); }},
        {"to the line end", LParseGetToEndOfLine},
        {"to white space", LParseGetToWhiteSpace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixedBuffer dst;
        EXPECT_EQ(c.parse(text.c_str(), dst.get()), 300u);
        // 259 is the 260-byte buffer minus one byte for the terminator.
        EXPECT_EQ(dst.text(), std::string(259, 'x'));
        EXPECT_TRUE(dst.guardIntact());
    }
}

// The LStringLongTemplate overloads take all 1000 characters, unlike the fixed form, and replace
// the earlier "old text" instead of adding to it.
TEST(ParseFunctions, HeapStringCopiesAreWhole) {
    const std::string line = std::string(1000, 'y') + "\nnext";
    LStringLongTemplate<char> out("old text");
    EXPECT_EQ(LParseGetToEndOfLine(line.c_str(), out), 1000u);
    EXPECT_EQ(std::string(out.c_str()), std::string(1000, 'y'));
    EXPECT_EQ(out.GetLength(), 1000u);

    EXPECT_EQ(LParseGetToCharacter("a=b", '=', out), 1u);
    EXPECT_STREQ(out.c_str(), "a") << "the string is rewritten from its start";
    // The AndSkip form consumes "a=" (2) but copies only "a".
    EXPECT_EQ(LParseGetToCharacterAndSkip("a=b", '=', out), 2u);
    EXPECT_STREQ(out.c_str(), "a");

    // The writer overload adds after what the writer already holds, here "<". The inner braces end
    // the writer before target is read, so the final text is in place by then.
    LStringLongTemplate<char> target;
    {
        LStringLongTemplateWriter<char> writer(target);
        writer.Add("<");
        EXPECT_EQ(LParseGetToEndOfLine("body\r\n", writer), 4u);
        writer.Add(">");
    }
    EXPECT_STREQ(target.c_str(), "<body>");
}

// The return value counts the characters passed. "   " gives 3 because the terminator is not
// skipped, and 0xA0 is not white space, so nothing is skipped before it.
TEST(ParseFunctions, Skipping) {
    EXPECT_EQ(LParseSkipWhiteSpace(" \t\r\nx"), 4u);
    EXPECT_EQ(LParseSkipWhiteSpace("   "), 3u) << "stops at the terminator";
    EXPECT_EQ(LParseSkipWhiteSpace("\xA0x"), 0u);
    // Any mix of set members is skipped, so "--==" gives 4.
    EXPECT_EQ(LParseSkipCharacters("--==x", "-="), 4u);
    EXPECT_EQ(LParseSkipCharacters("--", "-"), 2u) << "stops at the terminator";
    EXPECT_EQ(LParseSkipCharacters("x", "-"), 0u);

    EXPECT_EQ(LParseSkipWhiteSpace(Units("  ab").data()), 2u);
    EXPECT_EQ(LParseSkipWhiteSpace(Units("  ").data()), 2u);
    EXPECT_EQ(LParseSkipToWhiteSpace(Units("ab cd").data()), 2u);
    EXPECT_EQ(LParseSkipToWhiteSpace(Units("abcd").data()), 4u);
    // Passes "ab" and then the whole " \t " run: 2 + 3 = 5.
    EXPECT_EQ(LParseSkipToWhiteSpaceAndSkip(Units("ab \t cd").data()), 5u);
}

TEST(ParseFunctions, SkipEndOfLine) {
    struct Case {
        const char* text;
        size_t consumed;
    };
    // A line end is one CR or LF, plus the other kind if it comes next. So "\r\n" and "\n\r" count
    // 2, "\r\r" and "\n\n" count 1, and text that does not start with a line end counts 0.
    const Case cases[] = {{"\r\nx", 2}, {"\n\rx", 2}, {"\r\rx", 1}, {"\n\nx", 1},
                          {"\r", 1},    {"\n", 1},    {"", 0},      {"x\n", 0}};
    for (const Case& c : cases) EXPECT_EQ(LParseSkipEndOfLine(c.text), c.consumed) << testing::PrintToString(c.text);
}

// --- The cursor ------------------------------------------------------------------

TEST(Parser, TestsOfTheCurrentCharacter) {
    // The parser reads through the given pointer and moves its own position. Tests of the current
    // character do not move it.
    LStringParserTemplate<char> parser("7\n");
    EXPECT_TRUE(parser.IsNumber());
    EXPECT_EQ(parser.GetCharacter(), '7');
    EXPECT_TRUE(parser.IsCharacter('7'));
    EXPECT_TRUE(parser.IsCharacter("0123456789"));
    parser.SkipCharacter();
    EXPECT_TRUE(parser.IsEndOfLine());
    parser.SkipEndOfLine();
    // After the last character, the current character is the terminator.
    EXPECT_TRUE(parser.IsEnd());
    EXPECT_EQ(parser.GetCharacter(), '\0');
    EXPECT_TRUE(parser.IsCharacter("xyz")) << "a set test is true at the end";
    parser.SkipCharacter();
    EXPECT_TRUE(parser.IsEnd()) << "never past the end";

    const char* other = "other";
    // SetString rebinds the parser, and the remaining string is then that very pointer, as the
    // pointer comparison shows.
    parser.SetString(other);
    EXPECT_EQ(parser.GetRemainingString(), other);
}

TEST(Parser, SkipNumberOfCharacters) {
    struct Case {
        size_t n;
        size_t moved;
    };
    // The count is reduced to its low 32 bits: 1 << 32 moves 0 and (1 << 32) + 2 moves 2. Counts
    // whose 32-bit form has the top bit set, 0xFFFFFFFF and 0x80000000, move nothing. Larger
    // positive counts stop at the terminator, so 9 moves 5.
    const Case cases[] = {
        {0, 0}, {3, 3}, {5, 5}, {9, 5}, {size_t{1} << 32, 0}, {(size_t{1} << 32) + 2, 2}, {0xFFFFFFFFu, 0},
        {0x80000000u, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const char* text = "hello";
        LStringParserTemplate<char> parser(text);
        parser.SkipNumberOfCharacters(c.n);
        // The distance from the start of text shows how far the position moved.
        EXPECT_EQ(parser.GetRemainingString() - text, static_cast<ptrdiff_t>(c.moved));
    }
}

TEST(Parser, SkippingToCharactersAndStrings) {
    struct Case {
        const char* name;
        void (*skip)(LStringParserTemplate<char>&);
        const char* text;
        const char* rest;
    };
    // SkipToCharacterAndSkip moves just past the first stop, or to the end when there is none. The
    // set form stops on any of its members.
    const Case cases[] = {
        {"past a character", [](LStringParserTemplate<char>& p) { p.SkipToCharacterAndSkip(':'); }, "a:b:c", "b:c"},
        {"character absent", [](LStringParserTemplate<char>& p) { p.SkipToCharacterAndSkip(':'); }, "abc", ""},
        {"past a set member", [](LStringParserTemplate<char>& p) { p.SkipToCharacterAndSkip(";,"); }, "ab,cd", "cd"},
        {"set absent", [](LStringParserTemplate<char>& p) { p.SkipToCharacterAndSkip(";,"); }, "abcd", ""},
        {"white space", [](LStringParserTemplate<char>& p) { p.SkipWhiteSpace(); }, " \t x", "x"},
        {"set members", [](LStringParserTemplate<char>& p) { p.SkipCharacters("ab"); }, "abbac", "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LStringParserTemplate<char> parser(c.text);
        c.skip(parser);
        EXPECT_STREQ(parser.GetRemainingString(), c.rest);
    }

    // SkipToStringAndSkip reports whether the whole string was found. On success the position is
    // just past it; on failure it is at the end.
    LStringParserTemplate<char> parser("HTTP/1.1 200 OK\r\n\r\nbody");
    EXPECT_TRUE(parser.SkipToStringAndSkip("\r\n\r\n"));
    EXPECT_STREQ(parser.GetRemainingString(), "body");
    EXPECT_FALSE(parser.SkipToStringAndSkip("missing"));
    EXPECT_TRUE(parser.IsEnd());
}

// One text is taken apart in steps. Each Get copies into dst and moves the parser: plain forms
// stop on the stop, and AndSkip forms step over it.
TEST(Parser, CopiesMoveThePosition) {
    LStringParserTemplate<char> parser("name=value;rest of it\r\nline two\nlast");
    FixedBuffer dst;
    parser.GetToCharacter('=', dst.get());
    EXPECT_EQ(dst.text(), "name");
    EXPECT_TRUE(parser.IsCharacter('=')) << "stops on the character";
    parser.SkipCharacter();
    parser.GetToCharacterAndSkip(';', dst.get());
    EXPECT_EQ(dst.text(), "value");
    // Copies "rest" and passes the single space, so the next copy starts at "of".
    parser.GetToWhiteSpaceAndSkip(dst.get());
    EXPECT_EQ(dst.text(), "rest");
    // The set "\r\n" stops at the CR, leaving the parser on the line end.
    parser.GetToCharacter("\r\n", dst.get());
    EXPECT_EQ(dst.text(), "of it");
    EXPECT_TRUE(parser.IsEndOfLine());
    parser.SkipEndOfLine();
    parser.GetToEndOfLine(dst.get());
    EXPECT_EQ(dst.text(), "line two");
    EXPECT_TRUE(parser.IsEndOfLine()) << "stops on the line end";
    parser.SkipEndOfLine();
    // No 'x' is left, so the copy takes "last" and ends at the terminator.
    parser.GetToCharacterAndSkip("x", dst.get());
    EXPECT_EQ(dst.text(), "last");
    EXPECT_TRUE(parser.IsEnd());
    // At the end, a copy writes an empty string and the parser stays put.
    parser.GetToCharacterAndSkip(',', dst.get());
    EXPECT_EQ(dst.text(), "");
    EXPECT_TRUE(parser.IsEnd());
}

// The same moves into a heap string; each copy replaces the previous content.
TEST(Parser, HeapStringCopies) {
    LStringParserTemplate<char> parser("alpha,beta\r\ngamma");
    LStringLongTemplate<char> out;
    parser.GetToCharacter(',', out);
    EXPECT_STREQ(out.c_str(), "alpha");
    EXPECT_TRUE(parser.IsCharacter(','));
    parser.SkipCharacter();
    parser.GetToEndOfLine(out);
    EXPECT_STREQ(out.c_str(), "beta");
    parser.SkipEndOfLine();
    // Stops at the first 'm' of "gamma", copies "ga" and steps over that one 'm' only.
    parser.GetToCharacterAndSkip('m', out);
    EXPECT_STREQ(out.c_str(), "ga");
    EXPECT_STREQ(parser.GetRemainingString(), "ma");
}

// Each call consumes one CR LF pair, so two pairs in a row give the empty third line. The last
// line ends at the terminator, which ends the loop.
TEST(Parser, LinesEndingInCarriageReturnAndLineFeed) {
    LStringParserTemplate<char> parser("first\r\nsecond\r\n\r\nfourth");
    std::vector<std::string> lines;
    while (!parser.IsEnd()) {
        FixedBuffer line;
        parser.GetToEndOfLineAndSkip(line.get());
        lines.push_back(line.text());
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "", "fourth"}));
}

// GetToEnd copies from the current position without moving it. The fixed form cuts at 259
// characters, while the heap form keeps all 300.
TEST(Parser, GetToEndLeavesThePositionAlone) {
    const std::string text = "ab" + std::string(300, 'z');
    LStringParserTemplate<char> parser(text.c_str());
    parser.SkipNumberOfCharacters(2);
    const char* before = parser.GetRemainingString();
    FixedBuffer dst;
    parser.GetToEnd(dst.get());
    EXPECT_EQ(dst.text(), std::string(259, 'z'));
    EXPECT_TRUE(dst.guardIntact());
    LStringLongTemplate<char> whole;
    parser.GetToEnd(whole);
    EXPECT_EQ(whole.GetLength(), 300u);
    EXPECT_EQ(parser.GetRemainingString(), before);
}

// GetNumberOfCharacters empties out, copies up to n units and moves past them. It stops at the
// terminator when fewer remain: 100 are asked for and 7 are left.
TEST(Utf16Parser, SkipsAndCopies) {
    const U16 text = Units("word  next  last");
    LStringParserTemplate<unsigned short> parser(text.data());
    // Passes "word" and both spaces after it.
    parser.SkipToWhiteSpaceAndSkip();
    EXPECT_EQ(Ascii(parser.GetRemainingString()), "next  last");

    LStringLongTemplate<unsigned short> out;
    parser.GetToEnd(out);
    EXPECT_EQ(Ascii(out.c_str()), "next  last");
    EXPECT_EQ(Ascii(parser.GetRemainingString()), "next  last") << "GetToEnd does not move";

    parser.GetNumberOfCharacters(3, out);
    EXPECT_EQ(Ascii(out.c_str()), "nex") << "out is emptied first";
    EXPECT_EQ(Ascii(parser.GetRemainingString()), "t  last");
    parser.GetNumberOfCharacters(100, out);
    EXPECT_EQ(Ascii(out.c_str()), "t  last");
    EXPECT_EQ(*parser.GetRemainingString(), 0);
    parser.SkipCharacter();
    EXPECT_EQ(*parser.GetRemainingString(), 0) << "never past the end";
    // At the end nothing is copied, and out is left empty.
    parser.GetNumberOfCharacters(2, out);
    EXPECT_EQ(out.GetLength(), 0u);
}

}  // namespace
