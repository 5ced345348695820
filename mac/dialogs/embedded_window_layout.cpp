#include "mac/dialogs/embedded_window_layout.h"

#include <algorithm>

LEmbeddedLayoutResult LEmbeddedWindowLayout(const LEmbeddedLayoutRequest& r, const LEmbeddedLayoutTable& table) {
    LEmbeddedLayoutResult result;
    // The margins the rectangle leaves inside the view stay around the table.
    const int rightMargin = r.viewWidth - r.x - r.width;
    const int bottomMargin = r.viewHeight - r.y - r.height;
    int tableWidth = 0, tableHeight = 0;
    table(r.x, r.y, r.width, r.height, tableWidth, tableHeight);
    result.passes = 1;
    const int neededWidth = r.x + tableWidth + rightMargin;
    const int neededHeight = r.y + tableHeight + bottomMargin;
    // A bar that cannot appear takes no room.
    result.verticalBar = r.verticalAllowed && neededHeight > r.viewHeight;
    result.horizontalBar = r.horizontalAllowed && neededWidth > r.viewWidth;
    const int useWidth = r.viewWidth - (result.verticalBar && !r.verticalShown ? r.verticalBarWidth : 0);
    const int useHeight = r.viewHeight - (result.horizontalBar && !r.horizontalShown ? r.horizontalBarHeight : 0);
    int finalWidth = neededWidth, finalHeight = neededHeight;
    if (useWidth != r.viewWidth || useHeight != r.viewHeight) {
        // The same margins inside the narrower room.
        table(r.x, r.y, useWidth - r.x - rightMargin, useHeight - r.y - bottomMargin, tableWidth, tableHeight);
        ++result.passes;
        // What the narrower table needs now (it may wrap to more height).
        finalWidth = r.x + tableWidth + rightMargin;
        finalHeight = r.y + tableHeight + bottomMargin;
    }
    result.contentWidth = std::max(finalWidth, useWidth);
    result.contentHeight = std::max(finalHeight, useHeight);
    return result;
}
