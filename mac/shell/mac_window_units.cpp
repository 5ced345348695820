// LMacWindow: units and metrics, geometry and visibility.
#include <algorithm>
#include <cmath>

#include "library/system/settings/user_settings.h"
#include "mac/shell/cocoa_panel_impl.h"
#include "mac/shell/cocoa_window_content_view.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/mac_window_manager.h"
#include "mac/shell/mouse_capture.h"
#include "mac/shell/mouse_handler.h"
#include "mac/shell/native_application.h"
#include "mac/shell/native_window.h"
#include "mac/shell/screen_space.h"
#include "mac/shell/window.h"
#include "mac/shell/window_units.h"
#include "platform/ui/screens.h"

namespace {

int Trunc(double v) { return int(v); }

}  // namespace

double LMacWindow::GetBackingScaleFactor(LNativeView* view) {
    double scale = 0;
    LNativeWindow* window = view != nullptr ? view->window() : nullptr;
    if (window != nullptr && window->screenIndex() >= 0) {
        scale = window->backingScaleFactor();
    } else {
        const std::vector<LScreenInfo> screens = LNativeScreens::Current();
        const int main = LNativeScreens::MainScreenIndex();
        if (main >= 0) scale = screens[size_t(main)].backingScaleFactor;
    }
    return LUsableBackingScale(scale);
}

int LMacWindow::GetPixelsFromLogicalPoints(int points) const {
    return LPixelsFromPointsTruncated(points, GetBackingScaleFactor());
}

int LMacWindow::GetPixelsFromLogicalPoints(double points) const {
    return LPixelsFromPointsRounded(points, GetBackingScaleFactor());
}

double LMacWindow::GetPixelsFromLogicalPointsFloat(double points) const {
    return LPixelsFromPointsFloat(points, GetBackingScaleFactor());
}

double LMacWindow::GetLogicalPointsFromPixels(double pixels) const {
    return LPointsFromPixels(pixels, GetBackingScaleFactor());
}

int LMacWindow::MapCharacterUnitsToPixelsX(float units) const { return LPixelsFromCharacterUnits(units, fCharWidthPixels); }

int LMacWindow::MapCharacterUnitsToPixelsY(float units) const {
    return LPixelsFromCharacterUnits(units, fCharHeightPixels);
}

void LMacWindow::UpdateCharacterSizes(float widthPixels, float heightPixels, float widthPoints, float heightPoints) {
    fCharWidthPixels = widthPixels;
    fCharHeightPixels = heightPixels;
    fCharWidthPoints = widthPoints;
    fCharHeightPoints = heightPoints;
}

LNativeRect LMacWindow::ConvertToCocoaRect(LNativeView*, int x, int y, int width, int height) const {
    return LPointsRectFromPixels(x, y, width, height, GetBackingScaleFactor());
}

void LMacWindow::ConvertFromCocoaRect(LNativeView*, const LNativeRect& r, int& x, int& y, int& width, int& height) const {
    LPixelsFromPointsRect(r, GetBackingScaleFactor(), x, y, width, height);
}

void LMacWindow::ConvertFromCocoaPoint(LNativeView*, LNativePoint p, int& x, int& y) const {
    LPixelsFromPointsPoint(p, GetBackingScaleFactor(), x, y);
}

// ---- Geometry ---------------------------------------------------------------

LNativeRect LMacWindow::ConvertScreenRectPixelsToPoints(const LNativeRect& pixels, int* screen) {
    const std::vector<LScreenInfo> screens = LNativeScreens::Current();
    return LConvertScreenRectPixelsToPoints(screens, pixels, screen);
}

LNativeRect LMacWindow::ConvertScreenRectPointsToPixels(const LNativeRect& points, int screen) {
    const std::vector<LScreenInfo> screens = LNativeScreens::Current();
    return LConvertScreenRectPointsToPixels(screens, points, screen);
}

int LMacWindow::GetScreen(LNativeWindow* window) {
    const int index = window != nullptr ? window->screenIndex() : -1;
    return index >= 0 ? index : LNativeScreens::MainScreenIndex();
}

