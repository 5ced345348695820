// LMacWindow: geometry, screens and size settings.

#include <algorithm>
#include <vector>

#include "library/system/settings/user_settings.h"
#include "mac/shell/custom_cocoa_scroll_view.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/mac_window_manager.h"
#include "mac/shell/native_window.h"
#include "mac/shell/screen_space.h"
#include "mac/shell/window.h"
#include "platform/ui/geometry.h"
#include "platform/ui/screens.h"
#include "platform/ui/thread_check.h"
#include "platform/ui/widget.h"

namespace {

// Truncates toward zero rather than rounding: 12.9 gives 12 and -3.7 gives -3.
int Trunc(double v) { return int(v); }

}  // namespace

LNativeRect LMacWindow::ConvertScreenRectPixelsToPoints(const LNativeRect& pixels, int* screen) {
    zephon::ui::AssertMainThread();
    // The screen list is fetched fresh on every call, so conversions follow monitors being added,
    // removed or rearranged.
    const std::vector<LScreenInfo> screens = LNativeScreens::Current();
    return LConvertScreenRectPixelsToPoints(screens, pixels, screen);
}

LNativeRect LMacWindow::ConvertScreenRectPointsToPixels(const LNativeRect& points, int screen) {
    zephon::ui::AssertMainThread();
    const std::vector<LScreenInfo> screens = LNativeScreens::Current();
    return LConvertScreenRectPointsToPixels(screens, points, screen);
}

int LMacWindow::GetScreen(LNativeWindow* window) {
    zephon::ui::AssertMainThread();
    const int index = window != nullptr ? window->screenIndex() : -1;
    // A null window or a negative index both fall back to the main screen.
    return index >= 0 ? index : LNativeScreens::MainScreenIndex();
}

void LMacWindow::GetCursorPosPixels(int& x, int& y) {
    zephon::ui::AssertMainThread();
    zephon::ui::Point p;
    // If the pointer position cannot be read, x and y are left untouched.
    if (!zephon::ui::PointerPosition(p)) return;
    const zephon::ui::Rect root{p.x, p.y, 0, 0};
    const LNativeRect global = LGlobalRectFromRoot(root, LNativeScreens::PrimaryRootGeometry());
    // The pointer goes from root coordinates to global points via the primary root geometry, then
    // to pixels with screen -1.
    const LNativeRect pixels = ConvertScreenRectPointsToPixels(global, -1);
    x = Trunc(pixels.origin.x);
    y = Trunc(pixels.origin.y);
}

void LMacWindow::GetWindowPosition(int& x, int& y) const {
    zephon::ui::AssertMainThread();
    if (!bRealWindow) {
        // Embedded windows report the on-screen position of their view instead of a frame.
        _GetControlAbsoluteScreenPositionPixels(hWindow, x, y);
        return;
    }
    x = y = 0;
    const std::vector<LScreenInfo> screens = LNativeScreens::Current();
    if (screens.empty() || !pCocoaWindow) return;
    // With a single screen, index 0 is used directly without asking the window.
    const int screen = screens.size() == 1 ? 0 : GetScreen(pCocoaWindow.get());
    const LNativeRect pixels = LConvertScreenRectPointsToPixels(screens, pCocoaWindow->frame(), screen);
    x = Trunc(pixels.origin.x);
    y = Trunc(pixels.origin.y);
}

void LMacWindow::GetWindowSize(int& width, int& height) const {
    zephon::ui::AssertMainThread();
    width = height = 0;
    LNativeRect f{};
    // The size is taken from the native frame, else the embedded scroll view, else hWindow; with
    // none of them both results stay 0.
    if (bRealWindow && pCocoaWindow) {
        f = pCocoaWindow->frame();
    } else if (GetEmbeddedScrollView() != nullptr) {
        f = GetEmbeddedScrollView()->frame();
    } else if (hWindow != nullptr) {
        f = hWindow->frame();
    }
    width = GetPixelsFromLogicalPoints(f.size.width);
    height = GetPixelsFromLogicalPoints(f.size.height);
}

