/*
 * Holds the state every outline host shares: one reusable cell view per column identifier, owned
 * here, and the sort descriptors. Destroying a host removes it from the manager's record of the
 * view that rows were last dragged from.
 */
#include "mac/lists/outline/cocoa_outline_view_host.h"

#include <algorithm>

#include "mac/lists/outline/cocoa_outline_view_manager.h"

LCocoaOutlineViewHost::~LCocoaOutlineViewHost() { LCocoaOutlineViewManager::forgetDraggedView(this); }

LCocoaOutlineViewCellView* LCocoaOutlineViewHost::reusableCell(const std::string& columnID) const {
    for (const auto& cell : _cells)
        if (cell->identifier() == columnID) return cell.get();
    return nullptr;
}

// Replacing a cell destroys the cell kept earlier for that column, so a pointer reusableCell
// returned for that column no longer points at a live cell.
void LCocoaOutlineViewHost::keepReusableCell(std::unique_ptr<LCocoaOutlineViewCellView> cell) {
    auto same = std::find_if(_cells.begin(), _cells.end(),
                             [&](const auto& kept) { return kept->identifier() == cell->identifier(); });
    if (same != _cells.end()) {
        *same = std::move(cell);
    } else {
        _cells.push_back(std::move(cell));
    }
}
