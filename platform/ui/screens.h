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

// The mouse buttons held now, as the X server knows them: bit 0 the left
// button, bit 1 the right one, bit 2 the middle one; 0 without a display.
unsigned PressedMouseButtons();

}  // namespace zephon::ui