void LMacWindow::GetClientSize(int& width, int& height) const {
    zephon::ui::AssertMainThread();
    width = height = 0;
    if (hWindow == nullptr) return;
    // The content view of a top-level window is as large as its frame
    // leaves it; the toolbar above it belongs to the client area.
    const LNativeRect frame = hWindow->frame();
    const LNativeSize size = bRealWindow && pCocoaWindow ? pCocoaWindow->contentViewSize()
                                                         : LNativeSize{frame.size.width, frame.size.height};
    width = GetPixelsFromLogicalPoints(size.width);
    height = GetPixelsFromLogicalPoints(size.height);
    // For top-level windows the toolbar height is added to the client height, and
    // GetClientSizeMinusToolbarMinusStatusBar subtracts it again.
    if (bRealWindow) height += GetToolbarHeightPixels();
}

void LMacWindow::GetClientSizeMinusToolbarMinusStatusBar(int& width, int& height) const {
    zephon::ui::AssertMainThread();
    GetClientSize(width, height);
    if (bRealWindow) height -= GetToolbarHeightPixels();
    // Example: a 600-pixel content view with a 40-pixel toolbar and a 60-pixel status bar gives
    // 600 + 40 - 40 - 60 = 500.
    height -= GetStatusBarHeightPixels();
}

void LMacWindow::GetWindowRect(LNativeView* handle, RECT& rect) {
    zephon::ui::AssertMainThread();
    LWindow* window = GetThisProperty(handle);
    // rect is left unchanged for an unknown handle, or for a top-level window whose content view
    // is not this handle.
    if (window == nullptr) return;
    if (!window->IsRealWindow()) {
        int x = 0, y = 0, w = 0, h = 0;
        window->GetWindowPosition(x, y);
        window->GetWindowSize(w, h);
        // Embedded windows build the rectangle from their position and size, right = x + w and
        // bottom = y + h.
        rect = RECT{x, y, x + w, y + h};
        return;
    }
    LNativeWindow* platform = window->GetPlatformWindow();
    if (platform == nullptr || platform->contentView() != handle) return;
    const LNativeRect p = ConvertScreenRectPointsToPixels(platform->frame(), platform->screenIndex());
    // Each edge is truncated separately, so right minus left can differ by one from the truncated
    // width.
    rect = RECT{Trunc(p.origin.x), Trunc(p.origin.y), Trunc(p.origin.x + p.size.width),
                Trunc(p.origin.y + p.size.height)};
}

void LMacWindow::ClientToScreen(LNativeView* view, LPoint* point) const {
    zephon::ui::AssertMainThread();
    // The point is converted in place and stays unchanged if any input is invalid or the view has
    // no root origin.
    if (!IsWindowValid() || view == nullptr || point == nullptr) return;
    zephon::ui::Point origin;
    if (!view->rootOrigin(origin)) return;
    const LNativeRect r = ConvertToCocoaRect(view, point->x, point->y, 1, 1);
    const zephon::ui::Rect root{origin.x + r.origin.x, origin.y + r.origin.y, r.size.width, r.size.height};
    const LNativeRect global = LGlobalRectFromRoot(root, LNativeScreens::PrimaryRootGeometry());
    const LNativeRect pixels = ConvertScreenRectPointsToPixels(global, -1);
    point->x = Trunc(pixels.origin.x);
    point->y = Trunc(pixels.origin.y);
}

void LMacWindow::_GetControlAbsoluteScreenPositionPixels(LNativeView* view, int& x, int& y) const {
    zephon::ui::AssertMainThread();
    x = y = 0;
    if (view == nullptr || hWindow == nullptr) return;
    LNativeRect f = view == hWindow ? LNativeRect{} : view->frame();
    // Frame origins are summed up the superview chain until hWindow; when the view is hWindow
    // itself the offset stays zero.
    for (LNativeView* v = view->superview(); v != nullptr && view != hWindow && v != hWindow; v = v->superview()) {
        f.origin.x += v->frame().origin.x;
        f.origin.y += v->frame().origin.y;
    }
    int w = 0, h = 0;
    // The accumulated rectangle is turned into pixel coordinates relative to hWindow, and
    // ClientToScreen then moves them onto the screen.
    ConvertFromCocoaRect(hWindow, f, x, y, w, h);
    LPoint p{x, y};
    ClientToScreen(hWindow, &p);
    x = p.x;
    y = p.y;
}

