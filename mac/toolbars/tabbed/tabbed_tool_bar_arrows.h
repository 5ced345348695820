#pragma once
// The small downward arrows of drop-down items: a filled triangle, or a
// hollow chevron when the library's split-test variant "Uyza" is on.

#include <vector>

#include "library/foundation/point.h"
#include "mac/toolbars/records/tool_bar_units.h"

class LPaintContext;

// One horizontal stroke from a to b.
struct LTabbedToolBarStroke {
    LPoint a;
    LPoint b;
    bool operator==(const LTabbedToolBarStroke& o) const {
        return a.x == o.a.x && a.y == o.a.y && b.x == o.b.x && b.y == o.b.y;
    }
};

// Rows (x + i, y + i) to (x + w - i, y + i) while not empty.
std::vector<LTabbedToolBarStroke> LTabbedToolBarArrowStrokes(int x, int y, int w);
// The same rows, only their two ends, each round(w / 4) long and at least 2.
std::vector<LTabbedToolBarStroke> LTabbedToolBarChevronStrokes(int x, int y, int w);

// The left edge of a drop-down item's menu part (x, width: the item's), and
// where the part's arrow of width a starts; the part's width is made odd so
// that the arrow has a middle.
int LTabbedToolBarMenuPartLeft(const LToolBarUnits& units, int x, int width);
int LTabbedToolBarDropDownArrowLeft(const LToolBarUnits& units, int x, int width, int a);

void LTabbedToolBarPaintArrow(LPaintContext& context, int x, int y, int w);
void LTabbedToolBarPaintChevron(LPaintContext& context, int x, int y, int w);
void LTabbedToolBarPaintArrowOrChevron(LPaintContext& context, int x, int y, int w);

// The library's split-test variant "Uyza" (`LSVariantLLibAsk`), asked once
// per run and remembered.
bool LTabbedToolBarChevronArrows();
// Forgets the remembered answer (a test installs another one).
void LTabbedToolBarForgetVariant();
