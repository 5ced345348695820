#pragma once
// LCocoaTreeViewRowModel: one item of a tree view: a single cell that
// answers for every column (and every sort key, so the tree sorts by text),
// written to a drag's pasteboard under the tree's row type.

#include "mac/lists/outline/cocoa_outline_view_row_model.h"

// The pasteboard type of dragged tree rows (same application only).
extern const char* const kTreeViewRowPasteboardType;

class LCocoaTreeViewRowModel : public LCocoaOutlineViewRowModel, public LCocoaOutlineViewRowDelegate {
public:
    LCocoaTreeViewRowModel();

    LCocoaOutlineViewItemModel& item() { return _item; }
    const LCocoaOutlineViewItemModel& item() const { return _item; }

    // LCocoaOutlineViewRowDelegate: the one cell, whatever the column.
    LCocoaOutlineViewItemModel* itemForColumn(const std::string&) override { return &_item; }
    void setText(const char* text, const std::string& columnID) override;
    std::optional<std::string> textForColumn(const std::string&) const override { return _item.text(); }
    void setImage(std::shared_ptr<NSImage> image, const std::string&) override { _item.setImage(std::move(image)); }
    void setSelectedImage(std::shared_ptr<NSImage> image, const std::string&) {
        _item.setSelectedImage(std::move(image));
    }
    std::shared_ptr<NSImage> imageForColumn(const std::string&) const override { return _item.image(); }
    void setData(uint64_t data, const std::string&) override { _item.setData(data); }
    uint64_t dataForColumn(const std::string&) const override { return _item.data(); }

    std::optional<std::string> valueForKey(const std::string&) const override { return _item.text(); }
    std::string pasteboardType() const override { return kTreeViewRowPasteboardType; }
    // The types the row writes: the tree's one.
    static const std::vector<std::string>& writableTypesForPasteboard();
    // What is written under the type: the type itself.
    std::string pasteboardPropertyListForType(const std::string& type) const { return type; }

private:
    LCocoaOutlineViewItemModel _item;
};