LNativePoint LMacWindow::ConvertToCocoaPointScreen(int x, int y) const {
    zephon::ui::AssertMainThread();
    const double s = GetBackingScaleFactor();
    // Pixels become points by dividing by the backing scale: at scale 2.0, (300, 150) becomes
    // (150, 75).
    LNativePoint p{x / s, y / s};
    zephon::ui::Point origin;
    if (hWindow != nullptr && hWindow->rootOrigin(origin)) {
        // The point itself, turned upward into the global space.
        const zephon::ui::Rect root{origin.x + p.x, origin.y + p.y, 0, 0};
        const LNativeRect global = LGlobalRectFromRoot(root, LNativeScreens::PrimaryRootGeometry());
        return LNativePoint{global.origin.x, global.origin.y};
    }
    // Without a root origin the result stays in window-local points.
    return p;
}

void LMacWindow::MoveWindowPixels(int x, int y, int width, int height, bool restrictToScreen) {
    zephon::ui::AssertMainThread();
    if (!bRealWindow) {
        MoveEmbeddedPixels(x, y, width, height);
        return;
    }
    iCenterMode = 3;
    int screen = -1;
    // screen receives the index picked by the conversion, and the clamp below uses it.
    LNativeRect f = ConvertScreenRectPixelsToPoints(LMakeRect(x, y, width, height), &screen);
    if (LRectIsEmpty(f) || !pCocoaWindow) return;
    if (restrictToScreen && screen >= 0) {
        const LNativeRect v = LNativeScreens::Current()[size_t(screen)].frame;
        if (!LRectContainsRect(v, f)) {
            const double w = std::min(f.size.width, v.size.width);
            const double h = std::min(f.size.height, v.size.height);
            // Shifts the frame inside the screen and shrinks it if it is larger than the screen.
            // For a 1440-wide screen at x 0 and a 400-wide frame at x 1300: min(1300 + 400, 1440)
            // - 400 = 1040.
            f.origin.x = std::min(std::max(f.origin.x, v.origin.x) + w, LRectMaxX(v)) - w;
            f.origin.y = std::min(std::max(f.origin.y, v.origin.y) + h, LRectMaxY(v)) - h;
            f.size.width = w;
            f.size.height = h;
        }
    }
    // The frame is set in one call after clamping, so the window never visits the unclamped
    // position.
    pCocoaWindow->setFrame(f, true);
}

void LMacWindow::SizeDialogPixels(int width, int height) {
    zephon::ui::AssertMainThread();
    if (!bRealWindow) {
        SizeEmbeddedPixels(width, height);
        return;
    }
    SizeDialogPixelsMac(width, height, false);
}

void LMacWindow::MoveEmbeddedPixels(int x, int y, int width, int height) {
    // The embedded window's own view: its scroll view when it has one.
    LNativeView* view = GetEmbeddedScrollView() != nullptr ? GetEmbeddedScrollView() : hWindow;
    // The pixel rectangle is converted relative to the chosen view before it is applied.
    if (view != nullptr) view->setFrame(ConvertToCocoaRect(view, x, y, width, height));
}

void LMacWindow::SizeEmbeddedPixels(int width, int height) {
    // Only hWindow is resized; the pixel sizes are converted to logical points first.
    if (hWindow != nullptr) hWindow->setFrameSize(LNativeSize{GetLogicalPointsFromPixels(width), GetLogicalPointsFromPixels(height)});
}

void LMacWindow::SizeDialogPixelsMac(int width, int height, bool) {
    zephon::ui::AssertMainThread();
    if (!pCocoaWindow) return;
    // Zero sizes become 1 pixel before any conversion.
    if (width == 0) width = 1;
    if (height == 0) height = 1;
    // Full screen is left first, so the new frame applies to a normal window.
    if (IsWindowInFullScreen()) pCocoaWindow->toggleFullScreen();
    // The requested height is content height, so the title bar is added to get the frame height.
    height += GetTitleBarHeightPixels();
    const LNativeRect frame = pCocoaWindow->frame();
    const LNativeRect pixels = ConvertScreenRectPointsToPixels(frame, pCocoaWindow->screenIndex());
    const LNativeRect points =
        ConvertScreenRectPixelsToPoints(LMakeRect(Trunc(pixels.origin.x), Trunc(pixels.origin.y), width, height), nullptr);
    if (pWindowManager && pWindowManager->isWindowTogglingFullScreen()) {
        // While the manager is toggling full screen, the frame is handed over to be applied on
        // exit instead of being set now.
        pWindowManager->setWindowFrameOnExitingFullScreen(points);
        return;
    }
    pCocoaWindow->setFrame(points, true);
}

