#pragma once
// Window chrome of the status bar: the control with id 800 of the window,
// 30 points high along the bottom of the client area.

class LNativeView;

inline constexpr int kLStatusBarControlId = 800;

namespace LStatusBar {

// The status bar found from the view (the view itself or a control of it).
LNativeView* GetStatusBarHandle(LNativeView* view);
// 30 points in pixels of the view's window when there is a status bar, else 0.
int StatusBarGetHeight(LNativeView* view);
// Places the status bar along the bottom of the client area, width wide, and
// takes its height off height; nothing without a window or a status bar.
void StatusBarLayout(LNativeView* view, int& width, int& height);

}  // namespace LStatusBar
