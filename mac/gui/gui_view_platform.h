#pragma once
// The whole host of the view framework in real windows: the painting half
// (LPaintViewPlatform) with the windows, their handles and the timers of the
// window layer. The paint control class the views are made over
// specialises the seam with it:
//
//   template <>
//   struct LViewPlatform<LPaintControlPrePaint> : LGuiViewPlatform {};

#include <cstdint>

#include "library/system/key_to_command_map.h"
#include "library/system/threads/timer_call_back.h"
#include "library/view/view_platform.h"
#include "mac/paint/paint_view_platform.h"
#include "mac/shell/dark_theme.h"
#include "mac/shell/timer_handler.h"
#include "mac/shell/window.h"

namespace LToolBar {
struct ToolBarItem;
}
struct LTabbedToolBarTab;
struct LViewToolbarDropdownMenuData;

// A native menu of the entries (id -1: a separator) with the window's
// shortcut keys shown, its right edge at a point of the window's client
// area; the chosen entry goes to the window as its command. Defined with
// the popup menus (zephon_mac_dialogs).
void LGuiViewPopupMenuRightAlign(LWindow& window, const LKeyToCommandMap* keys, unsigned long keyCount,
                                 const LViewToolbarDropdownMenuData* entries, size_t count, int x, int y);

struct LGuiViewPlatform : LPaintViewPlatform {
    using Window = LWindow;
    using WindowHandle = LNativeView*;
    using TimerHandler = LTimerHandlerNonWindow;
    using TrackableTip = LMacWindow::TrackableTip;
    // A one-shot timer of the main loop calling T::tmntfTimer.
    template <class T>
    using TimerCallBack = LTimerCallBack<T>;

    static bool DarkThemeIsEnabledGlobal() { return LDarkThemeIsEnabledGlobal(); }
    static bool DarkThemeIsMidnightEnabled() { return LDarkThemeIsMidnightEnabled(); }
    // The dark window background: midnight while that palette is on.
    static Color DarkThemeColorBackground() {
        return LDarkThemeIsMidnightEnabled() ? Color(55, 56, 64) : Color(75, 75, 75);
    }

    // The handle that names no window.
    static WindowHandle NoWindowHandle() { return reinterpret_cast<WindowHandle>(intptr_t(-1)); }
    static WindowHandle GetWindowHandle(Window* window) {
        return window != nullptr ? window->GetWindowHandle() : NoWindowHandle();
    }
    static bool IsWindowMaximized(Window* window) { return window != nullptr && window->IsWindowMaximized(); }

    // What the painted toolbar asks of its window: item tables of the
    // toolbar records, the help pages, a command with the controls updated
    // after it, and its overflow menu.
    using ToolbarItem = LToolBar::ToolBarItem;
    using ToolbarTab = LTabbedToolBarTab;
    static void WindowHelp(Window* window) { window->CmHelp(); }
    static void WindowSendCommand(Window* window, int id) { window->SendCommand(id); }
    static void WindowPopupMenuRightAlign(Window* window, const LKeyToCommandMap* keys, unsigned long keyCount,
                                          const LViewToolbarDropdownMenuData* entries, size_t count, int x, int y) {
        LGuiViewPopupMenuRightAlign(*window, keys, keyCount, entries, count, x, y);
    }
};