void LMacWindow::GetCursorPosPixels(int& x, int& y) {
    zephon::ui::Point p;
    if (!zephon::ui::PointerPosition(p)) return;
    const zephon::ui::Rect root{p.x, p.y, 0, 0};
    const LNativeRect global = LGlobalRectFromRoot(root, LNativeScreens::PrimaryRootGeometry());
    const LNativeRect pixels = ConvertScreenRectPointsToPixels(global, -1);
    x = Trunc(pixels.origin.x);
    y = Trunc(pixels.origin.y);
}

void LMacWindow::GetWindowPosition(int& x, int& y) const {
    if (!bRealWindow) {
        _GetControlAbsoluteScreenPositionPixels(hWindow, x, y);
        return;
    }
    x = y = 0;
    const std::vector<LScreenInfo> screens = LNativeScreens::Current();
    if (screens.empty() || !pCocoaWindow) return;
    const int screen = screens.size() == 1 ? 0 : GetScreen(pCocoaWindow.get());
    const LNativeRect pixels = LConvertScreenRectPointsToPixels(screens, pCocoaWindow->frame(), screen);
    x = Trunc(pixels.origin.x);
    y = Trunc(pixels.origin.y);
}

void LMacWindow::GetWindowSize(int& width, int& height) const {
    width = height = 0;
    LNativeRect f{};
    if (bRealWindow && pCocoaWindow) {
        f = pCocoaWindow->frame();
    } else if (hWindow != nullptr) {
        f = hWindow->frame();
    }
    width = GetPixelsFromLogicalPoints(f.size.width);
    height = GetPixelsFromLogicalPoints(f.size.height);
}

void LMacWindow::GetClientSize(int& width, int& height) const {
    width = height = 0;
    if (hWindow == nullptr) return;
    const LNativeRect f = bRealWindow && pCocoaWindow
                              ? pCocoaWindow->contentRectForFrame(pCocoaWindow->frame())
                              : hWindow->frame();
    width = GetPixelsFromLogicalPoints(f.size.width);
    height = GetPixelsFromLogicalPoints(f.size.height);
    if (bRealWindow) height += GetToolbarHeightPixels();
}

void LMacWindow::GetClientSizeMinusToolbarMinusStatusBar(int& width, int& height) const {
    GetClientSize(width, height);
    if (bRealWindow) height -= GetToolbarHeightPixels();
    height -= GetStatusBarHeightPixels();
}

void LMacWindow::GetWindowRect(LNativeView* handle, RECT& rect) {
    LWindow* window = GetThisProperty(handle);
    if (window == nullptr) return;
    if (!window->IsRealWindow()) {
        int x = 0, y = 0, w = 0, h = 0;
        window->GetWindowPosition(x, y);
        window->GetWindowSize(w, h);
        rect = RECT{x, y, x + w, y + h};
        return;
    }
    LNativeWindow* platform = window->GetPlatformWindow();
    if (platform == nullptr || platform->contentView() != handle) return;
    const LNativeRect p = ConvertScreenRectPointsToPixels(platform->frame(), platform->screenIndex());
    rect = RECT{Trunc(p.origin.x), Trunc(p.origin.y), Trunc(p.origin.x + p.size.width),
                Trunc(p.origin.y + p.size.height)};
}

void LMacWindow::ClientToScreen(LNativeView* view, LPoint* point) const {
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
    x = y = 0;
    if (view == nullptr || hWindow == nullptr) return;
    LNativeRect f = view == hWindow ? LNativeRect{} : view->frame();
    for (LNativeView* v = view->superview(); v != nullptr && view != hWindow && v != hWindow; v = v->superview()) {
        f.origin.x += v->frame().origin.x;
        f.origin.y += v->frame().origin.y;
    }
    int w = 0, h = 0;
    ConvertFromCocoaRect(hWindow, f, x, y, w, h);
    LPoint p{x, y};
    ClientToScreen(hWindow, &p);
    x = p.x;
    y = p.y;
}

LNativePoint LMacWindow::ConvertToCocoaPointScreen(int x, int y) const {
    const double s = GetBackingScaleFactor();
    LNativePoint p{x / s, y / s};
    zephon::ui::Point origin;
    if (hWindow != nullptr && hWindow->rootOrigin(origin)) {
        const zephon::ui::Rect root{origin.x + p.x, origin.y + p.y, 1, 1};
        const LNativeRect global = LGlobalRectFromRoot(root, LNativeScreens::PrimaryRootGeometry());
        return LNativePoint{global.origin.x, global.origin.y};
    }
    return p;
}

