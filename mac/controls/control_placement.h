#pragma once
// What the buttons and inputs need of a window's placing and measuring:
// its standard metrics, placing a control at a pixel rectangle of the
// client area, aligning a rectangle in points to the backing pixels, and
// the width of a text in the label font.

#include "mac/controls/button_row.h"
#include "mac/shell/native_geometry.h"

class LMacWindow;
class LNativeView;

LControlMetricsPixels LControlMetrics(const LMacWindow& window);

// Places the view exactly (no view: nothing); in a top-level window the
// toolbar's height comes off y first.
void LControlPlacePixels(LMacWindow& window, LNativeView* view, int x, int y, int width, int height);

// Each edge to the nearest backing pixel.
LNativeRect LControlAlignToBacking(const LNativeRect& points, double scale);

// Pixels, rounded up; an empty or null text is 0 wide.
int LControlTextWidthPixels(const LMacWindow& window, const char* text);