void LMacWindow::CenterDialog() {
    zephon::ui::AssertMainThread();
    if (!pCocoaWindow) return;
    iCenterMode = 2;
    const std::vector<LScreenInfo> screens = LNativeScreens::Current();
    const int screen = GetScreen(pCocoaWindow.get());
    if (screen < 0) return;
    const LNativeRect v = screens[size_t(screen)].visibleFrame;
    const LNativeRect w = pCocoaWindow->frame();
    const float x = float(v.origin.x + 0.5 * v.size.width - w.size.width / 2);
    // Centers in the visible frame of the window's screen. Example: a visible frame at y 25 that
    // is 1440 by 875 and a 400 by 300 window give x = 520 and y = 312.5, then alignment snaps to
    // the nearest backing pixel.
    const float y = float(v.origin.y + 0.5 * v.size.height - w.size.height / 2);
    pCocoaWindow->setFrame(LBackingAlignedRect(LMakeRect(x, y, w.size.width, w.size.height),
                                               screens[size_t(screen)].backingScaleFactor, LAlign::kNearest),
                           true);
}

namespace {

// Values at or below low give low; others are capped at high, e.g. Clamp(-1, 0, 3) = 0 and
// Clamp(5, 0, 3) = 3.
double Clamp(double v, double low, double high) { return v <= low ? low : std::min(v, high); }

}  // namespace

void LMacWindow::CenterToParent() {
    zephon::ui::AssertMainThread();
    if (!pCocoaWindow) return;
    LNativeView* parentHandle = GetParentHandle();
    LNativeWindow* parent = GetCocoaWindow(parentHandle);
    // Without a parent native window the dialog is centered on its screen instead.
    if (parent == nullptr) {
        CenterDialog();
        return;
    }
    // A minimized parent is focused first, so the dialog is centered over a visible parent.
    if (parent->isMiniaturized()) SetWindowFocusNoTop(parentHandle);
    iCenterMode = 1;
    const std::vector<LScreenInfo> screens = LNativeScreens::Current();
    const int screen = GetScreen(pCocoaWindow.get());
    if (screen < 0) return;
    const LNativeRect p = parent->frame();
    const LNativeRect v = screens[size_t(screen)].visibleFrame;
    const LNativeRect w = pCocoaWindow->frame();
    float x = float(p.origin.x + 0.5 * p.size.width - w.size.width / 2);
    float y = float(p.origin.y + 0.5 * p.size.height - w.size.height / 2);
    // The centered position is pulled back into the visible frame, so a parent near a screen edge
    // cannot push the dialog off screen.
    x = float(Clamp(x, v.origin.x, v.origin.x + v.size.width - w.size.width));
    y = float(Clamp(y, v.origin.y, v.origin.y + v.size.height - w.size.height));
    pCocoaWindow->setFrame(LBackingAlignedRect(LMakeRect(x, y, w.size.width, w.size.height),
                                               screens[size_t(screen)].backingScaleFactor, LAlign::kNearest),
                           true);
}

void LMacWindow::WindowSizeSettingsRestore(const char* section, int defaultWidth, int defaultHeight, int minWidth,
                                           int minHeight, bool defaultMaximized) {
    if (!IsWindowValid()) return;
    LRectangle m;
    LMonitorInfo::GetMonitorRect(hWindow, m);
    // Minimum sizes are capped to the monitor, so a monitor smaller than the minimum still yields
    // a valid range.
    minWidth = std::min(minWidth, m.GetWidth());
    minHeight = std::min(minHeight, m.GetHeight());
    int width = LUserSettingGetInt(section, "Width", defaultWidth, minWidth, m.GetWidth());
    int height = LUserSettingGetInt(section, "Height", defaultHeight, minHeight, m.GetHeight());
    // Stored heights exclude the toolbar and status bar, because WindowSizeSettingsStore subtracts
    // them, so both are added back here.
    height += GetToolbarHeightPixels() + GetStatusBarHeightPixels();
    width = int(Clamp(width, minWidth, m.GetWidth()));
    // Clamped again because the added bars can push the height beyond the monitor.
    height = int(Clamp(height, minHeight, m.GetHeight()));
    if (LUserSettingGetBool(section, "Maximized", defaultMaximized)) {
        // A maximized window is zoomed and its stored position and size are ignored.
        if (pCocoaWindow) pCocoaWindow->zoom();
        return;
    }
    // The position defaults to 200 and is bounded so the restored window fits inside the monitor
    // rectangle.
    const int x = LUserSettingGetInt(section, "X", 200, m.left, m.left + m.GetWidth() - width);
    const int y = LUserSettingGetInt(section, "Y", 200, m.top, m.top + m.GetHeight() - height);
    MoveWindowPixels(x, y, width, height, false);
    // The window is shown only once bReadyToCallLayoutControls is set.
    if (bReadyToCallLayoutControls) ShowWindow(true);
}

