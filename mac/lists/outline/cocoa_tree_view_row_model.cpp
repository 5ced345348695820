/*
 * Builds the tree's row model, which serves as its own row delegate and may hold child rows. Text
 * passes through an NSString and back inside an LAutoReleasePool, and the model offers one
 * pasteboard type.
 */
#include "mac/lists/outline/cocoa_tree_view_row_model.h"

#include <vector>

#include "library/system/cf/auto_release_pool.h"
#include "library/system/cf/cf_string.h"

const char* const kTreeViewRowPasteboardType = "com.trelmsoftware.LCocoaTreeViewRowModel";

LCocoaTreeViewRowModel::LCocoaTreeViewRowModel() {
    setDelegate(this);
    setCanHaveChildRows(true);
}

void LCocoaTreeViewRowModel::setText(const char* text, const std::string&) {
    LAutoReleasePool pool;
    _item.setText(std::string(LNS2CString(LMacNSStringFromString(text))));
}

const std::vector<std::string>& LCocoaTreeViewRowModel::writableTypesForPasteboard() {
    // The vector is a function-local static built on the first call, so every caller gets a
    // reference to the same object.
    static const std::vector<std::string> types{kTreeViewRowPasteboardType};
    return types;
}
