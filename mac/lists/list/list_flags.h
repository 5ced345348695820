#pragma once
// LListFlags: how a list view is made: seven one-byte switches, each read
// by its lowest bit (bytes 1, 2 and 6 are not the list view's).

#include <cstdint>

struct LListFlags {
    uint8_t sortableHeader = 0;
    uint8_t reserved1 = 0;
    uint8_t reserved2 = 0;
    uint8_t editable = 0;
    uint8_t singleSel = 0;
    uint8_t showSelAlways = 0;
    uint8_t reserved6 = 0;

    bool IsSortableHeader() const { return (sortableHeader & 1) != 0; }
    bool IsEditable() const { return (editable & 1) != 0; }
    bool IsSingleSel() const { return (singleSel & 1) != 0; }
    bool IsShowSelAlways() const { return (showSelAlways & 1) != 0; }
};
static_assert(sizeof(LListFlags) == 7);
