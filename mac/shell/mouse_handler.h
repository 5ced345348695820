#pragma once
// LMouseHandler: the mouse receiver of a view. Positions are integer pixels
// from the view's top-left corner, y downward. In direct mode (a window
// whose content view carries kHandleMouseEventsDirectly) the handler watches
// the application's events itself and still reports view pixels.

#include <memory>

#include "mac/shell/native_view.h"

class LWindow;
class LCocoaViewBase;

extern const unsigned char kHandleMouseEventsDirectly;

class LMouseHandler {
public:
    LMouseHandler() = default;
    virtual ~LMouseHandler() { MouseHandlerDestroy(); }
    LMouseHandler(const LMouseHandler&) = delete;
    LMouseHandler& operator=(const LMouseHandler&) = delete;

    virtual void EvMouseIn() {}
    virtual void EvMouseOut() {}
    virtual void EvLButtonDown(int, int) {}
    virtual void EvDoubleClick(int, int) {}
    virtual void EvLButtonUp(int, int) {}
    virtual void EvRButtonUp(int, int) {}
    virtual void EvRButtonDown(int, int) {}
    virtual void EvMouseMove(int, int) {}
    virtual void EvMouseHover(int, int) {}
    virtual void EvMouseWheel(int, int, int) {}
    virtual void EvMouseHWheel(int, int, int) {}

    void MouseHandlerInit(LWindow& window, LCocoaViewBase* view);
    void MouseHandlerInit(LWindow& window);
    void MouseHandlerDestroy();
    bool MousePositionGet(const LNativeEvent* event, int& x, int& y) const;

    bool EvMouseDown(const LNativeEvent& event);
    bool EvMouseUp(const LNativeEvent& event);
    bool EvRightMouseDown(const LNativeEvent& event);
    bool EvRightMouseUp(const LNativeEvent& event);
    bool EvMouseMoved(const LNativeEvent& event);
    bool EvMouseWheel(const LNativeEvent& event);
    bool EvMouseEntered(const LNativeEvent* event);
    bool EvMouseExited(const LNativeEvent* event);

    LWindow* GetWindow() const { return window_; }
    // The view, while it lives.
    LCocoaViewBase* GetView() const { return viewRef_.expired() ? nullptr : view_; }

private:
    void CreateMouseEventsHandler();

    void SetView(LCocoaViewBase* view);

    LWindow* window_ = nullptr;
    LCocoaViewBase* view_ = nullptr;
    std::weak_ptr<LNativeView> viewRef_;  // the handler may outlive the view
    int eventMonitor_ = 0;
};

// Rounds a wheel delta away from zero, times 8 for a wheel of lines.
int LMouseWheelDelta(double delta, bool precise);
