// Heights and widths of text as the native controls show it, measured by
// Pango in the label font.
#include "mac/controls/statics/text_measure.h"

#include <gtest/gtest.h>

#include "platform/paint/font.h"

namespace {

using zephon::paint::Font;

// Each line is the font size, with a third of it, cut to whole points, above every line and below
// the last: 13 / 3 gives 4 and 11.5 / 3 gives 3. The sum is rounded up, so 17.5 gives 18. In these
// cases scale 2 doubles the pixels, and zero lines give 0, not a lone third.
TEST(TextMeasure, LinesAreTheFontSizeWithAThirdOfItAboveEachAndBelowTheLast) {
    const struct {
        int lines;
        double points;
        double scale;
        int pixels;
    } cases[] = {
        {1, 13, 1, 21},  // 13 + 2 x 4
        {2, 13, 1, 38},  // 2 x 13 + 3 x 4
        {2, 13, 2, 76},
        {1, 13, 2, 42},
        {3, 10, 1, 42},   // 30 + 4 x 3
        {1, 11.5, 1, 18}, // 11.5 + 2 x 3 = 17.5, ceiling
        {0, 13, 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LWrappedTextHeightPixels(c.lines, c.points, c.scale), c.pixels)
            << c.lines << " lines of " << c.points << " points at scale " << c.scale;
    }
}

// Real measurement agrees with the formula: one line of 13-point text is 21 pixels, and an
// explicit newline makes two lines of 38.
TEST(TextMeasure, ThirteenPointTextMeasuresOneAndTwoLinesAtEachScale) {
    const Font font = Font::System(13, false);
    EXPECT_EQ(LMeasureTextHeightPixels(font, "Sound", 200, 1), 21);
    EXPECT_EQ(LMeasureTextHeightPixels(font, "Sound\nEffects", 200, 1), 38);
    EXPECT_EQ(LMeasureTextHeightPixels(font, "Sound\nEffects", 200, 2), 76);
}

// An empty or null text has no lines and no height. The test first measures the sentence's
// one-line width. One pixel more keeps it on one line, while 60% of that width wraps it once,
// giving the two-line height of 38.
TEST(TextMeasure, AnEmptyTextIsNoLineAndAWrapAddsOne) {
    const Font font = Font::System(13, false);
    EXPECT_EQ(LCountWrappedLines(font, "", 200), 0);
    EXPECT_EQ(LCountWrappedLines(font, nullptr, 200), 0);
    EXPECT_EQ(LMeasureTextHeightPixels(font, "", 200, 1), 0);
    const char* text = "Bass boost and the spatial effect";
    const int width = LMeasureTextWidthPixels(font, text, 1);
    ASSERT_GT(width, 0);
    EXPECT_EQ(LCountWrappedLines(font, text, width + 1), 1);
    const int narrow = LCountWrappedLines(font, text, width * 0.6);
    EXPECT_EQ(narrow, 2) << "one wrap";
    EXPECT_EQ(LMeasureTextHeightPixels(font, text, width * 0.6, 1), 38);
}

// Doubling the scale doubles the width to within 2 pixels of rounding. The bold font may measure
// up to a pixel narrower than the regular one.
TEST(TextMeasure, WidthsGrowWithTheTextAndTheScale) {
    const Font font = Font::System(13, false);
    EXPECT_EQ(LMeasureTextWidthPixels(font, "", 1), 0);
    const int one = LMeasureTextWidthPixels(font, "Volume", 1);
    EXPECT_GT(one, 0);
    EXPECT_GT(LMeasureTextWidthPixels(font, "Volume level", 1), one);
    EXPECT_NEAR(LMeasureTextWidthPixels(font, "Volume", 2), 2 * one, 2);
    EXPECT_GT(LMeasureTextWidthPixels(Font::System(13, true), "Volume level", 1),
              LMeasureTextWidthPixels(font, "Volume level", 1) - 1);
}

}  // namespace
