#pragma once
// LUpDownDark: the dark painter of a stepper: a rounded dark body split
// into an up half and a down half, each with its own gradient for the
// normal, hover and pressed looks, and an arrow image in each. Drawing is in
// backing pixels, y down; hit testing in the stepper's points (the up half
// is the one with the smaller y).

#include "library/foundation/rectangle.h"
#include "mac/paint/cg_types.h"
#include "mac/shell/native_geometry.h"

class LNativeView;
class LWindow;

// The painter's sizes in backing pixels: the body, its corner radius and
// the side of an arrow, from the window's character width.
struct LUpDownDarkMetrics {
    int bodyWidth = 0;
    int bodyHeight = 0;
    int radius = 0;
    int arrowSide = 0;
    // From a character width in pixels (8 at scale 1).
    static LUpDownDarkMetrics FromCharacterWidth(float pixels);
};

struct LUpDownDarkGeometry {
    RECT body{};
    RECT up{};
    RECT down{};
    RECT upArrow{};
    RECT downArrow{};
};
// The body centred in the rectangle where it fits; a rectangle narrower
// than the body keeps 1 pixel free at each side, one lower uses its full
// height.
LUpDownDarkGeometry LUpDownDarkLayout(const RECT& rect, const LUpDownDarkMetrics& metrics);

struct LUpDownDarkLook {
    bool enabled = true;
    bool upHot = false;
    bool downHot = false;
    bool upClicked = false;
    bool downClicked = false;
};

class LUpDownDark {
public:
    explicit LUpDownDark(LNativeView* view);

    void Draw(CGContext& ctx, const RECT& rect);
    static void Draw(CGContext& ctx, const RECT& rect, const LUpDownDarkMetrics& metrics, const LUpDownDarkLook& look);

    // Each change marks the stepper for display.
    void Reset();
    // At most one half is hot: setting one clears the other.
    void SetUpHot(bool hot);
    void SetDownHot(bool hot);
    void SetUpClicked(bool clicked);
    void SetDownClicked(bool clicked);
    bool IsUpHot() const { return upHot_; }
    bool IsDownHot() const { return downHot_; }
    bool IsUpClicked() const { return upClicked_; }
    bool IsDownClicked() const { return downClicked_; }

    // The halves in the stepper's points; empty until set, and an empty
    // half contains no point.
    bool IsPointInsideUpBounds(LNativePoint p) const { return Inside(upBounds_, p); }
    bool IsPointInsideDownBounds(LNativePoint p) const { return Inside(downBounds_, p); }
    void SetUpBounds(const LNativeRect& r) { upBounds_ = r; }
    void SetDownBounds(const LNativeRect& r) { downBounds_ = r; }
    LNativeRect UpBounds() const { return upBounds_; }
    LNativeRect DownBounds() const { return downBounds_; }

    // The stepper's bounds cut into an upper and a lower half.
    void SetBoundsFromView(const LNativeRect& bounds);

private:
    void Update();
    static bool Inside(const LNativeRect& r, LNativePoint p);

    LNativeView* view_;
    LWindow* window_;
    bool upClicked_ = false;
    bool downClicked_ = false;
    bool upHot_ = false;
    bool downHot_ = false;
    LNativeRect upBounds_{};
    LNativeRect downBounds_{};
};
