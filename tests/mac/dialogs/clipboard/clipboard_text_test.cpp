// The traditional text flavour is ISO-8859-1 (X11's STRING): converted, not
// relabelled.
#include <gtest/gtest.h>

#include <string>

#include "mac/dialogs/clipboard/clipboard.h"
#include "mac/dialogs/clipboard/mac_paste_board.h"

namespace {

// Any code point above U+00FF becomes a single '?', even a four-byte one outside the BMP, so "a",
// the note and "b" give three bytes.
TEST(ClipboardLatin1, ConvertsBothWaysAndMarksWhatItCannotHold) {
    const struct {
        const char* utf8;
        std::string latin1;
    } cases[] = {
        {"abc", "abc"},
        {"", ""},
        {"caf\xC3\xA9", "caf\xE9"},               // é is one byte
        {"\xC3\xBF", "\xFF"},                       // ÿ, the last of the set
        {"\xE2\x82\xAC" "5", "?5"},                 // € is beyond it
        {"a\xF0\x9F\x8E\xB5" "b", "a?b"},           // one character outside the BMP: one mark
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        LStringLongTemplate<char> latin1;
        LClipboardLatin1FromUTF8(latin1, c.utf8);
        EXPECT_EQ(std::string(latin1.c_str(), latin1.GetLength()), c.latin1);
        // Cases with a '?' have lost their character and cannot round-trip, so only the lossless
        // ones are converted back and compared with the UTF-8 input.
        if (c.latin1.find('?') != std::string::npos) continue;
        LStringLongTemplate<char> back;
        LClipboardUTF8FromLatin1(back, reinterpret_cast<const unsigned char*>(c.latin1.data()), c.latin1.size());
        EXPECT_STREQ(back.c_str(), c.utf8);
    }
}

// UTF-8 plain text conforms by its MIME name, with the charset written in lower or upper case, and
// by the X11 UTF8_STRING atom; Latin-1 STRING, UTF-16 text and an empty target do not conform.
TEST(FlavourConformance, UTF8TextGoesByBothNamesAndOtherTypesOnlyByTheirOwn) {
    EXPECT_TRUE(LFlavourConformsTo("text/plain;charset=utf-8", kLFlavourUTF8PlainText));
    EXPECT_TRUE(LFlavourConformsTo("UTF8_STRING", kLFlavourUTF8PlainTextMime));
    EXPECT_TRUE(LFlavourConformsTo("text/plain;charset=UTF-8", kLFlavourUTF8PlainText));
    EXPECT_FALSE(LFlavourConformsTo("STRING", kLFlavourUTF8PlainText)) << "Latin-1 is no UTF-8";
    EXPECT_FALSE(LFlavourConformsTo("text/plain;charset=utf-16", kLFlavourUTF8PlainText));
    EXPECT_FALSE(LFlavourConformsTo("STRING", ""));
}

}  // namespace
