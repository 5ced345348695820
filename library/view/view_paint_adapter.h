#pragma once
// The custom-drawn native control a surface owns: it turns the platform's
// paint, mouse, wheel, key, focus and size callbacks into the surface's Paint
// and view events. Positions are the control's pixels, which are the
// surface's coordinates.

#include "library/view/view_window.h"

template <class P>
class LViewPaintAdapterTemplate : public P {
public:
    using Surface = LViewWindowTemplate<P>;
    using Platform = LViewPlatform<P>;
    using Window = typename Platform::Window;
    using LPaintContext = typename Platform::PaintContext;
    using Box = LBoundingBox2T<float>;

    explicit LViewPaintAdapterTemplate(Surface& surface) : surface(surface) {}

    // Bound and focused: the tree takes the keys from the start.
    void Init(Window& window, int controlId) override {
        P::Init(window, controlId);
        this->SetFocus();
    }

    void EvMouseMove(int x, int y) override { surface.EventSendPosition(kViewEvMouseMove, x, y); }
    void EvLButtonDown(int x, int y) override { surface.EventSendPosition(kViewEvLButtonDown, x, y); }
    void EvLButtonUp(int x, int y) override { surface.EventSendPosition(kViewEvLButtonUp, x, y); }
    void EvDoubleClick(int x, int y) override { surface.EventSendPosition(kViewEvDoubleClick, x, y); }
    void EvRButtonDown(int x, int y) override { surface.EventSendPosition(kViewEvRButtonDown, x, y); }
    void EvRButtonUp(int x, int y) override { surface.EventSendPosition(kViewEvRButtonUp, x, y); }
    void EvMouseWheel(int x, int y, int delta) override {
        LViewEventMouseWheelData record(delta);
        record.pos = LPointTemplate<int>(x, y);
        surface.EventSendData(kViewEvMouseWheel, record);
    }
    void EvMouseHWheel(int x, int y, int delta) override {
        LViewEventMouseHWheelData record(delta);
        record.pos = LPointTemplate<int>(x, y);
        surface.EventSendData(kViewEvMouseHWheel, record);
    }
    void EvMouseOut() override { surface.EventSend(kViewEvMouseOut); }
    bool EvKeyDown(LKey key) override { return surface.EventSendKey(kViewEvKeyDown, key) == 1; }
    bool EvKeyUp(LKey key) override { return surface.EventSendKey(kViewEvKeyUp, key) == 1; }
    bool EvKeyRepeat(LKey key) override { return surface.EventSendKey(kViewEvKeyRepeat, key) == 1; }
    // One UTF-16 unit of the typed text: "é" arrives as U+00E9.
    bool EvChar(unsigned short unit) override { return surface.EventSendKey(kViewEvChar, LKey(unit, false)) == 1; }
    bool EvFocusLost() override { return surface.EventSend(kViewEvFocusLost) == 1; }
    void EvSize() override {
        surface.EventSendDimension(kViewEvSize, this->GetWidthPixels(), this->GetHeightPixels());
    }
    void Prepaint(LPaintContext& context) override { surface.Paint(context); }

    // One pixel more each way than the box, so its far edges are repainted.
    void InvalidateRect(Box box) {
        this->Update(static_cast<int>(box.GetLeft()), static_cast<int>(box.GetTop()),
                     static_cast<int>(box.GetWidth()) + 1, static_cast<int>(box.GetHeight()) + 1);
    }

private:
    Surface& surface;
};
