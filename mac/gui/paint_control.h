#pragma once
// LPaintControl: the base of every custom-drawn control, a paint surface
// bound to one view of a window (an LCocoaPaintControlImpl the window holds
// under a control id). The view turns the window system's drawing, sizing,
// keys and focus into the control's virtual events; the control turns its
// repaint requests into the view's invalidation. Main thread only.

#include <memory>

#include "library/foundation/rectangle.h"
#include "library/system/key.h"
#include "mac/paint/cg_types.h"
#include "mac/paint/paint_surface.h"

class LCocoaPaintControlImpl;
class LNativeView;
class LPaintContext;
class LWindow;

class LPaintControl : public LPaintSurface {
public:
    LPaintControl() = default;
    ~LPaintControl() override;
    LPaintControl(const LPaintControl&) = delete;
    LPaintControl& operator=(const LPaintControl&) = delete;

    // Binds to the view the window holds under the id; a view of another
    // kind leaves the control unbound.
    virtual void Init(LWindow& window, int id);
    virtual void EvMouseIn() {}
    virtual void EvMouseOut() {}
    virtual void EvMouseMove(int, int) {}
    virtual void EvMouseHover(int, int) {}
    virtual void EvLButtonDown(int, int) {}
    virtual void EvLButtonUp(int, int) {}
    virtual void EvRButtonUp(int, int) {}
    virtual void EvRButtonDown(int, int) {}
    virtual void EvMButtonUp(int, int) {}
    virtual void EvMButtonDown(int, int) {}
    virtual void EvMouseWheel(int, int, int) {}
    virtual void EvMouseHWheel(int, int, int) {}
    virtual void EvDoubleClick(int, int) {}
    virtual bool EvKeyDown(LKey) { return false; }
    virtual bool EvKeyRepeat(LKey) { return false; }
    virtual bool EvKeyUp(LKey) { return false; }
    virtual bool EvChar(char) { return false; }
    virtual bool EvFocusSet() { return false; }
    virtual bool EvFocusLost() { return false; }
    virtual void PaintControlCommand(int, int) {}
    virtual void EvSize() {}
    virtual void EvShow(bool) {}
    virtual void EvDisplayScaleFactorChanged(double) {}
    virtual void Paint(LPaintContext& context) = 0;

    void DestroyPaintControl();
    bool IsValid() const { return view != nullptr; }
    bool IsEnabled() const;
    LNativeView* GetControlHandle() const;
    LWindow* GetControlParentWindow() const { return parentWindow; }
    // The parent window's real window handle; null when unbound.
    LNativeView* GetControlParent() const;

    // The whole control, or a rectangle of it in pixels, is painted again.
    void Update();
    void Update(int x, int y, int width, int height);
    void Update(const LRectangle& rect) { Update(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top); }
    // The surface takes the view's size in pixels.
    void UpdateSize();

    // The paint pass of the view's draw: the dirty rectangle in points.
    void EvPaint(CGContext& context, const CGRect& dirty);

    // The control bound to a paint-control view; null for any other view.
    static LPaintControl* GetThisProperty(LNativeView* view);

private:
    std::shared_ptr<LNativeView> view;
    LWindow* parentWindow = nullptr;
    bool greyWhenDisabled = true;
    double backingScale = 1.0;
};
