/*
 * Tests the character-level XML reader `LXMLLoaderTemplate<char>` and the helpers built on it:
 * `XMLAmpChar`, `XMLLoadTag` and `XMLLoadAttribute`. Each test wraps a C string in a loader that
 * writes into a 260-byte error buffer, then drives it through one helper. `Rest` then drains
 * whatever input is left, which shows how much the helper consumed. Table-driven cases use
 * `SCOPED_TRACE`, so a failure names its input text. Other tests cover the first-error-wins rule,
 * message truncation, stop queries and the nesting limit.
 */
#include "library/system/xml/xml_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "library/system/text_encodings.h"

namespace {

// Errors are checked with `find` rather than equality, because the loader puts a "Ln L, Col C: "
// position in front of each message.
const char kSemicolonError[] =
    "Strings starting with an ampersand (&) must end with a semicolon (;). Either replace the '&' with '&amp;' or "
    "add a ';' at the end of the control string.";

// The loop ends at the first 0 from `GetChar`, which is how the loader signals end of input; the
// first test checks that further reads keep returning 0.
std::string Rest(LXMLLoaderTemplate<char>& loader) {
    std::string rest;
    for (char c = loader.GetChar(); c != 0; c = loader.GetChar()) rest += c;
    return rest;
}

TEST(XMLLoader, LineEndsCountOnceAndReadAsLineFeed) {
    struct Case {
        const char* text;
        const char* read;
        int line;
        int column;
    };
    const Case cases[] = {
        {"ab", "ab", 1, 3},
        {"a\r\nb", "a\nb", 2, 2},
        {"a\n\rb", "a\nb", 2, 2},
        {"a\rb", "a\nb", 2, 2},
        {"a\nb", "a\nb", 2, 2},
        {"a\r\rb", "a\n\nb", 3, 2},
        {"a\n\nb", "a\n\nb", 3, 2},
        {"a\r\n\r\nb", "a\n\nb", 3, 2},
        {"\xc3\xa9", "\xc3\xa9", 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char error[260];
        LXMLLoaderTemplate<char> loader(c.text, error);
        EXPECT_EQ(Rest(loader), c.read);
        EXPECT_EQ(loader.GetLine(), c.line);
        EXPECT_EQ(loader.GetColumn(), c.column);
        // A read past the end must not move the position, so the column check is repeated after
        // it.
        EXPECT_EQ(loader.GetChar(), 0) << "stays at the end";
        EXPECT_EQ(loader.GetColumn(), c.column);
    }
}

// The buffer is first filled with junk to show that the constructor clears it.
TEST(XMLLoader, FirstErrorIsKeptWithItsPosition) {
    char error[260] = "left over";
    LXMLLoaderTemplate<char> loader("ab\ncd", error);
    EXPECT_STREQ(error, "") << "a new loader empties the buffer";
    loader.GetChar();
    loader.GetChar();
    loader.GetChar();
    loader.GetChar();
    loader.SetError("first");
    loader.GetChar();
    loader.SetError("second");
    EXPECT_STREQ(error, "Ln 2, Col 2: first");
}

TEST(XMLLoader, LongErrorMessagesAreCutToTheBuffer) {
    char error[260];
    LXMLLoaderTemplate<char> loader("", error);
    const std::string name(500, 'n');
    loader.SetErrorF("Tag <%s> does not have a closing '>'", name.c_str());
    // 259 is the 260-byte buffer minus its terminating NUL; the position prefix still comes
    // through intact.
    EXPECT_EQ(std::string(error).size(), 259u);
    EXPECT_EQ(std::string(error).substr(0, 18), "Ln 1, Col 1: Tag <");
}

TEST(XMLLoader, EntitiesDecode) {
    struct Case {
        const char* text;  // after the '&'
        const char* decoded;
        const char* rest;
        bool error;
    };
    // 23 name characters and a ';' decode as an unknown name, giving '&'. With 24 characters, the
    // 24th is consumed and an error is raised, which leaves ";z".
    const std::string name23 = std::string(23, 'e') + ";z";
    const std::string name24 = std::string(24, 'e') + ";z";
    const Case cases[] = {
        {"amp;z", "&", "z", false},
        {"gt;z", ">", "z", false},
        {"lt;z", "<", "z", false},
        {"quot;z", "\"", "z", false},
        {"apos;z", "'", "z", false},
        {"#65;z", "A", "z", false},
        {"#x41;z", "A", "z", false},
        {"#xz4g1;z", "A", "z", false},                     // non-digits passed over
        {"#X41;z", "", "z", false},                         // only a lower-case x means hexadecimal
        {"#xE9;", "\xc3\xa9", "", false},
        {"#128512;", "\xef\x98\x80", "", false},           // U+1F600 keeps its low 16 bits: U+F600
        {"#0;z", "", "z", false},
        {"nbsp;z", "&", "z", false},
        {";z", "&", "z", false},
        {"AMP;z", "&", "z", false},                         // unknown name: a single ampersand
        {" z", "", "z", true},                              // the space is consumed
        {"amp\tz", "", "z", true},
        {"amp\r\nz", "", "z", true},
        {"amp", "", "", true},
        {name23.c_str(), "&", "z", false},
        {name24.c_str(), "", ";z", true},                   // the 24th character is consumed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char error[260];
        LXMLLoaderTemplate<char> loader(c.text, error);
        // Four bytes are enough because a numeric reference keeps only 16 bits. That gives at most
        // three UTF-8 bytes plus the NUL.
        char decoded[4];
        const size_t n = XMLAmpChar(loader, decoded);
        EXPECT_STREQ(decoded, c.decoded);
        EXPECT_EQ(n, strlen(c.decoded));
        EXPECT_EQ(Rest(loader), c.rest);
        if (c.error) {
            EXPECT_NE(std::string(error).find(kSemicolonError), std::string::npos) << error;
        } else {
            EXPECT_STREQ(error, "");
        }
    }
}

// A reference to a lone surrogate is one UTF-16 unit like any other: it
// decodes to what the text conversion makes of that unit alone.
TEST(XMLLoader, ASurrogateReferenceDecodesAsItsSingleUnit) {
    // The expected bytes come from the same UTF-16 conversion the library uses, so this test does
    // not depend on how that conversion handles a lone surrogate.
    const unsigned short unit[2] = {0xD800, 0};
    char expected[4];
    LCopyFromUnicode(expected, unit, sizeof expected);
    char error[260];
    LXMLLoaderTemplate<char> loader("#xD800;z", error);
    char decoded[4];
    EXPECT_EQ(XMLAmpChar(loader, decoded), strlen(expected));
    EXPECT_STREQ(decoded, expected);
    EXPECT_EQ(Rest(loader), "z");
    EXPECT_STREQ(error, "");
}

TEST(XMLLoader, TagNames) {
    struct Case {
        std::string text;  // after the '<'
        std::string name;
        char end;
        std::string rest;
    };
    // The returned character is the one that ended the name. For "!--", "!DOCTYPE" and "![CDATA["
    // the reader stops right after the prefix and returns its last character. Quotes are stripped
    // and entities decoded inside names. The 300-character name is cut to 259, but reading still
    // continues up to the '>'.
    const Case cases[] = {
        {"a>x", "a", '>', "x"},
        {"a b", "a", ' ', "b"},
        {"a/>", "a", '/', ">"},
        {"a=1", "a", '=', "1"},
        {"a\tb", "a", '\t', "b"},
        {"a\r\nb", "a", '\n', "b"},
        {"a<b>", "a<b", '>', ""},
        {"", "", 0, ""},
        {"abc", "abc", 0, ""},
        {"!--x", "!--", '-', "x"},
        {"!-- x", "!--", '-', " x"},
        {"!DOCTYPE html", "!DOCTYPE", 'E', " html"},
        {"![CDATA[x", "![CDATA[", '[', "x"},
        {"!DOCTYPEhtml>", "!DOCTYPE", 'E', "html>"},
        {"!-x>", "!-x", '>', ""},
        {"\"a b\">", "a b", '>', ""},
        {"'say \"hi\"'>", "say \"hi\"", '>', ""},
        {"\"a>b\"c>", "a>bc", '>', ""},
        {"a&amp;b>", "a&b", '>', ""},
        {"a&#x41;>", "aA", '>', ""},
        {std::string(300, 'x') + ">y", std::string(259, 'x'), '>', "y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char error[260];
        LXMLLoaderTemplate<char> loader(c.text.c_str(), error);
        char name[260];
        EXPECT_EQ(XMLLoadTag(loader, name), c.end);
        EXPECT_EQ(std::string(name), c.name);
        EXPECT_EQ(Rest(loader), c.rest);
    }
}

TEST(XMLLoader, AttributeValues) {
    struct Case {
        std::string text;  // after the '='
        std::string value;
        char end;
        std::string rest;
    };
    // Only one space before the opening quote is skipped. A closing quote does not end the value:
    // reading goes on to a space, '/', '=' or '>'. That is why "1"?> yields "1?".
    const Case cases[] = {
        {"\"1\" b", "1", ' ', "b"},
        {" \"1\">", "1", '>', ""},
        {"  \"1\">", "", ' ', "\"1\">"},                // only one space is passed over
        {"x/y>", "x", '/', "y>"},
        {"x=y", "x", '=', "y"},
        {"'a>b c'>", "a>b c", '>', ""},
        {"\"it's\"/", "it's", '/', ""},
        {"'say \"hi\"'>", "say \"hi\"", '>', ""},
        {"\"a&lt;b&#65;\">", "a<bA", '>', ""},
        {"\"a& b\">", "ab", '>', ""},                   // the broken entity adds nothing
        {"\"\xc3\xa9\xe2\x82\xac\">", "\xc3\xa9\xe2\x82\xac", '>', ""},
        {"\"a\nb\">", "a\nb", '>', ""},
        {"\"1\"", "1", 0, ""},
        {"\"open", "open", 0, ""},
        {"\"1\"?>", "1?", '>', ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char error[260];
        LXMLLoaderTemplate<char> loader(c.text.c_str(), error);
        LStringLongTemplate<char> value;
        EXPECT_EQ(XMLLoadAttribute(loader, value), c.end);
        EXPECT_EQ(std::string(value.c_str()), c.value);
        EXPECT_EQ(Rest(loader), c.rest);
    }
}

// Returns a fixed answer and counts how many times it was asked, so the test can prove that the
// loader forwarded the query.
class CountingStops : public LProcessInterfaceVoid {
public:
    explicit CountingStops(bool answer) : answer(answer) {}
    bool IsToStop() override {
        ++asked;
        return answer;
    }
    int asked = 0;

private:
    bool answer;
};

TEST(XMLLoader, StopQuestionGoesToTheInterfaceWhenThereIsOne) {
    char error[260];
    LXMLLoaderTemplate<char> without("", error);
    // With no interface supplied, the loader never asks to stop.
    EXPECT_FALSE(without.IsToStop());
    CountingStops stops(true);
    LXMLLoaderTemplate<char> with("", error, stops);
    EXPECT_TRUE(with.IsToStop());
    EXPECT_EQ(stops.asked, 1);
}

TEST(XMLLoader, NestingIsRefusedAtTheLimit) {
    char error[260];
    LXMLLoaderTemplate<char> loader("", error);
    // `ASSERT_TRUE` stops at the first refused level, so the checks below always start from
    // exactly `kMaxDepth` open elements. The next call must fail, set the aborted flag and report
    // the limit at the current position.
    for (int k = 0; k < LXMLLoaderTemplate<char>::kMaxDepth; ++k) ASSERT_TRUE(loader.EnterElement());
    EXPECT_FALSE(loader.IsAborted());
    EXPECT_FALSE(loader.EnterElement());
    EXPECT_TRUE(loader.IsAborted());
    EXPECT_STREQ(error, "Ln 1, Col 1: Elements are nested more than 256 levels deep.");
}

}  // namespace
