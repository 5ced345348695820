#pragma once
// The one font of the interface: the system font (Font::System at its
// platform size). GTK's own widgets are given it (platform/ui), painted text
// uses it, and the character cell behind dialog and character units is
// measured from it, so all three agree.

#include <string>

namespace zephon::paint {

struct CharacterCell {
    double width = 0;   // average width of the 62 letters and digits, points
    double height = 0;  // line height, points
};

// Measured once per process; any thread. Zero when no font can be had.
CharacterCell SystemFontCell();

// The system font as CSS declarations for GTK ("font-family: Sans;
// font-size: 13px;"): GTK's CSS pixels are points, the user units of the
// drawing layer.
std::string SystemFontCss();

}  // namespace zephon::paint
