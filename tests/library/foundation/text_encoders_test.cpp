/*
 * Tests the Base64, URI and HTML encoders against fixed vectors and a plain reference, across the
 * output forms: heap strings, writers and appenders over them, a 260-char array cut at 259
 * characters, and a fixed-length writer. Base64 output is compared with ReferenceBase64 after
 * ExpectedBase64 applies the fill and CR LF rules, and its length is checked against
 * Base64EncodeGetRequiredLength. URI decoding is checked for consumed counts, stop characters and
 * a round trip of every nonzero byte.
 */
#include "library/foundation/text_encoders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using String = LStringLongTemplate<char>;
using Writer = LStringLongTemplateWriter<char>;
using Appender = LStringLongTemplateAppender<char>;
using FixedWriter = LFixedLengthStringWriterTemplate<char>;

// Builds a repeatable n-byte input; the cast to unsigned char wraps i * 37 + 11 modulo 256, giving
// a varied mix of byte values.
std::vector<unsigned char> Bytes(size_t n) {
    std::vector<unsigned char> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(i * 37 + 11);
    return bytes;
}

// A plain reference: the whole encoding on one line, with fill.
std::string ReferenceBase64(const std::vector<unsigned char>& bytes) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // bits collects input bits, and held counts how many at its bottom are not yet encoded. Bits
    // shifted out of the 32-bit value are lost harmlessly, because at most 13 are ever still
    // needed.
    uint32_t bits = 0;
    int held = 0;
    for (unsigned char byte : bytes) {
        bits = bits << 8 | byte;
        held += 8;
        while (held >= 6) {
            held -= 6;
            out += alphabet[bits >> held & 63];
        }
    }
    // The leftover 2 or 4 bits are shifted up so zeros fill the six-bit digit. For example, "f" (8
    // bits) gives one digit from its top 6 bits, then one from the last 2 bits shifted by 4, and
    // two '=' pad it to "Zg==".
    if (held > 0) out += alphabet[bits << (6 - held) & 63];
    while (out.size() % 4 != 0) out += '=';
    return out;
}

// What the encoder must write: a CR LF after every 76-character line of
// complete groups unless flag 2 (a final partial group never gets one), no
// '=' with flag 1.
std::string ExpectedBase64(const std::vector<unsigned char>& bytes, unsigned int flags) {
    // whole counts the characters that come from complete three-byte groups; a break is allowed
    // only at positions up to it.
    const size_t whole = bytes.size() / 3 * 4;
    std::string plain = ReferenceBase64(bytes);
    if ((flags & kBase64NoFill) != 0) {
        while (!plain.empty() && plain.back() == '=') plain.pop_back();
    }
    if ((flags & kBase64NoLineBreaks) != 0) return plain;
    std::string out;
    for (size_t i = 0; i < plain.size(); ++i) {
        out += plain[i];
        // 57 bytes give 76 characters, all whole, so the line ends in CR LF (78). 113 bytes give
        // 152 characters, but whole is 148, so the second line gets no break (154). 114 bytes give
        // 156, with two breaks.
        if ((i + 1) % 76 == 0 && i + 1 <= whole) out += "\r\n";
    }
    return out;
}

// Encodes through a writer whose scope ends before out is read, so the result is taken only once
// the writer is gone.
std::string EncodeToWriter(const std::vector<unsigned char>& bytes, unsigned int flags) {
    String out;
    {
        Writer writer(out);
        LBase64Encode(bytes.data(), bytes.size(), writer, flags);
    }
    return out.c_str();
}

struct RfcCase {
    const char* text;
    const char* encoded;
};

