#pragma once
// The dark theme of the native controls: each initialiser finds its control
// by id and, while the window's dark theme is on, turns the control's dark
// theme on. The static-text form also gives the text its colour and
// background.

#include "mac/paint/gui_brush.h"
#include "mac/paint/gui_color.h"

class LNativeView;
class LStaticFlags;
class LWindow;

// The dark theme's background: 55, 56, 64 in the midnight colours (always,
// here), else 75, 75, 75. Made once, safely against concurrent first calls.
LGuiColor LDarkThemeColorBackground();

// Only while the window's dark theme is on: the static text with the id
// takes the theme with the text colour and the brush's colour. The flags and
// the last colour play no part.
void LDarkThemeStaticInit(LWindow& window, int id, const LStaticFlags& flags, LGuiColor textColor,
                          const LGuiBrush& background, LGuiColor disabledTextColor);
// The view takes the theme, then the text colour and the brush's colour,
// both opaque.
void LDarkThemeStaticInit(LWindow& window, LNativeView* view, const LStaticFlags& flags, LGuiColor textColor,
                          const LGuiBrush& background);
// While the window's dark theme is on, the button (check box) with the id
// enters the theme and gets the painter of its kind.
void LDarkThemeButtonInit(LWindow& window, int id);
void LDarkThemeButtonInit(LWindow& window, LNativeView* view);
void LDarkThemeCheckBoxInit(LWindow& window, int id);
void LDarkThemeCheckBoxInit(LWindow& window, LNativeView* view);
// While the window's dark theme is on, the separator (text or password
// input) with the id enters the theme; the view forms send it to the view.
void LDarkThemeHLineInit(LWindow& window, int id);
void LDarkThemeHLineInit(LWindow& window, LNativeView* view);
void LDarkThemeInputInit(LWindow& window, int id);
void LDarkThemeInputInit(LWindow& window, LNativeView* view);
void LDarkThemeComboBoxInit(LWindow& window, int id);
void LDarkThemePullDownListInit(LWindow& window, int id);
// The edit view is given (the document view of its host).
void LDarkThemeEditInit(LWindow& window, LNativeView* editView);
