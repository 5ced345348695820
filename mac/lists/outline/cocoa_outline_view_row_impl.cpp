/*
 * Paints the dark theme's selection band; with no bound view or the theme off it returns false,
 * leaving the toolkit's highlight.
 */
#include "mac/lists/outline/cocoa_outline_view_row_impl.h"

#include "mac/controls/dark_theme/dark_outline_draw.h"
#include "mac/lists/outline/cocoa_outline_view_impl.h"

bool LCocoaOutlineViewRowImpl::drawSelectionInRect(CGContext& ctx, const CGRect& rect) const {
    if (_outlineView == nullptr || !_outlineView->isDarkThemeEnabled()) return false;
    LDarkThemeDrawOutlineSelection(ctx, rect);
    return true;
}
