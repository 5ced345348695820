#pragma once
// LComboBoxDark: the dark painter of a combo box: a dark field with the
// current text (not while the user types: the entry shows it then), and an
// arrow part with a gradient at the right end. Backing pixels, y down.

#include <string>

#include "library/foundation/rectangle.h"
#include "mac/paint/cg_types.h"
#include "mac/paint/gui_font.h"

class LCocoaComboBoxImpl;

struct LComboBoxDarkGeometry {
    RECT arrowPart;
    RECT arrow;
};
// The arrow part is the last 20 points (20 s pixels); the arrow a square of
// 8 s pixels centred in it. s is the whole backing scale, at least 1.
LComboBoxDarkGeometry LComboBoxDarkLayout(const RECT& rect, int scale);

struct LComboBoxDarkLook {
    bool enabled = true;
    bool hot = false;
    bool down = false;
    bool editing = false;
    std::string text;
    LGuiFont font;
    RECT textBox{};
    int scale = 1;
};

class LComboBoxDark {
public:
    explicit LComboBoxDark(LCocoaComboBoxImpl* view);
    ~LComboBoxDark() {}

    void SetHot(bool hot);
    void SetDown(bool down);
    bool IsHot() const { return hot_; }
    bool IsDown() const { return down_; }
    void Draw(CGContext& ctx, const char* text, const RECT& rect);
    static void Draw(CGContext& ctx, const RECT& rect, const LComboBoxDarkLook& look);

private:
    void Update();

    LCocoaComboBoxImpl* view_;
    bool down_ = false;
    bool hot_ = false;
};
