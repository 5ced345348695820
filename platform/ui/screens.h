#pragma once
// The monitors of the display, in GDK's order, and the pointer.

#include <vector>

#include "platform/ui/geometry.h"

namespace zephon::ui {

class Window;

struct Monitor {
    Rect geometry;  // the whole monitor, root space in points
    Rect workarea;  // without panels and docks
    int scale = 1;  // device pixels per point
    bool primary = false;
};

// Empty without a display.
std::vector<Monitor> Monitors();

// The index in Monitors() of the monitor that shows most of the window; -1
// when the window is on no monitor (not shown yet).
int MonitorOfWindow(const Window& window);

// The pointer in the root space; false without a display.
bool PointerPosition(Point& position);

}  // namespace zephon::ui
