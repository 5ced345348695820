#pragma once
// LCoolButtonContainer: a window that paints its own cool buttons. A button
// handed the container (handleCustomDrawWith) asks it to paint on every
// draw; the container paints the button with the id into a paint context
// in backing pixels.

#include "mac/paint/cg_types.h"

class LPaintContext;
class LWindow;

class LCoolButtonContainer {
public:
    explicit LCoolButtonContainer(LWindow* window) : pWindow(window) {}
    virtual ~LCoolButtonContainer() = default;
    LCoolButtonContainer(const LCoolButtonContainer&) = delete;
    LCoolButtonContainer& operator=(const LCoolButtonContainer&) = delete;

    virtual void EvCoolButtonPaint(LPaintContext& context, int id) = 0;

    bool IsValid() const { return pWindow != nullptr; }
    // Paints the button with the id: the rectangle (points of the button)
    // becomes backing pixels (its y mirrored, as the button's space is
    // flipped), the context is scaled to pixels and the button's font made
    // current for the call. False when the container is not valid or its
    // window has no control with the id.
    bool EvCoolButtonCustomDraw(int id, CGContext& context, const CGRect& rect);

protected:
    LWindow* pWindow;
};
