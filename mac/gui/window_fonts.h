#pragma once
// Fonts made for a window: the system font scaled for the window's screen.

#include "mac/paint/gui_font.h"

class LMacWindow;

// FontCreateFromWindow: the font made with LGuiFont::CreateFromDialog for
// the window's handle.
void FontCreateFromWindow(const LMacWindow& window, LGuiFont& font, float factor, const char* face,
                          LFontStyleValue bold, LFontStyleValue italic, LFontStyleValue underline,
                          LFontStyleValue strikeout);