void LMacWindow::MoveWindowPixels(int x, int y, int width, int height, bool restrictToScreen) {
    if (!bRealWindow) {
        if (hWindow != nullptr) hWindow->setFrame(ConvertToCocoaRect(hWindow, x, y, width, height));
        return;
    }
    iCenterMode = 3;
    int screen = -1;
    LNativeRect f = ConvertScreenRectPixelsToPoints(LMakeRect(x, y, width, height), &screen);
    if (LRectIsEmpty(f) || !pCocoaWindow) return;
    if (restrictToScreen && screen >= 0) {
        const LNativeRect v = LNativeScreens::Current()[size_t(screen)].frame;
        if (!LRectContainsRect(v, f)) {
            const double w = std::min(f.size.width, v.size.width);
            const double h = std::min(f.size.height, v.size.height);
            f.origin.x = std::min(std::max(f.origin.x, v.origin.x) + w, LRectMaxX(v)) - w;
            f.origin.y = std::min(std::max(f.origin.y, v.origin.y) + h, LRectMaxY(v)) - h;
            f.size.width = w;
            f.size.height = h;
        }
    }
    pCocoaWindow->setFrame(f, true);
}

void LMacWindow::SizeDialogPixels(int width, int height) {
    if (!bRealWindow) {
        if (hWindow != nullptr) hWindow->setFrameSize(LNativeSize{GetLogicalPointsFromPixels(width), GetLogicalPointsFromPixels(height)});
        return;
    }
    SizeDialogPixelsMac(width, height, false);
}

void LMacWindow::SizeDialogPixelsMac(int width, int height, bool) {
    if (!pCocoaWindow) return;
    if (width == 0) width = 1;
    if (height == 0) height = 1;
    if (IsWindowInFullScreen()) pCocoaWindow->toggleFullScreen();
    height += GetTitleBarHeightPixels();
    const LNativeRect frame = pCocoaWindow->frame();
    const LNativeRect pixels = ConvertScreenRectPointsToPixels(frame, pCocoaWindow->screenIndex());
    const LNativeRect points =
        ConvertScreenRectPixelsToPoints(LMakeRect(Trunc(pixels.origin.x), Trunc(pixels.origin.y), width, height), nullptr);
    if (pWindowManager && pWindowManager->isWindowTogglingFullScreen()) {
        pWindowManager->setWindowFrameOnExitingFullScreen(points);
        return;
    }
    pCocoaWindow->setFrame(points, true);
}

void LMacWindow::CenterDialog() {
    if (!pCocoaWindow) return;
    iCenterMode = 2;
    const std::vector<LScreenInfo> screens = LNativeScreens::Current();
    const int screen = GetScreen(pCocoaWindow.get());
    if (screen < 0) return;
    const LNativeRect v = screens[size_t(screen)].visibleFrame;
    const LNativeRect w = pCocoaWindow->frame();
    const float x = float(v.origin.x + 0.5 * v.size.width - w.size.width / 2);
    const float y = float(v.origin.y + 0.5 * v.size.height - w.size.height / 2);
    pCocoaWindow->setFrame(LBackingAlignedRect(LMakeRect(x, y, w.size.width, w.size.height),
                                               screens[size_t(screen)].backingScaleFactor, LAlign::kNearest),
                           true);
}

namespace {

double Clamp(double v, double low, double high) { return v <= low ? low : std::min(v, high); }

}  // namespace

void LMacWindow::CenterToParent() {
    if (!pCocoaWindow) return;
    LNativeView* parentHandle = GetParentHandle();
    LNativeWindow* parent = GetCocoaWindow(parentHandle);
    if (parent == nullptr) {
        CenterDialog();
        return;
    }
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
    minWidth = std::min(minWidth, m.GetWidth());
    minHeight = std::min(minHeight, m.GetHeight());
    int width = LUserSettingGetInt(section, "Width", defaultWidth, minWidth, m.GetWidth());
    int height = LUserSettingGetInt(section, "Height", defaultHeight, minHeight, m.GetHeight());
    height += GetToolbarHeightPixels() + GetStatusBarHeightPixels();
    width = int(Clamp(width, minWidth, m.GetWidth()));
    height = int(Clamp(height, minHeight, m.GetHeight()));
    if (LUserSettingGetBool(section, "Maximized", defaultMaximized)) {
        if (pCocoaWindow) pCocoaWindow->zoom();
        return;
    }
    const int x = LUserSettingGetInt(section, "X", 200, m.left, m.left + m.GetWidth() - width);
    const int y = LUserSettingGetInt(section, "Y", 200, m.top, m.top + m.GetHeight() - height);
    MoveWindowPixels(x, y, width, height, false);
    if (bReadyToCallLayoutControls) ShowWindow(true);
}