void LMacWindow::WindowSizeSettingsStore(const char* section) {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return;
    LUserSettingSetBool(section, "Maximized", IsWindowMaximized());
    int x = 0, y = 0, width = 0, height = 0;
    GetWindowPosition(x, y);
    GetWindowSize(width, height);
    // Mirrors WindowSizeSettingsRestore, which adds these two heights back.
    height -= GetToolbarHeightPixels() + GetStatusBarHeightPixels();
    LUserSettingSetInt(section, "X", x);
    LUserSettingSetInt(section, "Y", y);
    LUserSettingSetInt(section, "Width", width);
    LUserSettingSetInt(section, "Height", height);
}

bool LMacWindow::IsWindowMaximized(LNativeView* handle) {
    zephon::ui::AssertMainThread();
    LWindow* window = GetThisProperty(handle);
    LNativeWindow* platform = window != nullptr ? window->GetPlatformWindow() : nullptr;
    // Counts as maximized only for resizable windows that are zoomed.
    return platform != nullptr && (platform->styleMask() & LNativeWindow::kResizable) != 0 && platform->isZoomed();
}

bool LMacWindow::IsWindowMinimized(LNativeView* handle) {
    zephon::ui::AssertMainThread();
    LWindow* window = GetThisProperty(handle);
    LNativeWindow* platform = window != nullptr ? window->GetPlatformWindow() : nullptr;
    return platform != nullptr && platform->isMiniaturized();
}

bool LMacWindow::IsWindowInFullScreen() const {
    zephon::ui::AssertMainThread();
    return pWindowManager && pWindowManager->isWindowInFullScreen();
}

int LMacWindow::GetTitleBarHeightPixels(LNativeView* handle) {
    zephon::ui::AssertMainThread();
    LWindow* window = GetThisProperty(handle);
    if (window == nullptr || !window->IsRealWindow() || window->GetPlatformWindow() == nullptr) return 0;
    // The title bar drawn for the window (a window without one has none).
    const LNativeRect frame = window->GetPlatformWindow()->frame();
    const LNativeRect content = window->GetPlatformWindow()->contentRectForFrame(frame);
    // The title bar height is the frame height minus the content-rect height, each converted to
    // pixels separately.
    return window->GetPixelsFromLogicalPoints(frame.size.height) - window->GetPixelsFromLogicalPoints(content.size.height);
}

int LMacWindow::GetToolbarHeightPixels(LNativeView* handle) {
    zephon::ui::AssertMainThread();
    LWindow* window = GetThisProperty(handle);
    LNativeWindow* platform = window != nullptr ? window->GetPlatformWindow() : nullptr;
    // The toolbar counts only when the handle is the platform window's content view and the
    // toolbar is visible.
    if (platform == nullptr || platform->contentView() != handle || !platform->isToolbarVisible()) return 0;
    // The part of the content rectangle above the content view.
    return int(platform->toolbarHeight() * window->GetBackingScaleFactor());
}

int LMacWindow::GetStatusBarHeightPixels(LNativeView* handle) {
    zephon::ui::AssertMainThread();
    LWindow* window = GetThisProperty(handle);
    // The status bar counts only when the window has a control handle for 800.
    if (window == nullptr || window->GetControlHandle(800) == nullptr) return 0;
    // A fixed 30 points, scaled to pixels: 60 at a backing factor of 2.0.
    return int(30 * window->GetBackingScaleFactor());
}

int LMacWindow::GetHScrollBarHeightPixels() const {
    zephon::ui::AssertMainThread();
    // The theme's scroller, measured once; both directions alike.
    static const double kWidth = zephon::ui::Widget::ScrollerWidth();
    return int(GetPixelsFromLogicalPointsFloat(kWidth));
}

