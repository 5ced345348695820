#pragma once
// LPullDownListDark: the dark painter of a pull-down list: a dark face with
// the selected title and an arrow part with a gradient at the right end.
// It reads the title from the window at every paint. Backing pixels, y down.

#include <string>

#include "library/foundation/rectangle.h"
#include "mac/paint/cg_types.h"
#include "mac/paint/gui_font.h"

class LCocoaPullDownListImpl;
class LWindow;

struct LPullDownListDarkGeometry {
    RECT title;
    RECT arrowPart;
    RECT arrow;
};
// The title box starts one character unit in; the arrow part is the last
// 2.5 units; the arrow is a square of one unit centred in it.
LPullDownListDarkGeometry LPullDownListDarkLayout(const RECT& rect, int oneUnit, int arrowPartWidth);

// What one paint shows.
struct LPullDownListDarkLook {
    bool enabled = true;
    bool hot = false;
    bool down = false;
    std::string title;
    LGuiFont font;
    int oneUnit = 8;           // one character unit, pixels
    int arrowPartWidth = 20;   // 2.5 character units, pixels
};

class LPullDownListDark {
public:
    explicit LPullDownListDark(LCocoaPullDownListImpl* view);

    void SetHot(bool hot);
    void SetDown(bool down);
    bool IsHot() const { return hot_; }
    bool IsDown() const { return down_; }
    // Nothing without a window.
    void DrawPopUpButton(CGContext& ctx, const RECT& rect);
    static void Draw(CGContext& ctx, const RECT& rect, const LPullDownListDarkLook& look);

private:
    void Update();

    LCocoaPullDownListImpl* view_;
    bool down_ = false;
    bool hot_ = false;
    LWindow* window_;
};