void LMacWindow::WindowSizeSettingsStore(const char* section) {
    if (hWindow == nullptr) return;
    LUserSettingSetBool(section, "Maximized", IsWindowMaximized());
    int x = 0, y = 0, width = 0, height = 0;
    GetWindowPosition(x, y);
    GetWindowSize(width, height);
    height -= GetToolbarHeightPixels() + GetStatusBarHeightPixels();
    LUserSettingSetInt(section, "X", x);
    LUserSettingSetInt(section, "Y", y);
    LUserSettingSetInt(section, "Width", width);
    LUserSettingSetInt(section, "Height", height);
}

bool LMacWindow::IsWindowMaximized(LNativeView* handle) {
    LWindow* window = GetThisProperty(handle);
    LNativeWindow* platform = window != nullptr ? window->GetPlatformWindow() : nullptr;
    return platform != nullptr && (platform->styleMask() & LNativeWindow::kResizable) != 0 && platform->isZoomed();
}

bool LMacWindow::IsWindowMinimized(LNativeView* handle) {
    LWindow* window = GetThisProperty(handle);
    LNativeWindow* platform = window != nullptr ? window->GetPlatformWindow() : nullptr;
    return platform != nullptr && platform->isMiniaturized();
}

bool LMacWindow::IsWindowInFullScreen() const { return pWindowManager && pWindowManager->isWindowInFullScreen(); }

int LMacWindow::GetTitleBarHeightPixels(LNativeView* handle) {
    LWindow* window = GetThisProperty(handle);
    if (window == nullptr || !window->IsRealWindow() || window->GetPlatformWindow() == nullptr) return 0;
    // The title bar drawn for the window (a window without one has none).
    const LNativeRect frame = window->GetPlatformWindow()->frame();
    const LNativeRect content = window->GetPlatformWindow()->contentRectForFrame(frame);
    return window->GetPixelsFromLogicalPoints(frame.size.height) - window->GetPixelsFromLogicalPoints(content.size.height);
}

int LMacWindow::GetToolbarHeightPixels(LNativeView*) { return 0; }

int LMacWindow::GetStatusBarHeightPixels(LNativeView* handle) {
    LWindow* window = GetThisProperty(handle);
    if (window == nullptr || window->GetControlHandle(800) == nullptr) return 0;
    return int(30 * window->GetBackingScaleFactor());
}

int LMacWindow::GetHScrollBarHeightPixels() const { return int(GetPixelsFromLogicalPointsFloat(15)); }

// ---- Visibility, focus and activation ----------------------------------------

void LMacWindow::ShowWindow(bool show) {
    if (!bRealWindow) {
        if (hWindow == nullptr) return;
        const bool wasHidden = hWindow->isHidden();
        hWindow->setHidden(!show);
        if (show && wasHidden) LMacInvalidateHierarchy(hWindow);
        if (show) hWindow->setNeedsDisplay(true);
        return;
    }
    if (!pCocoaWindow) return;
    if (show) {
        pCocoaWindow->makeKeyAndOrderFront();
        return;
    }
    if (IsWindowInFullScreen()) {
        pCocoaWindow->toggleFullScreen();
        if (pWindowManager && pWindowManager->isWindowTogglingFullScreen()) {
            pWindowManager->hideWindowOnExitingFullScreen();
            return;
        }
    }
    pCocoaWindow->orderOut();
}

bool LMacWindow::IsWindowVisible() const {
    if (bRealWindow) return pCocoaWindow && pCocoaWindow->isVisible();
    return hWindow != nullptr && !hWindow->isHiddenOrHasHiddenAncestor();
}

bool LMacWindow::IsWindowVisible(LNativeView* handle) {
    LWindow* window = GetThisProperty(handle);
    return window != nullptr && window->IsWindowVisible();
}

