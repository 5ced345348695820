#pragma once
// LTreeFlags: the creation options of a tree view: bit 3 items edited in
// place, bit 8 items with check boxes; the other bits mean nothing here.

#include <cstdint>

struct LTreeFlags {
    uint32_t flags = 0;

    static constexpr uint32_t kEditable = 1u << 3;
    static constexpr uint32_t kCheckBoxes = 1u << 8;

    int IsEditable() const { return (flags & kEditable) != 0 ? 1 : 0; }
    int IsCheckBoxes() const { return (flags & kCheckBoxes) != 0 ? 1 : 0; }
};
