#pragma once
// LCocoaListViewRowModel: one row of a list view: a cell per column, kept
// by column identifier and made on first use (the first one made is the
// cell that may show the row's image). A column without a cell has no text,
// no image and the value 0. Written to a drag's pasteboard under the list's
// row type.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mac/lists/outline/cocoa_outline_view_row_model.h"

// The pasteboard type of dragged list rows (same application only).
extern const char* const kListViewRowPasteboardType;

class LCocoaListViewRowModel : public LCocoaOutlineViewRowModel, public LCocoaOutlineViewRowDelegate {
public:
    explicit LCocoaListViewRowModel(uint64_t columnCount = 0);

    LCocoaOutlineViewItemModel& getOrCreateItem(const std::string& columnID);
    const std::map<std::string, LCocoaOutlineViewItemModel>& items() const { return dictItems; }

    // LCocoaOutlineViewRowDelegate: the cell of the column, when made.
    LCocoaOutlineViewItemModel* itemForColumn(const std::string& columnID) override;
    void setText(const char* text, const std::string& columnID) override;
    std::optional<std::string> textForColumn(const std::string& columnID) const override;
    void setImage(std::shared_ptr<NSImage> image, const std::string& columnID) override;
    std::shared_ptr<NSImage> imageForColumn(const std::string& columnID) const override;
    void setData(uint64_t data, const std::string& columnID) override;
    uint64_t dataForColumn(const std::string& columnID) const override;

    // A key names a column: its cell (null for no such cell).
    const LCocoaOutlineViewItemModel* valueForUndefinedKey(const std::string& key) const;
    std::string pasteboardType() const override { return kListViewRowPasteboardType; }
    static const std::vector<std::string>& writableTypesForPasteboard();
    std::string pasteboardPropertyListForType(const std::string& type) const { return type; }

private:
    const LCocoaOutlineViewItemModel* find(const std::string& columnID) const;

    std::map<std::string, LCocoaOutlineViewItemModel> dictItems;
};
