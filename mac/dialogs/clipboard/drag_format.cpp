/*
 * Maps pasteboard type names to small ids in a process-wide map, handing out 1, 2, 3 and on in
 * first-seen order, so 0 is never an id. The reverse lookup scans the whole map.
 */
#include "mac/dialogs/clipboard/drag_format.h"

#include <map>

#include "mac/dialogs/clipboard/mac_paste_board.h"

namespace {

std::map<std::string, unsigned>& FormatIds() {
    static std::map<std::string, unsigned> mDragSourceFormatIDs;
    return mDragSourceFormatIDs;
}

unsigned idDragSourceAutoValue = 1;

}  // namespace

unsigned GetDragFormatIdFromString(const char* name) {
    auto& ids = FormatIds();
    const std::string key = name != nullptr ? name : "";
    auto it = ids.find(key);
    if (it != ids.end()) return it->second;
    const unsigned id = idDragSourceAutoValue++;
    ids.emplace(key, id);
    return id;
}

std::string GetStringFromDragFormatId(unsigned id) {
    if (id == 0) return {};
    auto& ids = FormatIds();
    if (id == kDragFormatFilePaths) {
        // Binding the file-URL name here makes later lookups of that name return
        // kDragFormatFilePaths instead of a fresh id.
        ids[kLFlavourFileURL] = kDragFormatFilePaths;
        return kLFlavourFileURL;
    }
    for (const auto& [name, value] : ids) {
        if (value == id) return name;
    }
    return {};
}
