/*
 * Passes every argument unchanged to the font and adds only the handle taken from the LMacWindow.
 * The font object is filled in place.
 */
#include "mac/gui/window_fonts.h"

#include "mac/shell/mac_window.h"

void FontCreateFromWindow(const LMacWindow& window, LGuiFont& font, float factor, const char* face,
                          LFontStyleValue bold, LFontStyleValue italic, LFontStyleValue underline,
                          LFontStyleValue strikeout) {
    font.CreateFromDialog(window.GetWindowHandle(), factor, face, bold, italic, underline, strikeout);
}
