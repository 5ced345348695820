/*
 * Draws a push button into a paint context at the rectangle held in its public fields, which are
 * in that context's pixels. BaseColour picks the colour for the current state,
 * DrawButtonBackground turns it into a vertical gradient, DrawFrame outlines the rectangle and
 * DrawLabel centres the text. The pressed and highlighted flags are read at every draw, so the
 * caller sets them before painting.
 */
#include "mac/gui/paint_control_button.h"

#include <algorithm>

#include "mac/paint/gui_brush.h"
#include "mac/paint/paint_context.h"
#include "mac/shell/dark_theme.h"

namespace paint_control_button_detail {

// Clamps before the narrowing cast, so -20 becomes 0 and 280 becomes 255 instead of wrapping round
// modulo 256.
unsigned char Channel(int value) { return static_cast<unsigned char>(std::clamp(value, 0, 255)); }

}  // namespace paint_control_button_detail

using paint_control_button_detail::Channel;

LGuiColor LPaintControlButton::BaseColour(unsigned char red, unsigned char green, unsigned char blue) const {
    // Limited to 0..255: a dark pressed or a light highlighted button must
    // not wrap round to the other end.
    if (pressed) return LGuiColor(Channel(red - 10), Channel(green - 40), Channel(blue - 30));
    if (highlighted) return LGuiColor(Channel(red + 30), Channel(green + 30), Channel(blue + 30));
    return LGuiColor(red, green, blue);
}

void LPaintControlButton::DrawButtonBackground(LPaintContext& context, unsigned char red, unsigned char green,
                                               unsigned char blue) {
    if (bottom - top < 1) return;
    const LGuiColor base = BaseColour(red, green, blue);
    // The top is 5% lighter and the bottom 13% darker. A channel of 200 gives 210 at the top and
    // 174 at the bottom, and 250 gives 262 at the top, held at 255.
    const auto lighter = [](int c) { return Channel(std::min(int(c * 1.05), 255)); };
    const auto darker = [](int c) { return Channel(int(c * 0.87)); };
    const LGuiColor topColour(lighter(base.GetRed()), lighter(base.GetGreen()), lighter(base.GetBlue()));
    const LGuiColor bottomColour(darker(base.GetRed()), darker(base.GetGreen()), darker(base.GetBlue()));
    context.FillRectGradientVertical(topColour, bottomColour, left, top, right - left, bottom - top);
}

void LPaintControlButton::DrawFrame(LPaintContext& context) {
    if (LDarkThemeIsMidnightEnabled()) return;
    DrawFrame(context, pressed ? LGuiColor(209, 209, 209) : LGuiColor(129, 130, 135));
}

void LPaintControlButton::DrawFrame(LPaintContext& context, LGuiColor colour) {
    const LGuiSolidBrush brush(colour);
    // The outer frame lies one pixel outside the rectangle, so it is two pixels wider and higher.
    // A pressed button also gets a second frame on the rectangle itself.
    context.DrawFrame(brush, left - 1, top - 1, right - left + 2, bottom - top + 2);
    if (pressed) context.DrawFrame(brush, left, top, right - left, bottom - top);
}

void LPaintControlButton::DrawLabel(LPaintContext& context, const char* text) const {
    context.SetTextColor(LGuiColor(255, 255, 255));
    context.DrawTextVertHorzCenter(text, left, top, right - left, bottom - top);
}
