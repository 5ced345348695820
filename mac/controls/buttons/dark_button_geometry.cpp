/*
 * Computes the dark theme's button gradients and the geometry of its parts as pure functions.
 * Nothing here draws or keeps state. The gradient functions pick a fixed colour pair from the
 * default, enabled, pressed and hot flags. The layout functions derive the check box, radio
 * circle, help circle, disclosure chevron and the cool button's image and text boxes from the
 * rectangle, the character and point units and the image's size.
 */
#include "mac/controls/buttons/dark_button_geometry.h"

#include <algorithm>

LDarkGradient LDarkButtonPushGradient(bool enabled, bool pressed, bool hot) {
    // Pressed is tested before hot. A disabled button gets the plain pair whatever the other flags
    // say.
    if (enabled && pressed) return {LGuiColor(64, 64, 64), LGuiColor(92, 92, 92)};
    if (enabled && hot) return {LGuiColor(100, 100, 100), LGuiColor(75, 75, 75)};
    return {LGuiColor(92, 92, 92), LGuiColor(64, 64, 64)};
}

LDarkGradient LDarkButtonCoolGradient(bool isDefault, bool enabled, bool pressed, bool hot) {
    // Pressed is tested before enabled here, so a disabled pressed button still shows the pressed
    // pair.
    if (pressed) {
        return isDefault ? LDarkGradient{LGuiColor(32, 79, 174), LGuiColor(72, 119, 214)}
                         : LDarkGradient{LGuiColor(64, 64, 64), LGuiColor(92, 92, 92)};
    }
    if (enabled && hot) {
        return isDefault ? LDarkGradient{LGuiColor(106, 158, 255), LGuiColor(66, 118, 218)}
                         : LDarkGradient{LGuiColor(100, 100, 100), LGuiColor(75, 75, 75)};
    }
    return isDefault ? LDarkGradient{LGuiColor(87, 132, 223), LGuiColor(47, 92, 183)}
                     : LDarkGradient{LGuiColor(92, 92, 92), LGuiColor(64, 64, 64)};
}

LDarkCheckBoxGeometry LDarkCheckBoxLayout(const RECT& rect, const LDarkButtonUnits& units) {
    const int h = rect.bottom - rect.top;
    const int side = units.Chars(1.75);
    // m centres the box vertically and is reused as its left inset. For height 24 and character
    // width 8: side = int(14+0.5) = 14 and m = 5, so the box spans left+5..left+19 and
    // top+5..top+19.
    const int m = (h - side) / 2;
    LDarkCheckBoxGeometry g;
    g.box = {rect.left + m, rect.top + m, rect.left + m + side, rect.top + m + side};
    const int inner = units.Chars(1.25);
    // inner = int(10+0.5) = 10 at width 8, so the mark is inset 2 pixels on each side of a
    // 14-pixel box.
    const int dx = (side - inner) / 2;
    const int dy = (side - inner) / 2;
    g.mark = {g.box.left + dx, g.box.top + dy, g.box.right - dx, g.box.bottom - dy};
    // The text box reaches m above and below the box, so it covers the full height. Its left edge
    // is 0.75 units past the box, which is 6 pixels at width 8.
    g.text = {g.box.right + units.Chars(0.75), g.box.top - m, rect.right, g.box.bottom + m};
    return g;
}

LDarkRadioGeometry LDarkRadioLayout(const RECT& rect, int radioColumnWidth, const LDarkButtonUnits& units) {
    const int h = rect.bottom - rect.top;
    // At character width 8 the circle is 12 pixels, so a 20-pixel radio column gives left = 4.
    const int side = units.Chars(1.5);
    const int left = (radioColumnWidth - side) / 2;
    const int top = (h - side) / 2;
    LDarkRadioGeometry g;
    g.circle = {left, top, left + side, top + side};
    g.text = {g.circle.right + 5, rect.top, rect.right, rect.bottom};
    return g;
}

RECT LDarkHelpCircle(const RECT& rect, const LDarkButtonUnits& units) {
    const int side = units.Chars(2.5);
    RECT circle = rect;
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // Each axis is narrowed only when it is larger than the square, so the result need not be
    // square. Any odd remainder is split by integer halves: w=25 and side=20 trims 2 from each
    // side and leaves 21.
    if (side < w) {
        circle.left += (w - side) / 2;
        circle.right -= (w - side) / 2;
    }
    if (side < h) {
        circle.top += (h - side) / 2;
        circle.bottom -= (h - side) / 2;
    }
    return circle;
}

