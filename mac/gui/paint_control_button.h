#pragma once
// LPaintControlButton: a gradient push button drawn into a paint context at
// its rectangle (pixels of that context), pressed or highlighted.

#include "mac/paint/gui_color.h"

class LPaintContext;

class LPaintControlButton {
public:
    LPaintControlButton() = default;

    // The base colour, lighter at the top and darker at the bottom; nothing
    // for a button less than one pixel high. Pressed and highlighted colours
    // stay within 0..255.
    void DrawButtonBackground(LPaintContext& context, unsigned char red, unsigned char green, unsigned char blue);
    // The theme's frame; nothing in the midnight palette.
    void DrawFrame(LPaintContext& context);
    // One pixel around the rectangle, and on it too when pressed.
    void DrawFrame(LPaintContext& context, LGuiColor colour);
    // White, centred both ways.
    void DrawLabel(LPaintContext& context, const char* text) const;

    // The base colour of the background for the button's state.
    LGuiColor BaseColour(unsigned char red, unsigned char green, unsigned char blue) const;

    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
    bool pressed = false;
    bool highlighted = false;
};
