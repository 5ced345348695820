/*
 * Keeps one list row's cells in a map keyed by column identifier. A setter creates a column's cell
 * the first time it names that column, and the first cell created is marked as one that may show
 * an image. Getters go through find, so reading a column never creates a cell; a missing cell
 * reads as no text, a null image or 0. The constructor makes the row its own delegate, so the
 * per-column calls of the outline row land on these methods. Text that is all ASCII is stored as
 * given, and other text goes through the platform string conversion.
 */
#include "mac/lists/list/cocoa_list_view_row_model.h"

#include "library/system/cf/auto_release_pool.h"
#include "library/system/cf/cf_string.h"

// The value is the only entry of writableTypesForPasteboard and is what pasteboardType returns, so
// the list's drag writing and reading agree on one type.
const char* const kListViewRowPasteboardType = "com.trelmsoftware.LCocoaListViewRowModel";

// Registering itself as delegate routes the outline row's per-column requests to this object's
// overrides.
LCocoaListViewRowModel::LCocoaListViewRowModel(uint64_t) { setDelegate(this); }

LCocoaOutlineViewItemModel& LCocoaListViewRowModel::getOrCreateItem(const std::string& columnID) {
    auto at = dictItems.find(columnID);
    if (at != dictItems.end()) return at->second;
    // This must be read before operator[] inserts, because afterwards the map is never empty. For
    // example, if the first call is setText on "name", the "name" cell may show an image, while a
    // later "size" cell may only if setImage is called for it.
    const bool first = dictItems.empty();
    LCocoaOutlineViewItemModel& item = dictItems[columnID];
    if (first) item.setCanShowImage(true);
    return item;
}

const LCocoaOutlineViewItemModel* LCocoaListViewRowModel::find(const std::string& columnID) const {
    auto at = dictItems.find(columnID);
    return at != dictItems.end() ? &at->second : nullptr;
}

LCocoaOutlineViewItemModel* LCocoaListViewRowModel::itemForColumn(const std::string& columnID) {
    auto at = dictItems.find(columnID);
    return at != dictItems.end() ? &at->second : nullptr;
}

// The scan stops at the terminator, at the first byte of 0x80 or above, or at once for a null
// pointer. Only a scan that reaches the terminator takes the direct path: "abc" stores 3 bytes,
// while "é" stops at its first byte and goes through the conversion.
void LCocoaListViewRowModel::setText(const char* text, const std::string& columnID) {
    // Plain ASCII comes back from the platform string unchanged: most texts
    // skip the round trip.
    const char* end = text;
    while (end != nullptr && *end != 0 && static_cast<unsigned char>(*end) < 0x80) ++end;
    if (end != nullptr && *end == 0) {
        getOrCreateItem(columnID).setText(std::string(text, size_t(end - text)));
        return;
    }
    // Temporary platform string objects made by the conversion are released when the pool leaves
    // scope at the end of the call.
    LAutoReleasePool pool;
    getOrCreateItem(columnID).setText(std::string(LNS2CString(LMacNSStringFromString(text))));
}

std::optional<std::string> LCocoaListViewRowModel::textForColumn(const std::string& columnID) const {
    const LCocoaOutlineViewItemModel* item = find(columnID);
    return item != nullptr ? item->text() : std::nullopt;
}

void LCocoaListViewRowModel::setImage(std::shared_ptr<NSImage> image, const std::string& columnID) {
    LCocoaOutlineViewItemModel& item = getOrCreateItem(columnID);
    item.setImage(std::move(image));
    // Setting an image makes this cell image-capable even when it was not the row's first cell.
    item.setCanShowImage(true);
}

std::shared_ptr<NSImage> LCocoaListViewRowModel::imageForColumn(const std::string& columnID) const {
    const LCocoaOutlineViewItemModel* item = find(columnID);
    return item != nullptr ? item->image() : nullptr;
}

void LCocoaListViewRowModel::setData(uint64_t data, const std::string& columnID) {
    getOrCreateItem(columnID).setData(data);
}

uint64_t LCocoaListViewRowModel::dataForColumn(const std::string& columnID) const {
    const LCocoaOutlineViewItemModel* item = find(columnID);
    // A stored 0 and a missing cell read the same.
    return item != nullptr ? item->data() : 0;
}

// Key-value lookup of any key this class does not define treats the key as a column identifier.
const LCocoaOutlineViewItemModel* LCocoaListViewRowModel::valueForUndefinedKey(const std::string& key) const {
    return find(key);
}

const std::vector<std::string>& LCocoaListViewRowModel::writableTypesForPasteboard() {
    // The vector is built once, on first call, and the same reference is returned after that.
    static const std::vector<std::string> types{kListViewRowPasteboardType};
    return types;
}