bool LMacWindow::IsWindowReallyVisible(LNativeView* handle) {
    LWindow* window = GetThisProperty(handle);
    if (window == nullptr) return false;
    if (IsWindowMinimized(handle)) return false;
    return window->IsWindowVisible();
}

bool LMacWindow::IsWindowEnabled() const {
    if (!bRealWindow) return hWindow != nullptr && hWindow->isEnabled();
    if (!pCocoaWindow || !pCocoaWindow->enabled()) return false;
    if (LNativeApplication::Shared().isActive()) return pCocoaWindow->isKeyWindow();
    return pCocoaWindow->childWindows().empty();
}

void LMacWindow::EnableWindow(LNativeView* handle, bool enable) {
    LNativeWindow* window = GetCocoaWindow(handle);
    if (window != nullptr) window->setEnabled(enable);
}

void LMacWindow::RedrawWindow() {
    if (pWindowManager && pWindowManager->isWindowTogglingFullScreen()) {
        pWindowManager->redrawWindowOnExitingFullScreen();
        return;
    }
    if (hWindow != nullptr) hWindow->setNeedsDisplay(true);
}

void LMacWindow::SetWindowCloseButton(bool show) {
    if (!pCocoaWindow) return;
    const unsigned long mask = pCocoaWindow->styleMask();
    pCocoaWindow->setStyleMask(show ? (mask | LNativeWindow::kClosable) : (mask & ~LNativeWindow::kClosable));
}

void LMacWindow::MinimumSizeSet(int width, int height) {
    if (!pCocoaWindow) return;
    const double s = GetBackingScaleFactor();
    pCocoaWindow->setMinSize(LNativeSize{width / s, height / s});
}

void LMacWindow::ResizableHandlerSet(LResizableEvents* handler) {
    if (pWindowManager) pWindowManager->setResizableHandler(handler);
}

void LMacWindow::SetFocus(int id) {
    if (LNativeView* view = GetControlHandle(id)) _SetFocus(view);
}

void LMacWindow::_SetFocus(LNativeView* view) {
    LNativeWindow* window = GetCocoaWindow(view);
    if (window != nullptr) window->makeFirstResponder(view);
}

LNativeView* LMacWindow::GetFocus() {
    LNativeWindow* key = LNativeApplication::Shared().keyWindow();
    return key != nullptr ? key->firstResponder() : nullptr;
}

LNativeView* LMacWindow::GetActiveWindow() {
    LNativeWindow* key = LNativeApplication::Shared().keyWindow();
    return key != nullptr && key->delegate() != nullptr ? key->contentView() : nullptr;
}

bool LMacWindow::IsWindowForeground(LNativeView* handle) {
    LNativeWindow* window = GetCocoaWindow(handle);
    return window != nullptr && window->isKeyWindow();
}

void LMacWindow::SetWindowTop(LNativeView* handle) {
    SetWindowTopNoFocus(handle);
    LNativeWindow* window = GetCocoaWindow(handle);
    if (window != nullptr) window->makeKeyAndOrderFront();
}

void LMacWindow::SetWindowTopNoFocus(LNativeView* handle) {
    LNativeWindow* window = GetCocoaWindow(handle);
    if (window == nullptr) return;
    const int before = window->level();
    window->setLevel(LNativeWindow::LevelForKey(5));
    auto* panel = dynamic_cast<LCocoaPanelImpl*>(window);
    if (panel != nullptr && before == LNativeWindow::kNormalLevel) panel->setIsTopMost(true);
}

void LMacWindow::SetWindowFocusNoTop(LNativeView* handle) {
    LNativeWindow* window = GetCocoaWindow(handle);
    if (window == nullptr) return;
    auto* panel = dynamic_cast<LCocoaPanelImpl*>(window);
    if (panel != nullptr && panel->isTopMost()) {
        panel->setLevel(LNativeWindow::kNormalLevel);
        panel->setIsTopMost(false);
    } else if (panel == nullptr) {
        window->setLevel(LNativeWindow::kNormalLevel);
    }
    if (window->isMiniaturized()) window->deminiaturize();
    window->makeKeyAndOrderFront();
}

void LMacWindow::SetForegroundWindow(LNativeView* handle) {
    LNativeApplication::Shared().activateIgnoringOtherApps(false);
    LNativeWindow* window = GetCocoaWindow(handle);
    if (window != nullptr) window->makeKeyAndOrderFront();
}

