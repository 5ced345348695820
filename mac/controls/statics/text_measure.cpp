/*
 * Measures text by laying it out in a TextLayout in the given font. Widths are taken from one
 * clipped, unwrapped line. Heights come from counting word-wrapped lines at a width and converting
 * that count with a fixed line formula. LMeasureTextHeightPixels simply chains LCountWrappedLines
 * into LWrappedTextHeightPixels.
 */
#include "mac/controls/statics/text_measure.h"

#include <cmath>

#include "platform/paint/text_layout.h"

int LWrappedTextHeightPixels(int lines, double pointSize, double scale) {
    if (lines <= 0) return 0;
    const double spacing = std::floor(pointSize / 3);
    // Example: 2 lines at 13 points give a spacing of 4 and 2 x 13 + 3 x 4 = 38 points, which is
    // 76 pixels at scale 2.
    const double points = lines * pointSize + (lines + 1) * spacing;
    return int(std::ceil(points * scale));
}

namespace {

// The text in the font, broken as given, for measuring.
void TextMeasureLayout(zephon::paint::TextLayout& layout, const zephon::paint::Font& font, const char* text,
                       zephon::paint::LineBreak lineBreak) {
    zephon::paint::TextStyle style;
    style.font = font;
    layout.SetStyle(style);
    layout.SetText(text);
    layout.SetLineBreak(lineBreak);
}

}  // namespace

int LCountWrappedLines(const zephon::paint::Font& font, const char* text, double widthPoints) {
    if (text == nullptr || text[0] == 0) return 0;
    zephon::paint::TextLayout layout;
    TextMeasureLayout(layout, font, text, zephon::paint::LineBreak::WordWrap);
    // The height never limits the layout.
    layout.SetContainerSize({widthPoints > 0 ? widthPoints : zephon::paint::TextLayout::kUnbounded,
                             zephon::paint::TextLayout::kUnbounded});
    return layout.LineCount();
}

int LMeasureTextHeightPixels(const zephon::paint::Font& font, const char* text, double widthPoints, double scale) {
    return LWrappedTextHeightPixels(LCountWrappedLines(font, text, widthPoints), font.PointSize(), scale);
}

int LMeasureTextWidthPixels(const zephon::paint::Font& font, const char* text, double scale) {
    if (text == nullptr || text[0] == 0) return 0;
    zephon::paint::TextLayout layout;
    TextMeasureLayout(layout, font, text, zephon::paint::LineBreak::Clip);
    // With Clip the text stays on one line, so the used width is the whole line's width.
    return int(std::ceil(layout.UsedSize().width * scale));
}
