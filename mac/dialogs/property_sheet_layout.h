#pragma once
// Where a property sheet puts its tab view and how large it makes itself
// for a page: wide enough for every tab label and for the page, tall enough
// for the page, the margins and the button row. Pure arithmetic over the
// window's metrics given as values, so it can be checked without a window.
// Results are window pixels.

#include <vector>

struct LPropertySheetLayoutInput {
    // The tab labels' widths as measured, in points (fractions allowed).
    std::vector<double> labelWidthsPoints;
    int pageWidthPoints = 0;
    int pageHeightPoints = 0;
    double scale = 1;
    int marginWidth = 0;
    int marginHeight = 0;
    int buttonHeight = 0;
    bool darkTheme = false;
};

struct LPropertySheetLayout {
    int tabViewX = 0, tabViewY = 0, tabViewWidth = 0, tabViewHeight = 0;
    int dialogWidth = 0, dialogHeight = 0;
};

LPropertySheetLayout LPropertySheetLayoutFor(const LPropertySheetLayoutInput& in);