TEST(Base64Encode, MatchesTheStandardVectors) {
    const RfcCase cases[] = {
        {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"abc", "YWJj"},
        {"ab", "YWI="},     {"\xFF\xFE\xFD", "//79"},
    };
    // Each standard vector is checked against both the library encoder with flags 0 and the
    // reference, so the reference used by the larger tests is itself tied to known output.
    for (const RfcCase& c : cases) {
        SCOPED_TRACE(c.text);
        String out;
        LBase64Encode(c.text, strlen(c.text), out, 0);
        EXPECT_STREQ(out.c_str(), c.encoded);
        const std::vector<unsigned char> bytes(c.text, c.text + strlen(c.text));
        EXPECT_EQ(ReferenceBase64(bytes), c.encoded);
    }
}

TEST(Base64Encode, LengthsAroundGroupsAndLinesWithEveryFlag) {
    // The sizes sit on both sides of group boundaries (multiples of 3) and of the 57-byte,
    // 76-character line, and 1000 spans many lines. The writer and heap forms must agree with each
    // other and with ExpectedBase64.
    const size_t sizes[] = {0, 1, 2, 3, 4, 5, 56, 57, 58, 59, 113, 114, 115, 171, 200, 1000};
    const unsigned int flagSets[] = {0, kBase64NoFill, kBase64NoLineBreaks, kBase64NoFill | kBase64NoLineBreaks};
    for (size_t size : sizes) {
        for (unsigned int flags : flagSets) {
            SCOPED_TRACE(testing::Message() << size << " bytes, flags " << flags);
            const std::vector<unsigned char> bytes = Bytes(size);
            const std::string encoded = EncodeToWriter(bytes, flags);
            EXPECT_EQ(encoded, ExpectedBase64(bytes, flags));

            String heap;
            LBase64Encode(bytes.data(), bytes.size(), heap, flags);
            EXPECT_EQ(std::string(heap.c_str()), encoded);

            // The required length only has to bound the real output, not equal it.
            EXPECT_LE(encoded.size(), static_cast<size_t>(Base64EncodeGetRequiredLength(static_cast<int>(size), flags)));
        }
    }
}

struct ShapeCase {
    size_t size;
    unsigned int flags;
    size_t length;
    bool endsWithBreak;
};

TEST(Base64Encode, LineBreaksFollowEveryCompleteLine) {
    // The lengths follow ExpectedBase64. 58 bytes give 76 + CR LF + 4 = 82, ending in fill rather
    // than a break. With kBase64NoFill the same input gives 76 + 2 + 2 = 80.
    const ShapeCase cases[] = {
        {3, 0, 4, false},
        {56, 0, 76, false},
        {57, 0, 78, true},
        {58, 0, 82, false},
        {114, 0, 156, true},
        {57, kBase64NoLineBreaks, 76, false},
        {2, kBase64NoFill, 3, false},
        {1, kBase64NoFill, 2, false},
        {58, kBase64NoFill, 80, false},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes, flags " << c.flags);
        const std::string encoded = EncodeToWriter(Bytes(c.size), c.flags);
        EXPECT_EQ(encoded.size(), c.length);
        const bool endsWithBreak = encoded.size() >= 2 && encoded.substr(encoded.size() - 2) == "\r\n";
        EXPECT_EQ(endsWithBreak, c.endsWithBreak);
    }
    // The sizes step by 7 up to 399 and cross many line boundaries; with kBase64NoLineBreaks none
    // may contain CR or LF.
    for (size_t size = 0; size < 400; size += 7) {
        const std::string encoded = EncodeToWriter(Bytes(size), kBase64NoLineBreaks);
        EXPECT_EQ(encoded.find_first_of("\r\n"), std::string::npos) << size;
    }
}

struct RequiredCase {
    int size;
    unsigned int flags;
    int length;
};

