#pragma once
// UpdateChildViewTooltips: every view below the given one that has a tooltip
// gets it cleared and set again, depth first, so the window system takes
// the tooltip areas anew after views were hidden or moved.

class LNativeView;

void UpdateChildViewTooltips(LNativeView* view);
