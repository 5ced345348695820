/*
 * Measures the system font's character cell once per process by laying out the 62 letters and
 * digits and averaging their width. It also writes that font as CSS declarations for GTK.
 */
#include "platform/paint/system_font.h"

#include <cstdio>

#include "platform/paint/font.h"
#include "platform/paint/text_layout.h"

namespace zephon::paint {
namespace {

constexpr char kCellText[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Must equal the number of characters in kCellText, because the measured width is divided by it.
constexpr double kCellTextLength = 62;

CharacterCell Measure() {
    TextLayout layout;
    TextStyle style;
    style.font = Font::System(Font::kSystemFontSize, false);
    layout.SetStyle(style);
    layout.SetText(kCellText);
    const Size used = layout.UsedSize();
    return CharacterCell{used.width / kCellTextLength, used.height};
}

}  // namespace

CharacterCell SystemFontCell() {
    // A function-local static is initialised only once, even when several threads call this
    // together.
    static const CharacterCell cell = Measure();
    return cell;
}

std::string SystemFontCss() {
    char css[96];
    std::snprintf(css, sizeof css, "font-family: %s; font-size: %gpx;", Font::kSystemFamily, Font::kSystemFontSize);
    return css;
}

}  // namespace zephon::paint
