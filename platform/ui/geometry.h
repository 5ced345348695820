#pragma once
// Plain geometry of the toolkit layer: GDK's root space in points (GTK's
// application pixels), origin at the top-left corner of the X screen, y
// growing downward. A point holds scale factor device pixels per side.

namespace zephon::ui {

struct Point {
    double x = 0;
    double y = 0;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool Contains(Point p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

}  // namespace zephon::ui