bool LMacWindow::IsCaptured() const {
    LMouseHandler* held = LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture();
    auto* view = dynamic_cast<LCocoaViewBase*>(hWindow);
    return held != nullptr && view != nullptr && view->mouseHandler() == held;
}

void LMacWindow::ReleaseCapture() { LCocoaMouseCaptureImpl::sharedMouseCapture().releaseCapture(); }

void LMacWindow::EvWindowDidBecomeKey() {
    if (bReadyToCallLayoutControls) {
        EnableControls();
        RedrawWindow();
    }
    EvActivate();
}

void LMacWindow::EvWindowDidResignKey() {
    if (!IsWindowMinimized()) {
        EnableControls();
        RedrawWindow();
    }
    EvDeactivate();
}

void LMacWindow::EvWindowWillMiniaturize() { EvHide(); }

// ---- Dark theme caption -------------------------------------------------------

bool LMacWindow::IsDarkThemeEnabled() const { return bDarkTheme; }

void LMacWindow::SetCaption(const char* text) {
    if (!pCocoaWindow || (pCocoaWindow->styleMask() & LNativeWindow::kTitled) == 0) return;
    const std::string caption = text != nullptr ? text : "";
    if (IsDarkThemeEnabled()) {
        strCaption = caption;
        if (pCaptionView) {
            pCocoaWindow->setTitle("");
        } else {
            DarkThemeWindowCaptionViewAdd();
        }
        ResizeCaptionFrame();
        return;
    }
    pCocoaWindow->setTitle(caption);
}

void LMacWindow::DarkThemeWindowCaptionViewAdd() {
    if (pCaptionView || !pCocoaWindow) return;
    const LNativeRect t = pCocoaWindow->frame();
    pCocoaWindow->platform().SetCaption(strCaption, true, std::max(0.0, t.size.width - 130));
    pCocoaWindow->setTitle("");
    pCaptionView = true;
}

void LMacWindow::ResizeCaptionFrame() {
    if (!pCaptionView || !pCocoaWindow) return;
    const double w = pCocoaWindow->platform().TextWidth(strCaption);
    const LNativeRect t = pCocoaWindow->frame();
    double width = t.size.width - 130;
    if (width < w) width = std::min(w + 2, t.size.width - 65);
    pCocoaWindow->platform().SetCaption(strCaption, !IsWindowInFullScreen(), std::max(0.0, width));
}

void LMacWindow::DarkThemeWindowCaptionViewRemove() {
    if (pCocoaWindow) pCocoaWindow->platform().RemoveCaption();
    pCaptionView = false;
}

void LMacWindow::DarkThemeInitLXA() {
    if (bDarkTheme && !bLxaGenerated) return;
    bDarkTheme = true;
    if (bRealWindow && pCocoaWindow) {
        pCocoaWindow->setBackgroundRGB(75, 75, 75);
    } else if (!bRealWindow) {
        LMacWindow* real = GetRealParent();
        if (real != nullptr && real != this && !real->IsDarkThemeEnabled()) {
            bDarkTheme = false;
            return;
        }
    }
    if (auto* content = dynamic_cast<LCocoaWindowContentView*>(hWindow)) content->setHasDarkBackground(true);
    if (pCocoaWindow) {
        pCocoaWindow->setStyleMask(pCocoaWindow->styleMask() | LNativeWindow::kTexturedBackground);
        pCocoaWindow->platform().SetDarkTitleBar(true);
        if (pCocoaWindow->styleMask() & LNativeWindow::kTitled) {
            DarkThemeWindowCaptionViewRemove();
            DarkThemeWindowCaptionViewAdd();
            ResizeCaptionFrame();
        }
    }
}

void LMacWindow::DisableDarkTheme() {
    if (!bDarkTheme) return;
    if (auto* content = dynamic_cast<LCocoaWindowContentView*>(hWindow)) content->setHasDarkBackground(false);
    bDarkTheme = false;
    if (pCocoaWindow) {
        pCocoaWindow->platform().SetDarkTitleBar(false);
        if (pCaptionView) {
            pCocoaWindow->platform().SetCaption("", false, 0);
            pCocoaWindow->setTitle(strCaption);
        }
    }
    LMacWindow* real = GetRealParent();
    if (real != nullptr && real != this) real->DisableDarkTheme();
}
