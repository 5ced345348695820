#pragma once
// The layout of an embedded window whose scroll bars may appear: the table
// is laid out in the rectangle; when what it needs exceeds the view, the
// bars it needs take their room and the table is laid out once more in
// what is left; the content becomes what the table needs, never less than
// the room it was given. Pixels throughout; no window involved.

#include <functional>

struct LEmbeddedLayoutRequest {
    int x = 0, y = 0, width = 0, height = 0;  // where the table goes
    int viewWidth = 0, viewHeight = 0;        // the visible area around it
    bool verticalAllowed = true, horizontalAllowed = true;
    // Bars shown already: their room is off the visible area.
    bool verticalShown = false, horizontalShown = false;
    int verticalBarWidth = 0, horizontalBarHeight = 0;
};

struct LEmbeddedLayoutResult {
    int contentWidth = 0, contentHeight = 0;
    bool verticalBar = false, horizontalBar = false;
    int passes = 0;  // table layouts run
};

// Lays the table out in (x, y, width, height) and answers its size.
using LEmbeddedLayoutTable = std::function<void(int x, int y, int width, int height, int& tableWidth,
                                                int& tableHeight)>;

LEmbeddedLayoutResult LEmbeddedWindowLayout(const LEmbeddedLayoutRequest& request, const LEmbeddedLayoutTable& table);
