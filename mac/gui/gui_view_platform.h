#pragma once
// The whole host of the view framework in real windows: the painting half
// (LPaintViewPlatform) with the windows, their handles and the timers of the
// window layer. The paint control class the views are made over
// specialises the seam with it:
//
//   template <>
//   struct LViewPlatform<LPaintControlPrePaint> : LGuiViewPlatform {};

#include <cstdint>

#include "library/foundation/point.h"
#include "library/foundation/rectangle.h"
#include "library/foundation/string_long.h"
#include "library/system/info/screen_geometry.h"
#include "library/system/key_to_command_map.h"
#include "library/system/threads/timer_call_back.h"
#include "library/view/view_platform.h"
#include "mac/paint/paint_view_platform.h"
#include "mac/shell/dark_theme.h"
#include "mac/shell/native_window.h"
#include "mac/shell/timer_handler.h"
#include "mac/shell/window.h"

// The clipboard's text: zephon_mac_dialogs defines these, so a program whose
// views copy and paste links it.
void LClipboardCopyText(const unsigned short* text);
bool LClipboardPasteText(LStringLongTemplate<unsigned short>& text);
// The native dialogs of the floating surfaces (mac/dialogs, which builds on
// this library): named here, complete where a floating surface is used.
class LDialog;
template <class D>
class LMacKeyDialog;
class LResizableDialog;
class LModelessDialog;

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

    // Plain text on the system clipboard (the GTK CLIPBOARD selection).
    static void ClipboardCopyText(const unsigned short* text) { LClipboardCopyText(text); }
    // Empty when the clipboard holds no text.
    static void ClipboardPasteText(LStringLongTemplate<unsigned short>& text) { LClipboardPasteText(text); }
    // The native windows of the floating surfaces: fixed-size (modal or
    // popup), resizable, and the borderless floating panel.
    using FloatingDialog = LMacKeyDialog<LDialog>;
    using ResizableDialog = LResizableDialog;
    using ModelessDialog = LModelessDialog;

    // The surface's custom-drawn control, without a border.
    static void AddViewSurface(Window& window, int id) { window.AddPaintControl(id); }
    // Ties a floating window to the window of the parent view, above it.
    static void AttachChildWindow(Window& child, WindowHandle parent) {
        if (parent == nullptr || parent == NoWindowHandle()) return;
        LNativeWindow* parentWindow = LMacWindow::GetCocoaWindow(parent);
        if (parentWindow != nullptr && child.GetPlatformWindow() != nullptr)
            parentWindow->addChildWindow(child.GetPlatformWindow());
    }
    // Shows a window in front without making it the key window.
    static void ShowWithoutFocus(Window& window) {
        if (LNativeWindow* native = window.GetPlatformWindow()) native->orderFront();
    }
    // Deletes a window object after the owner's current event.
    template <class T>
    static void DeleteWindowLater(Window& owner, T* child) {
        owner.DeleteChildWindowSafe(child);
    }

    // The handle that names no window.
    static WindowHandle NoWindowHandle() { return reinterpret_cast<WindowHandle>(intptr_t(-1)); }
    static WindowHandle GetWindowHandle(Window* window) {
        return window != nullptr ? window->GetWindowHandle() : NoWindowHandle();
    }
    static bool IsWindowMaximized(Window* window) { return window != nullptr && window->IsWindowMaximized(); }
    // A command handled by the window after the current event.
    static void PostCommand(Window* window, int id) { window->PostCommand(id); }
    static LPointTemplate<float> GetCursorPosPixels() {
        int x = 0;
        int y = 0;
        LMacWindow::GetCursorPosPixels(x, y);
        return LPointTemplate<float>(static_cast<float>(x), static_cast<float>(y));
    }
    // The screen area (pixels) of the screen that shows the window.
    static LRectangle GetMonitorRect(Window* window) {
        LRectangle rect;
        if (window != nullptr) LMonitorInfo::GetMonitorRect(window->GetWindowHandle(), rect);
        return rect;
    }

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