TEST(Base64Encode, RequiredLengthIsAnUpperBound) {
    // These exact values are pinned. 1 to 3 bytes need 4 characters plus 2 for a CR LF, and 57
    // bytes need 76 + 2 + 2 = 80. Even 0 bytes reserve 2 while line breaks are on. A negative size
    // gives 0, and 0x7FFFFFFF is expected back unchanged.
    const RequiredCase cases[] = {
        {0, 0, 2}, {1, 0, 6}, {2, 0, 6}, {3, 0, 6}, {57, 0, 80}, {0, kBase64NoLineBreaks, 0}, {3, kBase64NoLineBreaks, 4},
        {-1, 0, 0}, {0x7FFFFFFF, 0, 0x7FFFFFFF},
    };
    for (const RequiredCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes, flags " << c.flags);
        EXPECT_EQ(Base64EncodeGetRequiredLength(c.size, c.flags), c.length);
    }
    for (int size = 0; size < 500; ++size) {
        // Flags 0 to 3 run each combination of the two low flag bits, and ASSERT stops at the
        // first failure instead of reporting up to 2000.
        for (unsigned int flags = 0; flags < 4; ++flags) {
            const std::string encoded = EncodeToWriter(Bytes(size), flags);
            ASSERT_LE(encoded.size(), static_cast<size_t>(Base64EncodeGetRequiredLength(size, flags)))
                << size << " bytes, flags " << flags;
        }
    }
}

TEST(Base64Encode, EmptyAndNullSourcesLeaveTheDestinationEmpty) {
    // A zero length clears a destination that held text.
    String zero("old");
    LBase64Encode("x", 0, zero, 0);
    EXPECT_STREQ(zero.c_str(), "");

    String null("old");
    // A null source is treated like an empty one, even with a nonzero length.
    LBase64Encode(nullptr, 10, null, 0);
    EXPECT_STREQ(null.c_str(), "");
    EXPECT_EQ(null.GetLength(), 0u);

    String fresh;
    LBase64Encode("x", 0, fresh, kBase64NoLineBreaks);
    // An empty result leaves a default string without a buffer, so get() stays null.
    EXPECT_EQ(fresh.get(), nullptr);

    char buffer[260] = "old";
    LBase64Encode(nullptr, 10, buffer, 0);
    EXPECT_STREQ(buffer, "");

    String written("kept");
    {
        Appender appender(written);
        // Through an appender, the empty result adds nothing and the earlier text stays.
        LBase64Encode(nullptr, 10, appender, 0);
    }
    EXPECT_STREQ(written.c_str(), "kept");
}

TEST(Base64Encode, CharBufferFormIsCutAt259) {
    const std::vector<unsigned char> bytes = Bytes(300);
    char buffer[300];
    memset(buffer, '#', sizeof buffer);
    // The 300 bytes encode to far more than 259 characters, so the char-array form stops at 259
    // with the terminator at index 259, and index 260 keeps its '#' fill.
    LBase64Encode(bytes.data(), bytes.size(), buffer, 0);
    EXPECT_EQ(std::string(buffer), ExpectedBase64(bytes, 0).substr(0, 259));
    EXPECT_EQ(buffer[260], '#');

    char small[260];
    // kBase64NoFill drops the '=' that "ab" would otherwise end with.
    LBase64Encode("ab", 2, small, kBase64NoFill);
    EXPECT_STREQ(small, "YWI");
}

TEST(Base64Encode, AppenderWritesAfterTheText) {
    String s("data:");
    {
        Appender appender(s);
        LBase64Encode("foo", 3, appender, 0);
    }
    EXPECT_STREQ(s.c_str(), "data:Zm9v");
}

struct URIEncodeCase {
    const char* text;
    const char* encoded;
};

