#pragma once
// LGuiBitmapEnabledDisabled: a toolbar button's bitmap (the source, loaded
// by its owner) and its three looks: normal (the source itself), disabled
// and pressed, made once by CreateDisabledAndDown.

#include "mac/paint/gui_image.h"

class LGuiBitmapEnabledDisabled : public LGuiJPG {
public:
    LGuiBitmapEnabledDisabled() = default;

    void CreateDisabledAndDown();
    // Each look scaled into the rectangle; nothing when that look is empty.
    void DrawTransparentDisabled(CGContext* context, int x, int y, int width, int height) const;
    void DrawTransparentAlphaBlt(CGContext* context, int x, int y, int width, int height) const;
    void DrawTransparentDown(CGContext* context, int x, int y, int width, int height) const;

    const LGuiJPG& GetDisabled() const { return disabled; }
    const LGuiJPG& GetNormal() const { return normal; }
    const LGuiJPG& GetPressed() const { return pressed; }

private:
    LGuiJPG disabled;
    LGuiJPG normal;
    LGuiJPG pressed;
};
