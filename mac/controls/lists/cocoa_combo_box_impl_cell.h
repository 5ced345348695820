#pragma once
// LCocoaComboBoxImplCell: the combo box's cell: where its text goes, and
// what a choice in the drop-down list does (the row's text into the field,
// the item selected, the selection change told to the manager).

#include "mac/shell/native_geometry.h"

class LCocoaComboBoxImpl;

class LCocoaComboBoxImplCell {
public:
    explicit LCocoaComboBoxImplCell(LCocoaComboBoxImpl* control) : control_(control) {}

    // The text's rectangle in the bounds (points): 5 in from the left,
    // short of the arrow part on the right.
    LNativeRect drawingRectForBounds(const LNativeRect& bounds) const;
    LNativeRect titleRectForBounds(const LNativeRect& bounds) const { return drawingRectForBounds(bounds); }
    // The list's row (separators counted) was chosen.
    void tableViewSelectionDidChange(int row);

private:
    LCocoaComboBoxImpl* control_;
};
