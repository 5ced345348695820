/*
 * Reads a window's character cell and backing scale into a units value; a null window leaves the
 * cell at zero and the scale at 1.
 */
#include "mac/toolbars/records/tool_bar_units.h"

#include "mac/shell/mac_window.h"

LToolBarUnits LToolBarUnits::Of(const LMacWindow* window) {
    LToolBarUnits units;
    if (window == nullptr) return units;
    units.charWidth = window->GetCharWidthPixels();
    units.charHeight = window->GetCharHeightPixels();
    units.scale = window->GetBackingScaleFactor();
    return units;
}
