#pragma once
// The dark look of the outline view (and the list and tree views built on
// it), which keeps no painter: its background colour, the band of a
// selected row, the column header cells and their sort chevron. The
// outline view's drawing calls these while its dark flag is on. Everything
// is in the view's points, y down.

#include <string>

#include "mac/paint/cg_types.h"
#include "mac/paint/gui_font.h"
#include "platform/paint/graphics_context.h"

// Grey 48 in the theme, the platform's text background otherwise.
zephon::paint::Rgba LDarkThemeOutlineBackgroundColor(bool dark);

// Whether a selected row keeps the platform's own highlight: only while its
// window is the key window and the outline view has the keyboard focus.
bool LDarkThemeOutlineUsesSystemSelection(bool windowIsKey, bool outlineIsFirstResponder);
// The grey 100 band of a selected row: the row one point shorter at the
// bottom, so selected rows stay apart.
CGRect LDarkThemeOutlineSelectionBand(const CGRect& row);
void LDarkThemeDrawOutlineSelection(CGContext& ctx, const CGRect& row);

// A header cell's interior: grey 48 over the frame, the title in white in
// the title rectangle moved one point down.
void LDarkThemeDrawOutlineHeaderInterior(CGContext& ctx, const CGRect& frame, const CGRect& titleRect,
                                         const std::string& title, const LGuiFont& font);
// The interior, then a one-point outline of the frame in grey 100.
void LDarkThemeDrawOutlineHeader(CGContext& ctx, const CGRect& frame, const CGRect& titleRect,
                                 const std::string& title, const LGuiFont& font);

// The sort chevron's three points, 15 points left of the frame's right
// edge: pointing up when ascending, down otherwise. Its y values are the
// header's own, whatever the frame's top.
struct LOutlineSortChevron {
    CGPoint points[3];
};
LOutlineSortChevron LDarkThemeOutlineSortChevron(const CGRect& frame, bool ascending);
// Strokes the chevron in white at the context's line width: the header
// under it is grey 48, on which a chevron in the current colour could not
// be seen.
void LDarkThemeDrawOutlineSortIndicator(CGContext& ctx, const CGRect& frame, bool ascending);
