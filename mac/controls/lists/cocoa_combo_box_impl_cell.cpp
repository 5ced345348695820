/*
 * Lays out the combo box's text area and turns a choice in the list into manager calls. The row's
 * text becomes the current text, the matching item is selected, and then the selection change is
 * reported.
 */
#include "mac/controls/lists/cocoa_combo_box_impl_cell.h"

#include "mac/controls/lists/cocoa_combo_box_impl.h"
#include "mac/controls/lists/cocoa_combo_box_manager.h"

LNativeRect LCocoaComboBoxImplCell::drawingRectForBounds(const LNativeRect& bounds) const {
    LNativeRect rect = bounds;
    rect.origin.x += 5;
    // A bounds width of 100 gives a text area 75 points wide starting 5 points in. Any width under
    // 25 is clamped to 0.
    rect.size.width -= 5 + LCocoaComboBoxImpl::kArrowWidthPoints;
    if (rect.size.width < 0) rect.size.width = 0;
    return rect;
}

void LCocoaComboBoxImplCell::tableViewSelectionDidChange(int row) {
    if (control_ == nullptr || row < 0) return;
    LCocoaComboBoxManager* manager = control_->manager();
    if (manager == nullptr) return;
    char text[260] = {};
    manager->getItemText(text, row, false);
    manager->setCurrentText(text);
    // The list numbers rows; the manager selects by item index.
    manager->selectItemAtIndex(manager->itemIndexOfRow(row));
    manager->comboBoxSelectionDidChange();
}
