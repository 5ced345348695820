#pragma once
// LCocoaOutlineViewHeaderCell: a column header of an outline view: its
// title's place (moved in from the edge it is aligned to), and, in the dark
// theme, its drawing and that of its sort chevron. A sort chevron shows only
// on a view whose header sorts, on the column of the first sort key.

#include <string>

#include "mac/paint/cg_types.h"
#include "mac/paint/gui_font.h"

class LCocoaOutlineViewImpl;

class LCocoaOutlineViewHeaderCell {
public:
    enum : int { kAlignLeft = 0, kAlignRight = 1, kAlignCenter = 2 };
    // The label font: the system size less 2 points.
    static constexpr double kFontSizeBelowSystem = 2;

    // initTextCell:
    explicit LCocoaOutlineViewHeaderCell(std::string title);

    const std::string& title() const { return _title; }
    int alignment() const { return _alignment; }
    void setAlignment(int alignment) { _alignment = alignment; }
    const std::string& tableColumn() const { return _tableColumn; }
    void setTableColumn(const std::string& columnID) { _tableColumn = columnID; }
    LCocoaOutlineViewImpl* outlineView() const { return _outlineView; }
    void setOutlineView(LCocoaOutlineViewImpl* view) { _outlineView = view; }
    const LGuiFont& font() const { return _font; }

    // The toolkit's title rectangle (the bounds) moved 10 points right when
    // left-aligned, 20 points left when right-aligned.
    CGRect titleRectForBounds(const CGRect& bounds) const;
    // Whether the interior shows a sort chevron, and which way.
    bool showsSortIndicator(bool& ascending) const;
    // In the dark theme the cell draws itself (true); otherwise the toolkit
    // draws it (false, nothing drawn).
    bool drawWithFrame(CGContext& ctx, const CGRect& frame) const;
    bool drawInteriorWithFrame(CGContext& ctx, const CGRect& frame) const;

private:
    // The dark face (with its outline for the whole cell) and the chevron.
    bool drawDark(CGContext& ctx, const CGRect& frame, bool outlined) const;

    std::string _title;
    std::string _tableColumn;
    LCocoaOutlineViewImpl* _outlineView = nullptr;
    LGuiFont _font;
    int _alignment = kAlignLeft;
};
