#pragma once
// Where a tip goes: its eight placements around an anchor, the arrow side
// each one takes, and the search for one that fits on the screen. All in
// the root space of the toolkit, in points, y downward; a tip fits when the
// monitor that holds its anchor holds the whole tip.

#include <functional>
#include <vector>

#include "mac/paint/cg_types.h"

// Placements: 0 below extending right, 1 below centred, 2 below extending
// left, 3 above extending right, 4 above centred, 5 above extending left,
// 6 right of the anchor, 7 left of it; any other lies at the anchor.
int LTooltipArrowSideFor(int place);
// The tip's frame for a placement: the arrow's point on the anchor.
CGRect LTooltipOffsetRect(int place, CGPoint anchor, CGSize size);
// The monitor the anchor lies on (or the nearest one); null for none.
const CGRect* LTooltipScreenOf(CGPoint anchor, const std::vector<CGRect>& screens);
// Without any monitor everything fits.
bool LTooltipFits(const CGRect& tip, CGPoint anchor, const std::vector<CGRect>& screens);

// The tip's size for an arrow side.
using LTooltipSizeFor = std::function<CGSize(int side)>;

struct LTooltipPlacement {
    CGPoint anchor;
    int place = 0;
};

// At a point: the current placement when it fits, else the first of 0 to 5
// that fits, else 0.
LTooltipPlacement LTooltipPlaceAtPoint(CGPoint point, int currentPlace, const LTooltipSizeFor& sizeFor,
                                       const std::vector<CGRect>& screens);
// At a control (its frame): below it, above it, to its left, to its right,
// each centred on that edge; when none fits, at its centre as at a point.
LTooltipPlacement LTooltipPlaceAtControl(const CGRect& control, int currentPlace, const LTooltipSizeFor& sizeFor,
                                         const std::vector<CGRect>& screens);
