#pragma once
// The record every toolbar is built from: one per item, in tables of plain
// values. A record may own its label and tip (array new); copies of such a
// record own copies of the texts, so that no text is ever freed twice.

#include <cstdint>

namespace LToolBar {

struct ToolBarItem {
    // Kind codes; a code is read only through the predicates below.
    enum : uint8_t {
        kPushButton = 0,
        kDropDownWithText = 3,
        kFlexibleSeparator = 5,
        kLineSeparator = 6,
        kGroupWithText = 7,
        kGroupDropDown = 8,
        kGroupDropDownWhole = 9,
        kCheckWithText = 10,
        kDropDownNoText = 11,
        kGroupNoText = 14,
        kCheckNoText = 15,
        kDropDownWhole = 16,
        kDropDownCheck = 17,
        kDropDownWholeCheck = 18,
    };

    uint8_t type = 0;
    int32_t commandID = 0;
    int32_t iconID = 0;
    const char* altText = nullptr;
    const char* text = nullptr;
    const char* tip = nullptr;
    bool bFreeText = false;
    bool bFreeTip = false;
    int16_t reserved1 = 0;
    uint8_t reserved2 = 0;
    bool reserved3 = false;

    ToolBarItem() = default;
    ToolBarItem(uint8_t kind, int32_t command, int32_t icon, const char* label, const char* tipText)
        : type(kind), commandID(command), iconID(icon), altText(label), text(label), tip(tipText) {}
    ~ToolBarItem();
    ToolBarItem(const ToolBarItem& other);
    ToolBarItem& operator=(const ToolBarItem& other);
    ToolBarItem(ToolBarItem&& other) noexcept;
    ToolBarItem& operator=(ToolBarItem&& other) noexcept;

    // Takes a copy of the text (array new) and owns it; null owns nothing.
    void SetOwnedText(const char* value);
    void SetOwnedTip(const char* value);

    bool IsDropDownItem() const;
    bool IsDropDownItemWithText() const { return type == kDropDownWithText; }
    bool IsDropDownItemNoText() const { return type == kDropDownNoText; }
    bool IsDropDownCheckItem() const { return type == kDropDownCheck; }
    bool IsCheckItemDropDown() const { return type == kDropDownCheck; }
    bool IsDropDownWholeItem() const;
    bool IsDropDownWholeCheckitem() const { return type == kDropDownWholeCheck; }
    bool IsCheckItemDropDownWhole() const { return type == kDropDownWholeCheck; }
    bool IsFlexibleSeparator() const { return type == kFlexibleSeparator; }
    bool IsLineSeparator() const { return type == kLineSeparator; }
    bool IsGroupItem() const;
    bool IsGroupItemWithText() const { return type == kGroupWithText; }
    bool IsGroupItemNoText() const { return type == kGroupNoText; }
    bool IsCheckItem() const;
    bool IsCheckItemWithText() const { return type == kCheckWithText; }
    bool IsCheckItemNoText() const { return type == kCheckNoText; }

private:
    void FreeOwned();
    void CopyFrom(const ToolBarItem& other);
};

// Exchanges every field, texts and ownership included; nothing is freed.
void swap(ToolBarItem& a, ToolBarItem& b) noexcept;

}  // namespace LToolBar

// The tables are laid out as the toolbars of every platform read them.
static_assert(sizeof(LToolBar::ToolBarItem) == 48, "a toolbar record is 48 bytes");

// One tab of a tabbed toolbar: its command, title and item table (not owned).
// A list of tabs ends with an entry whose text is null.
struct LTabbedToolBarTab {
    int32_t id = 0;
    const char* text = nullptr;
    const LToolBar::ToolBarItem* items = nullptr;
    int32_t count = 0;
};

// The number of tabs of a list: the entries before the first null title.
int LTabbedToolBarTabCount(const LTabbedToolBarTab* tabs);
