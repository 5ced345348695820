/*
 * Lays out and draws an outline view's column header. The title rectangle is shifted according to
 * the alignment. A sort chevron is shown only when the owning view sorts by its header and the
 * view's first sort descriptor names this cell's column. Both draw entry points go through
 * drawDark, which draws only when the dark theme is on and otherwise returns false so the toolkit
 * draws the header.
 */
#include "mac/lists/outline/cocoa_outline_view_header_cell.h"

#include "mac/controls/dark_theme/dark_outline_draw.h"
#include "mac/lists/outline/cocoa_outline_view_impl.h"

// The int conversion truncates the font size; for a system size of 13 the label is 11 points.
LCocoaOutlineViewHeaderCell::LCocoaOutlineViewHeaderCell(std::string title)
    : _title(std::move(title)),
      _font(int(NSFont::kSystemFontSize - kFontSizeBelowSystem), false, false, false, nullptr, false) {}

// Only x moves, and the width is kept. For bounds at x = 100, left alignment gives 110, right
// alignment gives 80, and centre gives 100.
CGRect LCocoaOutlineViewHeaderCell::titleRectForBounds(const CGRect& bounds) const {
    CGRect rect = bounds;
    if (_alignment == kAlignLeft) rect.origin.x += 10;
    if (_alignment == kAlignRight) rect.origin.x -= 20;
    return rect;
}

// ascending is written only when true is returned, so the caller's starting value stays otherwise.
// A column that is only a secondary sort key shows no chevron.
bool LCocoaOutlineViewHeaderCell::showsSortIndicator(bool& ascending) const {
    if (_outlineView == nullptr || !_outlineView->sortableHeader() || _title.empty() || _tableColumn.empty())
        return false;
    const auto& descriptors = _outlineView->sortDescriptors();
    if (descriptors.empty() || descriptors.front().key != _tableColumn) return false;
    ascending = descriptors.front().ascending;
    return true;
}

bool LCocoaOutlineViewHeaderCell::drawInteriorWithFrame(CGContext& ctx, const CGRect& frame) const {
    return drawDark(ctx, frame, false);
}

bool LCocoaOutlineViewHeaderCell::drawWithFrame(CGContext& ctx, const CGRect& frame) const {
    return drawDark(ctx, frame, true);
}

// The chevron is drawn after the face so it lies on top. Passing outlined draws the whole cell
// with its outline; otherwise only the interior is drawn.
bool LCocoaOutlineViewHeaderCell::drawDark(CGContext& ctx, const CGRect& frame, bool outlined) const {
    if (_outlineView == nullptr || !_outlineView->isDarkThemeEnabled()) return false;
    if (outlined) {
        LDarkThemeDrawOutlineHeader(ctx, frame, titleRectForBounds(frame), _title, _font);
    } else {
        LDarkThemeDrawOutlineHeaderInterior(ctx, frame, titleRectForBounds(frame), _title, _font);
    }
    bool ascending = true;
    if (showsSortIndicator(ascending)) LDarkThemeDrawOutlineSortIndicator(ctx, frame, ascending);
    return true;
}
