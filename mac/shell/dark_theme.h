#pragma once
// The dark theme as the window layer sees it: on for the whole application
// (always, in this system), and turned on or off for every view of a tree.

class LNativeView;

bool LDarkThemeIsEnabledGlobal();
// The midnight palette of the dark theme: always on in this system.
bool LDarkThemeIsMidnightEnabled();
// Sends enableDarkTheme with enable to every view below view, depth first.
void LDarkThemeInitChildControls(LNativeView* view, bool enable);
