#pragma once
// LPaintControl: the base of every custom-drawn control, a paint surface
// bound to one view of a window (an LCocoaPaintControlImpl the window holds
// under a control id). The view turns the window system's drawing, sizing,
// keys and focus into the control's virtual events; the control turns its
// requests (repaint, capture, cursor, focus) into operations on the view.
// Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "library/foundation/rectangle.h"
#include "library/system/cf/associated_data.h"
#include "library/system/key.h"
#include "mac/paint/cg_types.h"
#include "mac/paint/paint_surface.h"
#include "mac/shell/mouse_handler.h"

class LCocoaPaintControlImpl;
class LPaintControl;

// Hands the view's mouse events to its control; a move outside the control
// is dropped unless the control holds the mouse capture.
class LPaintControlMouseHandler : public LMouseHandler {
public:
    explicit LPaintControlMouseHandler(LPaintControl& control) : control_(control) {}

    void EvMouseIn() override;
    void EvMouseOut() override;
    void EvLButtonDown(int x, int y) override;
    void EvDoubleClick(int x, int y) override;
    void EvLButtonUp(int x, int y) override;
    void EvRButtonUp(int x, int y) override;
    void EvRButtonDown(int x, int y) override;
    void EvMouseMove(int x, int y) override;
    void EvMouseHover(int x, int y) override;
    void EvMouseWheel(int x, int y, int delta) override;
    void EvMouseHWheel(int x, int y, int delta) override;

private:
    LPaintControl& control_;
};
class LNativeView;
class LPaintContext;
class LWindow;

class LPaintControl : public LPaintSurface {
public:
    LPaintControl() : mouseHandler(*this) {}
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
    // One UTF-16 unit of the typed text.
    virtual bool EvChar(unsigned short) { return false; }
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

    // The one mouse capture of the application, for this control's view.
    void SetCapture();
    void ReleaseCapture();
    bool IsCaptured() const;
    // 1 the left button, 2 the middle one, 3 the right one; false for others.
    static bool IsMouseButtonPressed(unsigned button);
    static void SetCursorTypeArrow();
    static void SetCursorTypeHand();
    static void SetCursorTypeHandOpen();
    static void SetCursorTypeHandClosed();
    static void SetCursorTypeIBeam();

    // The parent window's conversions; 0 when unbound.
    int MapCharacterUnitsToPixelsX(float units) const;
    int MapCharacterUnitsToPixelsY(float units) const;
    // The view's position on the screen in pixels; untouched when unbound.
    void GetPositionAbsolutePixels(int& x, int& y) const;
    void GetPositionAbsoluteScreenPixels(int& x, int& y) const;
    void SendParentInterWinMessage(int id, long a, long b);
    void SetFocus();
    // The control lives in a scroll view whose document view is its view;
    // before Init.
    void SetScrollable();
    bool IsScrollable() const { return scrollable; }
    // The view the control paints (the scroll view's document view when
    // scrollable); null while unbound.
    LCocoaPaintControlImpl* GetPaintView() const;
    double GetBackingScale() const { return backingScale; }

    // The paint pass of the view's draw: the dirty rectangle in points.
    void EvPaint(CGContext& context, const CGRect& dirty);

    // The control bound to a paint-control view; null for any other view.
    static LPaintControl* GetThisProperty(LNativeView* view);

private:
    void BackingPropertiesChanged(double oldScale);

    std::shared_ptr<LNativeView> view;
    LWindow* parentWindow = nullptr;
    LPaintControlMouseHandler mouseHandler;
    bool greyWhenDisabled = true;
    int32_t cornerRadius = 0;
    double backingScale = 1.0;
    bool scrollable = false;
    int backingObserver = 0;
    const void* observedWindow = nullptr;
};

// Points of a polygon that the paint pass clips to, when a view carries them
// under kPolygonPointsArrayKey (LAssociatedData direct data).
class LPolygonPointsArray : public LAssociatedObject {
public:
    std::vector<CGPoint> points;
};
extern const unsigned char kPolygonPointsArrayKey;