TEST(URIEncode, KeepsUnreservedAndEscapesEveryOtherByte) {
    // Letters, digits and !-._~ pass through. Space, *'(), reserved characters, '%' and bytes such
    // as 0x80 and 0xFF are escaped with uppercase hex.
    const URIEncodeCase cases[] = {
        {"", ""},
        {"abcXYZ0189", "abcXYZ0189"},
        {"!-._~", "!-._~"},
        {"*'() ", "%2A%27%28%29%20"},
        {"caf\xC3\xA9", "caf%C3%A9"},
        {"a/b?c=d&e+f", "a%2Fb%3Fc%3Dd%26e%2Bf"},
        {"\x01\x7F\x80\xFF", "%01%7F%80%FF"},
        {"%", "%25"},
    };
    for (const URIEncodeCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The heap form starts from "old", so the check also shows that the old text is replaced.
        String heap("old");
        LURIEncode(heap, c.text);
        EXPECT_STREQ(heap.c_str(), c.encoded);

        char buffer[260];
        LURIEncode(buffer, c.text);
        EXPECT_STREQ(buffer, c.encoded);

        String viaWriter;
        {
            Writer writer(viaWriter);
            LURIEncodeToWriter(writer, c.text);
        }
        EXPECT_STREQ(viaWriter.c_str(), c.encoded);
    }
}

TEST(URIEncode, SingleCharacterAndCutForms) {
    String s;
    {
        Writer writer(s);
        // The single-character form either escapes one byte or writes it as is, appending to the
        // same writer on each call.
        LURIEncodeToWriterDirect(writer, ' ');
        LURIEncodeToWriterDirect(writer, 'a');
        LURIEncodeToWriterDirect(writer, '\xE9');
    }
    EXPECT_STREQ(s.c_str(), "%20a%E9");

    // 100 spaces need 300 characters: the cut lands inside an escape.
    const std::string spaces(100, ' ');
    char buffer[300];
    memset(buffer, '#', sizeof buffer);
    LURIEncode(buffer, spaces.c_str());
    std::string expected;
    for (int i = 0; i < 100; ++i) expected += "%20";
    // 259 = 86 × 3 + 1, so the cut copy ends with the lone '%' of the 87th escape.
    EXPECT_EQ(std::string(buffer), expected.substr(0, 259));
    EXPECT_EQ(buffer[260], '#');

    String heap;
    LURIEncode(heap, spaces.c_str());
    // The heap form has no such limit and holds all 300 characters.
    EXPECT_EQ(std::string(heap.c_str()), expected);
}

struct URIDecodeCase {
    const char* src;
    std::string decoded;
    size_t consumed;
};

TEST(URIDecode, DecodesEscapesPlusAndInvalidDigits) {
    // consumed counts every input character read, including a trailing incomplete escape ("%4",
    // "%") that writes nothing. '+' decodes to a space.
    const URIDecodeCase cases[] = {
        {"", "", 0},
        {"plain", "plain", 5},
        {"a+b%41", "a bA", 6},
        {"%4", "", 2},
        {"%", "", 1},
        {"x%", "x", 2},
        {"x%4", "x", 3},
        {"%G1", "\x01", 3},
        {"%1G", "\x10", 3},
        {"%00", "", 3},
        {"%zz", "", 3},
        {"%e9%C3%a9", "\xE9\xC3\xA9", 9},
        {"%4A%", "J", 4},
        {"100%25+sure", "100% sure", 11},
        {"a=b&c", "a=b&c", 5},
    };
    // A non-hex digit counts as 0, so "%G1" gives 0x01 and "%1G" gives 0x10. An escape of value 0
    // shows as empty text through c_str.
    for (const URIDecodeCase& c : cases) {
        SCOPED_TRACE(c.src);
        String out;
        size_t consumed = 0;
        {
            Writer writer(out);
            consumed = LURIDecodeToWriter(writer, c.src);
        }
        EXPECT_EQ(std::string(out.c_str()), c.decoded);
        EXPECT_EQ(consumed, c.consumed);

        char buffer[260];
        LURIDecode(buffer, c.src);
        EXPECT_EQ(std::string(buffer), c.decoded);
    }
}

struct StopCase {
    const char* src;
    const char* stopSet;
    std::string decoded;
    size_t consumed;
};

