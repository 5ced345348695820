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

// The dark theme's window background: 75, 75, 75.
LGuiColor LDarkThemeColorBackground();

void LDarkThemeStaticInit(LWindow& window, int id, const LStaticFlags& flags, LGuiColor textColor,
                          const LGuiBrush& background, LGuiColor disabledTextColor);
void LDarkThemeButtonInit(LWindow& window, int id);
void LDarkThemeCheckBoxInit(LWindow& window, int id);
void LDarkThemeHLineInit(LWindow& window, int id);
void LDarkThemeInputInit(LWindow& window, int id);
void LDarkThemeComboBoxInit(LWindow& window, int id);
void LDarkThemePullDownListInit(LWindow& window, int id);
// The edit view is given (the document view of its host).
void LDarkThemeEditInit(LWindow& window, LNativeView* editView);
