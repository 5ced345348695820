#include "mac/dialogs/property_sheet_layout.h"

#include <algorithm>

#include "mac/shell/window_units.h"

namespace {

// Room of a tab beyond its label, and what the tab view's frame adds around
// its pages, in points.
constexpr int kTabPaddingPoints = 24;
constexpr int kTabViewInsetPoints = 14;

}  // namespace

LPropertySheetLayout LPropertySheetLayoutFor(const LPropertySheetLayoutInput& in) {
    auto px = [&](int points) { return LPixelsFromPointsTruncated(points, in.scale); };
    int tabsWidth = 0;
    for (double label : in.labelWidthsPoints) tabsWidth += px(int(label) + kTabPaddingPoints);
    const int bodyWidth = std::max(tabsWidth, px(in.pageWidthPoints));
    LPropertySheetLayout out;
    out.tabViewHeight = 4 * in.marginHeight + px(in.pageHeightPoints);
    out.dialogWidth = bodyWidth + 2 * in.marginWidth;
    out.dialogHeight = out.tabViewHeight + in.marginHeight + in.buttonHeight;
    // The light theme's tab view draws its tabs above its frame.
    if (!in.darkTheme) {
        out.tabViewY = in.marginHeight / 2;
        out.dialogHeight += in.marginHeight;
    }
    out.tabViewX = in.marginWidth - px(kTabViewInsetPoints) / 2;
    out.tabViewWidth = bodyWidth + px(kTabViewInsetPoints);
    return out;
}
