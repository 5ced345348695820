#pragma once
// One tab of the painted tabbed toolbar: its command, title, tip and items
// (the last item is the tab's chevron), its place in the tab row and flags.

#include <cstdint>
#include <memory>
#include <vector>

#include "mac/toolbars/tabbed/tool_bar_item_internal.h"

class LTabbedToolBarTabInternal {
public:
    struct Flags {
        enum : uint8_t {
            kCollapsed = 1u << 0,
            kHidden = 1u << 1,
            kOwnsText = 1u << 2,
            kDisabled = 1u << 3,
            kMayCollapse = 1u << 4,
            kPressed = 1u << 5,
        };
        uint8_t bits = 0;

        bool IsVisible() const { return (bits & (kCollapsed | kHidden)) == 0; }
        bool Has(uint8_t bit) const { return (bits & bit) != 0; }
        void Set(uint8_t bit) { bits = uint8_t(bits | bit); }
        void Clear(uint8_t bit) { bits = uint8_t(bits & ~bit); }
    };

    LTabbedToolBarTabInternal() = default;
    ~LTabbedToolBarTabInternal();
    LTabbedToolBarTabInternal(const LTabbedToolBarTabInternal&) = delete;
    LTabbedToolBarTabInternal& operator=(const LTabbedToolBarTabInternal&) = delete;

    // A copy of the title that the tab owns.
    void SetOwnedText(const char* title);

    LToolBarItemInternal* Item(int index) const {
        return index >= 0 && index < iItemCount ? items[size_t(index)].get() : nullptr;
    }
    LToolBarItemInternal& AddItem();

    void ChevronsHide();
    void ChevronsShow();
    int GetChevronsIndex() const { return iItemCount - 1; }
    void MakeDown() { flags.Set(Flags::kPressed); }
    bool IsDown() const { return flags.Has(Flags::kPressed); }
    void ClearDown() { flags.Clear(Flags::kPressed); }

    int iCommandID = 0;
    const char* pszText = nullptr;
    char szTip[260] = {};
    std::vector<std::unique_ptr<LToolBarItemInternal>> items;
    int iItemCount = 0;
    int iX = 0;
    int iWidth = 0;
    int iShrink = 0;
    Flags flags;
};
