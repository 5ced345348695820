#pragma once
// The parts of the main window's info bar: its buttons, its close cross and
// the painter that draws both.

#include <cstddef>

#include "library/foundation/rectangle.h"
#include "mac/paint/gui_color.h"

class LPaintContext;
class LPaintControl;

// One button of the bar; an empty caption means no button.
struct LInfoBarButton {
    char caption[260] = {0};
    int command = 0;
    bool enabled = true;
    // Where it was last drawn in the bar; empty until then.
    LRectangle rect;

    void Reset() {
        caption[0] = 0;
        command = -1;
        rect.Clear();
    }
    bool HasCaption() const { return caption[0] != 0; }
};

struct LInfoBarCloseButton {
    int command = 0;
    LRectangle rect;
};

// The bar's height: 2.375 character units of its window, in pixels.
int LInfoBarHeightPixels(const LPaintControl& bar);

class LInfoBarPainter {
public:
    // The midnight palette's frame colours when that palette is on.
    LInfoBarPainter();

    // The cross at the bar's right end; its rectangle is stored in the button.
    void DrawCloseButton(LPaintControl& bar, LPaintContext& context, LInfoBarCloseButton& button, int hot,
                         int pressed, const LGuiColorAlpha& mark) const;
    // A button at x of the width; its rectangle is stored in the button.
    void DrawButton(LPaintControl& bar, LPaintContext& context, int x, int width, LInfoBarButton& button, bool hot,
                    bool pressed) const;

    LGuiColor frame;
    LGuiColor frameDisabled;
    // Kept with the others; nothing draws it.
    LGuiColor unused;
    LGuiColor text;
    LGuiColor textDisabled;
};