std::array<LDarkPoint, 3> LDarkDisclosureChevron(bool open, double scale) {
    // Scales below 1 are clamped to 1. At k=2, a=7: open gives (6,14), (13,21), (20,14), a V
    // pointing down. Closed gives (12,10), (19,17), (12,24), pointing right.
    const double k = std::max(1.0, scale);
    const double a = 3.5 * k;
    if (open) return {LDarkPoint{3 * k, 7 * k}, LDarkPoint{3 * k + a, 7 * k + a}, LDarkPoint{3 * k + 2 * a, 7 * k}};
    return {LDarkPoint{6 * k, 5 * k}, LDarkPoint{6 * k + a, 5 * k + a}, LDarkPoint{6 * k, 5 * k + 2 * a}};
}

LDarkCoolButtonGeometry LDarkCoolButtonLayout(const RECT& rect, const LDarkButtonUnits& units, int fontSize,
                                              bool hasTitle, int imagePosition, bool hasImage, int imageWide,
                                              int imageHigh) {
    LDarkCoolButtonGeometry g;
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    int margin = units.Points(2);
    // With the title above the image, the font height is taken off the height before the smaller
    // side is chosen.
    const int d = (hasTitle && imagePosition == kDarkImageAbove) ? std::min(w, h - fontSize) : std::min(w, h);
    // Buttons whose side is at least 22 points get a wider margin. At 1 pixel per point with d=42,
    // margin = 2 + 20/4 + 1 = 8.
    if (d >= units.Points(22)) margin += (d - units.Points(22)) / 4 + units.Points(1);
    const int halfMargin = margin / 2;
    g.margin = margin;
    // Defaults are an empty image box at the top-left corner and text over the whole rectangle.
    // This is what comes back when there is no image.
    g.image = {rect.left, rect.top, rect.left, rect.top};
    g.text = rect;
    if (!hasImage) return g;
    // Returning here also keeps the aspect-ratio divisions below from dividing by zero.
    if (imageWide < 1 || imageHigh < 1) {
        g.drawsContent = false;
        return g;
    }
    g.hasImage = true;
    // The image height fills the inside. With the title above or below, it also gives up the font
    // height and half a margin.
    int imageHeight = h - 2 * margin;
    if ((imagePosition == kDarkImageBelow || imagePosition == kDarkImageAbove) && fontSize > 0) {
        imageHeight -= fontSize + halfMargin;
    }
    // The width follows the aspect ratio, and if that overflows with its margins the width is
    // clamped and the height recomputed. For h=40, margin 4 and a 2:1 image: height 32 and width
    // 64. On a 50-wide button that becomes width 42 and height 21.
    int imageWidth = imageHeight * imageWide / imageHigh;
    if (imageWidth + 2 * margin > w) {
        imageWidth = w - 2 * margin;
        imageHeight = imageWidth * imageHigh / imageWide;
    }
    int x = rect.left, y = rect.top;
    // Positions without a case here, kDarkImageBelow among them, keep x and y at the rectangle's
    // top-left corner.
    switch (imagePosition) {
        case kDarkImageOnly:
        case kDarkImageOverlaps:
            x = rect.left + (w - imageWidth) / 2;
            y = rect.top + (h - imageHeight) / 2;
            break;
        case kDarkImageLeft:
            x = rect.left + margin;
            y = rect.top + (h - imageHeight) / 2;
            if (hasTitle) {
                g.text = {x + imageWidth + margin, y, rect.right - margin, rect.bottom - (h - imageHeight) / 2};
            }
            break;
        case kDarkImageRight:
            x = rect.right - imageWidth;
            y = rect.top + (h - imageHeight) / 2;
            if (hasTitle) g.text = {rect.left + margin, y, x - margin, rect.bottom - (h - imageHeight) / 2};
            break;
        case kDarkImageAbove: {
            // The image, half a margin and the title line form one block centred vertically, and
            // the title box lies just under the image.
            const int block = imageHeight + halfMargin + fontSize;
            x = rect.left + (w - imageWidth) / 2;
            y = rect.top + (h - block) / 2;
            if (hasTitle) {
                const int top = y + imageHeight + halfMargin;
                g.text = {rect.left, top, rect.right, top + fontSize};
            }
            break;
        }
        default:
            break;
    }
    g.image = {x, y, x + imageWidth, y + imageHeight};
    return g;
}
