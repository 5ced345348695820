// What every text field does without a window: the 259-byte cut of getText
// over characters of every UTF-8 length, the integer value of a text, and
// where drawStatic puts a text, and where the centring cell puts its line.
#include <algorithm>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "mac/controls/inputs/cocoa_text_input_impl_cell.h"
#include "mac/controls/text_copy.h"
#include "mac/controls/text_field_additions.h"

namespace {

TEST(TextFieldGetText, TheCutAt259BytesEndsOnAWholeCharacter) {
    struct Case {
        const char* character;  // repeated after a run of 'a's
        size_t lead;            // how many 'a's come first
        size_t want;            // bytes handed out
    };
    const Case cases[] = {
        {"a", 300, 259},
        {"\xC3\xA9", 258, 258},                 // é would take bytes 259 and 260
        {"\xC3\xA9", 257, 259},                 // é ends exactly on byte 259
        {"\xE2\x82\xAC", 257, 257},             // € would need 258 to 260
        {"\xE2\x82\xAC", 256, 259},             // € ends on byte 259
        {"\xF0\x9F\x8E\xB5", 256, 256},         // a four-byte note cut after one byte
        {"\xF0\x9F\x8E\xB5", 255, 259},         // ends on byte 259
        {"\xF0\x9F\x8E\xB5", 254, 258},         // the next one would need 259 to 262
    };
    for (const Case& c : cases) {
        std::string text(c.lead, 'a');
        while (text.size() < 300) text += c.character;
        char out[LTextFieldAdditions::kTextBufferLength];
        LControlTextCopy(text, out, sizeof out);
        EXPECT_EQ(std::strlen(out), c.want) << c.character << " after " << c.lead;
        EXPECT_EQ(std::string(out), text.substr(0, c.want));
    }
}

TEST(TextFieldGetInt, ReadsLeadingSpaceASignAndDigits) {
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"", 0},          {"42", 42},    {"  -7", -7},    {"+8", 8},
        {"12abc", 12},    {"abc", 0},    {"3.9", 3},      {"- 5", 0},
        {"99999999999", 2147483647},     {"-99999999999", -2147483647 - 1},
    };
    for (const Case& c : cases) EXPECT_EQ(LTextIntValue(c.text), c.value) << c.text;
}

TEST(TextFieldDrawStatic, OneLineTextsAreCentredVerticallyUpTo21PointsHigh) {
    struct Case {
        const char* name;
        LNativeRect title;
        LNativeSize text;
        LTextAlignment alignment;
        bool oneLine;
        double x;
        double y;
    };
    const Case cases[] = {
        {"left", LMakeRect(2, 0, 100, 17), {40, 15}, LTextAlignment::kLeft, true, 2, 1},
        {"centre", LMakeRect(2, 0, 100, 17), {40, 15}, LTextAlignment::kCenter, true, 32, 1},
        {"right", LMakeRect(2, 0, 100, 17), {40, 15}, LTextAlignment::kRight, true, 62, 1},
        {"21 high", LMakeRect(2, 0, 100, 21), {40, 15}, LTextAlignment::kLeft, true, 2, 3},
        {"exactly as wide", LMakeRect(2, 0, 40, 17), {40, 15}, LTextAlignment::kRight, true, 2, 1},
        {"22 high: wrapped", LMakeRect(2, 0, 100, 22), {40, 15}, LTextAlignment::kLeft, false, 0, 0},
        {"wider: wrapped", LMakeRect(2, 0, 30, 17), {40, 15}, LTextAlignment::kCenter, false, 0, 0},
    };
    for (const Case& c : cases) {
        const LStaticTextPlacement place = LStaticTextPlace(c.title, c.text, c.alignment);
        EXPECT_EQ(place.oneLine, c.oneLine) << c.name;
        if (!c.oneLine) continue;
        EXPECT_DOUBLE_EQ(place.x, c.x) << c.name;
        EXPECT_DOUBLE_EQ(place.y, c.y) << c.name;
    }
}

TEST(TextInputImplCell, CentresOneLineOfTextFivePointsInFromEitherSide) {
    struct Case {
        LNativeRect bounds;
        double textHeight;
        LNativeRect want;
    };
    const Case cases[] = {
        // (22 - 16) / 2 + 0.5 = 3.5: 3 down.
        {LMakeRect(0, 0, 100, 22), 15, LMakeRect(7, 3, 86, 16)},
        // (21 - 16) / 2 + 0.5 = 3: 3 down.
        {LMakeRect(0, 0, 100, 21), 15, LMakeRect(7, 3, 86, 16)},
        {LMakeRect(10, 20, 100, 40), 15, LMakeRect(17, 32, 86, 16)},
        // Text taller than the cell rises above it.
        {LMakeRect(0, 0, 12, 10), 15, LMakeRect(7, -2, 0, 16)},
    };
    for (const Case& c : cases) {
        const LNativeRect platform = LMakeRect(c.bounds.origin.x + 2, c.bounds.origin.y,
                                               std::max(0.0, c.bounds.size.width - 4), c.bounds.size.height);
        const LNativeRect got = LCenteredTitleRect(c.bounds, platform, c.textHeight);
        EXPECT_DOUBLE_EQ(got.origin.x, c.want.origin.x);
        EXPECT_DOUBLE_EQ(got.origin.y, c.want.origin.y);
        EXPECT_DOUBLE_EQ(got.size.width, c.want.size.width);
        EXPECT_DOUBLE_EQ(got.size.height, c.want.size.height);
    }
}

}  // namespace
