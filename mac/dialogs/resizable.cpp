/*
 * Binds a window to the resizable mix-in and keeps its layout in step with its size. Init records
 * the minimum size, registers this object as the window's resize handler and restores the stored
 * size; Destroy unbinds and stores the size. A resize goes through EvWindowDidResize, where a
 * sizing message may adjust the frame, and then EvBoundsChanged relays out only if the size really
 * changed. Every delegate event first checks the binding held in pWindow.
 */
#include "mac/dialogs/resizable.h"

#include "library/foundation/rectangle.h"
#include "mac/dialogs/resizable_frames.h"
#include "mac/shell/native_window.h"
#include "mac/shell/screen_space.h"

// The bound window is the one registered on the native view if there is one, otherwise the window
// passed in. The handler and the minimum size are set on that bound window.
void LResizable::ResizableInitCommon(LWindow& window, int minWidth, int minHeight) {
    LNativeView* view = window.GetWindowHandle();
    LWindow* owner = view != nullptr ? LCocoaWindow::GetThisProperty(view) : nullptr;
    pWindow = owner != nullptr ? owner : &window;
    pWindow->ResizableHandlerSet(this);
    iMinWidth = minWidth;
    iMinHeight = minHeight;
    pWindow->MinimumSizeSet(minWidth, minHeight);
}

void LResizable::ResizableInitCharUnits(LWindow& window, const char* settingsName, int width, int height,
                                        int minWidth, int minHeight) {
    const int minWidthPixels = window.MapCharacterUnitsToPixelsX(minWidth);
    const int minHeightPixels = window.MapCharacterUnitsToPixelsY(minHeight);
    ResizableInitCommon(window, minWidthPixels, minHeightPixels);
    window.WindowSizeSettingsRestore(settingsName, window.MapCharacterUnitsToPixelsX(width),
                                     window.MapCharacterUnitsToPixelsY(height), minWidthPixels, minHeightPixels,
                                     false);
}

// Unbinds before storing the size, so delegate events that arrive during the store find no bound
// window.
void LResizable::ResizableDestroy(LWindow& window, const char* settingsName) {
    window.ResizableHandlerSet(nullptr);
    pWindow = nullptr;
    window.WindowSizeSettingsStore(settingsName);
}

bool LResizable::IsBoundTo(const LMacWindow& window) const {
    return pWindow != nullptr && pWindow == &window && pWindow->IsWindowValid();
}

void LResizable::RelayoutControls() {
    if (pWindow != nullptr) RelayoutControls(static_cast<LWindow&>(*pWindow));
}

// Does nothing until the window is ready for layout and valid. If the screen index is outside the
// current screen list, only the frame correction is skipped. The controls are still laid out for
// the client size, with modal dialogs prevented during the layout.
void LResizable::RelayoutControls(LWindow& window) {
    if (!window.IsReadyToCallLayoutControls() || !window.IsWindowValid()) return;
    if (LNativeWindow* platform = window.GetPlatformWindow()) {
        const std::vector<LScreenInfo> screens = LNativeScreens::Current();
        const int screen = LMacWindow::GetScreen(platform);
        if (screen >= 0 && size_t(screen) < screens.size()) {
            const LScreenInfo& info = screens[size_t(screen)];
            // Inside the work area, on whole pixels, all four edges inward.
            LNativeRect frame = LResizableConstrainFrame(platform->frame(), info.visibleFrame);
            frame = LBackingAlignedRect(frame, info.backingScaleFactor, LAlign::kInward);
            platform->setFrame(frame, true);
        }
    }
    int width = 0, height = 0;
    window.GetClientSize(width, height);
    window.ModalDialogsPrevent();
    LayoutControls(width, height);
    window.ModalDialogsAllow();
}

// Compares the outer size with the size of the last layout, so two events at 800×600 relay out
// only once. The size is recorded after the relayout.
void LResizable::EvBoundsChanged(LWindow& window) {
    int width = 0, height = 0;
    window.GetWindowSize(width, height);
    if (width == iLastWidth && height == iLastHeight) return;
    RelayoutControls(window);
    iLastWidth = width;
    iLastHeight = height;
}

void LResizable::EvWindowDidResize(LMacWindow& window, const LNativeRect& previousFrame) {
    if (!IsBoundTo(window)) return;
    LNativeWindow* platform = window.GetPlatformWindow();
    if (platform == nullptr) return;
    // When a sizing message is set, the handler receives the dragged edge code and the rectangle's
    // address. Whatever rectangle it leaves is converted back to points and applied only if it
    // differs from the current frame. If there are no screens or the screen is unknown, the rest
    // of the event is skipped.
    if (iSizingMessage >= 0) {
        const std::vector<LScreenInfo> screens = LNativeScreens::Current();
        const int screen = LMacWindow::GetScreen(platform);
        if (screens.empty() || screen < 0) return;
        const LNativeRect frame = platform->frame();
        const int edge = LResizableEdgeCode(previousFrame, frame);
        // The desktop's pixel space; the handler may change the rectangle.
        const LNativeRect pixels = LMacWindow::ConvertScreenRectPointsToPixels(frame, screen);
        LRectangle rect(int(pixels.origin.x), int(pixels.origin.y), int(LRectMaxX(pixels)), int(LRectMaxY(pixels)));
        window.SendInterWinMessage(iSizingMessage, edge, reinterpret_cast<long>(&rect));
        const LNativeRect back = LMacWindow::ConvertScreenRectPixelsToPoints(
            LMakeRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top), nullptr);
        const LNativeRect now = platform->frame();
        if (back.origin.x != now.origin.x || back.origin.y != now.origin.y || back.size.width != now.size.width ||
            back.size.height != now.size.height) {
            platform->setFrame(back, true);
        }
    }
    EvBoundsChanged(static_cast<LWindow&>(window));
    window.ResizeCaptionFrame();
    window.RedrawWindow();
}

// When the window is bound, a positive zoom or unzoom command, chosen by whether the window is
// maximized, is sent and the system zoom is refused. Otherwise the system zoom proceeds.
bool LResizable::EvWindowShouldZoom(LMacWindow& window, const LNativeRect&) {
    if (!IsBoundTo(window)) return false;
    const int command = window.IsWindowMaximized() ? iUnzoomCommand : iZoomCommand;
    if (command > 0) {
        window.SendCommand(command);
        return false;
    }
    return true;
}

void LResizable::EvWindowWillMiniaturize(LMacWindow& window) {
    if (IsBoundTo(window) && iMiniaturizeCommand > 0) window.SendCommand(iMiniaturizeCommand);
}
