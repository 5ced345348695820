#pragma once
// The whole host of the view framework in real windows: the painting half
// (LPaintViewPlatform) with the windows, their handles and the timers of the
// window layer. The paint control class the views are made over
// specialises the seam with it:
//
//   template <>
//   struct LViewPlatform<LPaintControlPrePaint> : LGuiViewPlatform {};

#include <cstdint>

#include "library/foundation/string_long.h"
#include "library/system/threads/timer_call_back.h"
#include "library/view/view_platform.h"
#include "mac/paint/paint_view_platform.h"
#include "mac/shell/dark_theme.h"
#include "mac/shell/timer_handler.h"
#include "mac/shell/window.h"

// The clipboard's text: zephon_mac_dialogs defines these, so a program whose
// views copy and paste links it.
void LClipboardCopyText(const unsigned short* text);
bool LClipboardPasteText(LStringLongTemplate<unsigned short>& text);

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

    // The handle that names no window.
    static WindowHandle NoWindowHandle() { return reinterpret_cast<WindowHandle>(intptr_t(-1)); }
    static WindowHandle GetWindowHandle(Window* window) {
        return window != nullptr ? window->GetWindowHandle() : NoWindowHandle();
    }
    static bool IsWindowMaximized(Window* window) { return window != nullptr && window->IsWindowMaximized(); }
};
