/*
 * Computes the rows of horizontal strokes for a drop-down item's arrow and draws them. The arrow
 * is either a filled triangle or a chevron that keeps only the two ends of each wide row. A
 * split-test answer, asked once and cached in a file-level flag, chooses between them.
 */
#include "mac/toolbars/tabbed/tabbed_tool_bar_arrows.h"

#include <algorithm>
#include <cmath>

#include "library/system/settings/variant_app_hook.h"
#include "mac/paint/paint_surface.h"

namespace {

// Three states: -1 not asked, 0 off, 1 on; LTabbedToolBarForgetVariant sets it back to -1.
int gChevronArrows = -1;  // not asked yet

void Stroke(LPaintContext& context, const std::vector<LTabbedToolBarStroke>& strokes) {
    for (const LTabbedToolBarStroke& s : strokes) LPaintSurface::DrawLine(context, s.a.x, s.a.y, s.b.x, s.b.y);
}

}  // namespace

std::vector<LTabbedToolBarStroke> LTabbedToolBarArrowStrokes(int x, int y, int w) {
    std::vector<LTabbedToolBarStroke> strokes;
    // The loop runs while 2i < w: for w = 7 it yields four rows 7, 5, 3 and 1 pixels across, each
    // one pixel lower and narrower by one pixel on each side.
    for (int i = 0; x + i < x + w - i; ++i) strokes.push_back({LPoint(x + i, y + i), LPoint(x + w - i, y + i)});
    return strokes;
}

std::vector<LTabbedToolBarStroke> LTabbedToolBarChevronStrokes(int x, int y, int w) {
    // For w = 7, d = max(2, round(1.75)) = 2, so the rows 7 and 5 wide each become two 2-pixel
    // ends, while the rows 3 and 1 wide, no wider than 2d, stay whole and close the tip.
    const int d = std::max(2, int(std::lround(w * 0.25)));
    std::vector<LTabbedToolBarStroke> strokes;
    for (const LTabbedToolBarStroke& row : LTabbedToolBarArrowStrokes(x, y, w)) {
        const int left = row.a.x, right = row.b.x, at = row.a.y;
        if (right - left <= 2 * d) {
            strokes.push_back(row);
            continue;
        }
        strokes.push_back({LPoint(left, at), LPoint(left + d, at)});
        strokes.push_back({LPoint(right - d, at), LPoint(right, at)});
    }
    return strokes;
}

namespace {

int MenuPartWidth(const LToolBarUnits& units) {
    const int width = units.X(1.375f);
    // An even width gets one more pixel so that the arrow has a middle column.
    return width % 2 == 0 ? width + 1 : width;
}

}  // namespace

int LTabbedToolBarMenuPartLeft(const LToolBarUnits& units, int x, int width) {
    return (x + width - 1) - MenuPartWidth(units) - units.X(0.5f);
}

int LTabbedToolBarDropDownArrowLeft(const LToolBarUnits& units, int x, int width, int a) {
    // The result is one pixel right of LTabbedToolBarMenuPartLeft plus half, rounded, of the room
    // that an X(1.875)-wide area leaves beside an arrow of width a.
    return (x + width - 1) - MenuPartWidth(units) + int(std::lround((units.X(1.875f) - a) / 2.0)) - units.X(0.5f) +
           1;
}

void LTabbedToolBarPaintArrow(LPaintContext& context, int x, int y, int w) {
    Stroke(context, LTabbedToolBarArrowStrokes(x, y, w));
}

void LTabbedToolBarPaintChevron(LPaintContext& context, int x, int y, int w) {
    Stroke(context, LTabbedToolBarChevronStrokes(x, y, w));
}

void LTabbedToolBarPaintArrowOrChevron(LPaintContext& context, int x, int y, int w) {
    if (LTabbedToolBarChevronArrows()) {
        LTabbedToolBarPaintChevron(context, x, y, w);
    } else {
        LTabbedToolBarPaintArrow(context, x, y, w);
    }
}

bool LTabbedToolBarChevronArrows() {
    if (gChevronArrows == -1) gChevronArrows = LSVariantLLibAsk("Uyza") ? 1 : 0;
    return gChevronArrows == 1;
}

void LTabbedToolBarForgetVariant() { gChevronArrows = -1; }
