#pragma once
// One row of a list view: a text per column, a selected flag and a value of
// the owner's (user data). Rows live in the list view's LList, in display
// order; sorting moves them whole, flags and user data with them.

#include <cstdint>

#include "library/foundation/array.h"
#include "library/foundation/list.h"
#include "library/foundation/string_short.h"
#include "library/viewcontrols/view_list_cell.h"

class LViewListRow : public LListable {
public:
    using Text = LStringShortTemplate<char>;

    LViewListRow(uint64_t count, const LArray<Text>& texts) { InitializeContentFromStringArray(count, texts); }
    LViewListRow(uint64_t count, const LArray<Text>& texts, int64_t data) : userData(data) {
        InitializeContentFromStringArray(count, texts);
    }
    LViewListRow(const LViewListRow& other)
        : LListable(other),
          userData(other.userData),
          cellCount(other.cellCount),
          selected(other.selected),
          selectionTag(other.selectionTag) {
        cells.SetArraySize(cellCount);
        for (uint64_t i = 0; i < cellCount; ++i) cells[i] = other.cells[i];
    }
    LViewListRow& operator=(const LViewListRow&) = delete;

    // The first `count` texts, one per cell.
    void InitializeContentFromStringArray(uint64_t count, const LArray<Text>& texts) {
        cellCount = count;
        cells.SetArraySize(count);
        for (uint64_t i = 0; i < count; ++i) {
            cells[i].text = texts[i];
            cells[i].value = 0;
        }
    }

    // A column past the row's cells reads the first cell; a row without
    // cells reads an empty one.
    const LViewListCell& StringGet(uint64_t index) const {
        static const LViewListCell empty;
        if (cellCount == 0) return empty;
        return cells[index < cellCount ? index : 0];
    }
    void StringSet(uint64_t index, const char* text) {
        if (index >= cellCount) return;
        cells[index].text = text != nullptr ? text : "";
    }

    // The tag is kept only while selected.
    void SelectedSet(bool value, int tag) {
        selected = value;
        selectionTag = value ? tag : -1;
    }
    bool IsSelected() const { return selected; }
    int SelectionTagGet() const { return selectionTag; }
    int64_t UserDataGet() const { return userData; }
    void UserDataSet(int64_t value) { userData = value; }
    uint64_t CellCountGet() const { return cellCount; }

private:
    LArray<LViewListCell> cells;
    int64_t userData = 0;
    uint64_t cellCount = 0;
    bool selected = false;
    int selectionTag = -1;
};
