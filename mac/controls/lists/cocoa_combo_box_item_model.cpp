/*
 * Builds the separator row: an item holding the separator text with its separator flag set.
 */
#include "mac/controls/lists/cocoa_combo_box_item_model.h"

LCocoaComboBoxItemModel LCocoaComboBoxItemModel::Separator() {
    LCocoaComboBoxItemModel separator(kSeparatorText);
    separator._separator = true;
    return separator;
}
