#pragma once
// Where the dark button painters put their parts and which gradients they
// use: pure functions of the button's rectangle in backing pixels (y down,
// left and top 0) and of its window's measures, so that the painters only
// draw what these answer.

#include <array>

#include "library/foundation/rectangle.h"
#include "mac/paint/gui_color.h"

// The window's measures in pixels: the character width (8 pixels a unit of
// backing scale) and one point.
struct LDarkButtonUnits {
    double characterWidth = 8;
    double pixelsPerPoint = 1;
    // Character units to pixels as the window maps them (rounded half up).
    int Chars(double units) const { return int(units * characterWidth + 0.5); }
    int Points(double points) const { return int(points * pixelsPerPoint + 0.5); }
};

struct LDarkGradient {
    LGuiColor top;
    LGuiColor bottom;
};

// Push buttons (and help buttons without the pressed look): 92 over 64,
// pressed 64 over 92, hot 100 over 75; pressed and hot only when enabled.
LDarkGradient LDarkButtonPushGradient(bool enabled, bool pressed, bool hot);
// Cool and check buttons: the grey or, for the default button, the blue
// palette; pressed applies also when disabled, hot only when enabled and
// not pressed.
LDarkGradient LDarkButtonCoolGradient(bool isDefault, bool enabled, bool pressed, bool hot);

struct LDarkCheckBoxGeometry {
    RECT box;
    RECT mark;
    RECT text;
};
// A box of 1.75 character units inset as far from the left as from the
// top, a mark of 1.25 units centred in it, the title 0.75 units right of it.
LDarkCheckBoxGeometry LDarkCheckBoxLayout(const RECT& rect, const LDarkButtonUnits& units);

struct LDarkRadioGeometry {
    RECT circle;
    RECT text;
};
// A circle of 1.5 character units centred in the radio column, the title 5
// pixels right of it.
LDarkRadioGeometry LDarkRadioLayout(const RECT& rect, int radioColumnWidth, const LDarkButtonUnits& units);

// The help button's circle: the rectangle narrowed to a centred square of
// 2.5 character units where it is larger.
RECT LDarkHelpCircle(const RECT& rect, const LDarkButtonUnits& units);

struct LDarkPoint {
    double x = 0;
    double y = 0;
    bool operator==(const LDarkPoint&) const = default;
};
// The disclosure chevron at backing scale k (at least 1): open points down,
// closed points right.
std::array<LDarkPoint, 3> LDarkDisclosureChevron(bool open, double scale);

struct LDarkCoolButtonGeometry {
    int margin = 0;
    // False when the image has representations but none of at least 1 x 1
    // pixels: only gradient and frame are drawn.
    bool drawsContent = true;
    bool hasImage = false;
    RECT image{0, 0, 0, 0};
    RECT text{0, 0, 0, 0};
};
// Image positions as the button keeps them.
enum LDarkImagePosition : int {
    kDarkImageNone = 0,
    kDarkImageOnly = 1,
    kDarkImageLeft = 2,
    kDarkImageRight = 3,
    kDarkImageBelow = 4,
    kDarkImageAbove = 5,
    kDarkImageOverlaps = 6,
};
// The cool button's margin, image box and text box. fontSize is the title
// font's size in pixels; imageWide and imageHigh the largest representation
// of the image (both 0 for no image).
LDarkCoolButtonGeometry LDarkCoolButtonLayout(const RECT& rect, const LDarkButtonUnits& units, int fontSize,
                                              bool hasTitle, int imagePosition, bool hasImage, int imageWide,
                                              int imageHigh);
