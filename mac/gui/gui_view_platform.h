#pragma once
// The whole host of the view framework in real windows: the painting half
// (LPaintViewPlatform) with the windows, their handles and the timers of the
// window layer. The paint control class the views are made over
// specialises the seam with it:
//
//   template <>
//   struct LViewPlatform<LPaintControlPrePaint> : LGuiViewPlatform {};

#include <cstdint>

#include "library/view/view_platform.h"
#include "mac/paint/paint_view_platform.h"
#include "mac/shell/timer_handler.h"
#include "mac/shell/window.h"

struct LGuiViewPlatform : LPaintViewPlatform {
    using Window = LWindow;
    using WindowHandle = LNativeView*;
    using TimerHandler = LTimerHandlerNonWindow;

    // The handle that names no window.
    static WindowHandle NoWindowHandle() { return reinterpret_cast<WindowHandle>(intptr_t(-1)); }
    static WindowHandle GetWindowHandle(Window* window) {
        return window != nullptr ? window->GetWindowHandle() : NoWindowHandle();
    }
};