TEST(URIDecode, StoppingFormsStopOnlyOnUnescapedCharacters) {
    // Decoding stops before the first stop character that appears unescaped, and does not consume
    // it. In "x%3Dy=z" the escaped '=' is decoded and consumed, then the bare '=' ends the scan at
    // 5. A leading stop character gives 0.
    const StopCase cases[] = {
        {"x%3Dy=z", "=&", "x=y", 5},
        {"name&rest", "=&", "name", 4},
        {"%26&", "&", "&", 3},
        {"=first", "=", "", 0},
        {"no+stop", "=&", "no stop", 7},
        {"a%", "=", "a", 2},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.src);
        String bySet;
        size_t consumed = 0;
        {
            Writer writer(bySet);
            consumed = LURIDecodeToWriterDirect(writer, c.src, c.stopSet);
        }
        EXPECT_EQ(std::string(bySet.c_str()), c.decoded);
        EXPECT_EQ(consumed, c.consumed);

        // The single-char overload is compared only when the set holds one character, and it must
        // match the set form.
        if (strlen(c.stopSet) == 1) {
            String byChar;
            {
                Writer writer(byChar);
                consumed = LURIDecodeToWriterDirect(writer, c.src, c.stopSet[0]);
            }
            EXPECT_EQ(std::string(byChar.c_str()), c.decoded);
            EXPECT_EQ(consumed, c.consumed);
        }
    }
    String out;
    Writer writer(out);
    // The single-char overload is checked once more on the escaped-stop case. Only the return
    // value matters here, so out is never read.
    EXPECT_EQ(LURIDecodeToWriterDirect(writer, "x%3Dy=z", '='), 5u);
}

TEST(URIDecode, EveryByteSurvivesARoundTrip) {
    std::string all;
    // Byte 0 is left out because the text is passed as a C string, which a 0 byte would end.
    for (int byte = 1; byte < 256; ++byte) all += static_cast<char>(byte);
    String encoded;
    LURIEncode(encoded, all.c_str());
    String decoded;
    {
        Writer writer(decoded);
        // With no stop argument, the whole encoded string is consumed.
        EXPECT_EQ(LURIDecodeToWriterDirect(writer, encoded.c_str()), encoded.GetLength());
    }
    EXPECT_EQ(std::string(decoded.c_str()), all);
}

TEST(URIDecode, CharBufferFormIsCutAt259) {
    const std::string text(300, 'q');
    char buffer[300];
    memset(buffer, '#', sizeof buffer);
    // Plain letters decode to themselves, so the 300-character input shows the same 259-character
    // cut and an untouched index 260.
    LURIDecode(buffer, text.c_str());
    EXPECT_EQ(std::string(buffer), text.substr(0, 259));
    EXPECT_EQ(buffer[260], '#');
}

struct HTMLCase {
    const char* text;
    const char* escaped;
};

TEST(HTMLEncode, EscapesTheFourSpecialCharactersOnly) {
    // &, <, > and " become entities while ' is left alone. Existing entities are escaped again
    // ("&amp;" becomes "&amp;amp;"), and UTF-8 bytes pass through.
    const HTMLCase cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e'f"},
        {"&&", "&amp;&amp;"},
        {"&amp;", "&amp;amp;"},
        {"caf\xC3\xA9 <b>", "caf\xC3\xA9 &lt;b&gt;"},
    };
    for (const HTMLCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The appender keeps the "<attr>" prefix, so only the escaped text follows it.
        String out("<attr>");
        {
            Appender appender(out);
            LHTMLEncodeToWriterSimple(appender, c.text);
        }
        EXPECT_EQ(std::string(out.c_str()), std::string("<attr>") + c.escaped);
    }
    char small[8];
    {
        // The 8-byte buffer holds "ab&amp;" (7 characters) plus the terminator exactly, and no
        // part of the escape for '<' appears.
        FixedWriter writer(small, sizeof small);
        LHTMLEncodeToWriterSimple(writer, "ab&<");
    }
    EXPECT_STREQ(small, "ab&amp;");
}

}  // namespace
