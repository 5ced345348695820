/*
 * Message ids and records for talking to the toolbar. Setters pair an item's command id with a new
 * state, image, dropdown or text. Getters send a record holding an id and read the rect, index or
 * check state written back into it. Each struct is one message's payload.
 */
#pragma once
// The records and message ids of the toolbar: item state set by command id,
// geometry asked by item or tab id, a bubble tip at an item.

#include "library/foundation/bounding_box.h"
#include "library/view/view_message.h"

inline constexpr int kViewMsgToolbarRelayout = 0x060004D2;
inline constexpr int kViewMsgToolbarSetMenuItemString = 0x0A0004DD;
inline constexpr int kViewMsgToolbarGetHeight = 0x0C0004D4;
inline constexpr int kViewMsgToolbarGetCurrentTabIndex = 0x0C0004D7;
inline constexpr int kViewMsgToolbarGetCurrentTabId = 0x0C0004D8;
inline constexpr int kViewMsgToolbarGetItemRect = 0x100004D5;
inline constexpr int kViewMsgToolbarGetTabIndex = 0x100004D6;
inline constexpr int kViewMsgToolbarGetItemCheck = 0x100004D9;
inline constexpr int kViewMsgToolbarGetTabRect = 0x100004DA;
inline constexpr int kViewMsgToolbarSetItemDropdown = 0x120004D3;
inline constexpr int kViewMsgToolbarInitTabs = 0x120004D4;
inline constexpr int kViewMsgToolbarSetItemCheck = 0x120004D5;
inline constexpr int kViewMsgToolbarSetItemEnable = 0x120004D6;
inline constexpr int kViewMsgToolbarSetItemVisible = 0x120004D7;
inline constexpr int kViewMsgToolbarBubbleTipAtItem = 0x120004D8;
inline constexpr int kViewMsgToolbarSetShortcutKeys = 0x120004D9;
inline constexpr int kViewMsgToolbarSetItemImage = 0x120004DA;
inline constexpr int kViewMsgToolbarSetMenuItemEnable = 0x1A0004DC;
inline constexpr int kViewMsgToolbarShowHideMenuButton = 0x1A0004C9;

// Both members have defaults, so a getter can send it with only the id set and read checked back.
struct LViewToolbarItemCheckState {
    int id = 0;
    bool checked = false;
};

struct LViewToolbarItemEnableState {
    // There is no default constructor, so the id and the enable state must both be given when the
    // record is built.
    LViewToolbarItemEnableState(int id, bool enabled) : id(id), enabled(enabled) {}
    int id;
    bool enabled;
};

struct LViewToolbarItemVisibleState {
    // Like the enable record, the id and the visible state must both be given.
    LViewToolbarItemVisibleState(int id, bool visible) : id(id), visible(visible) {}
    int id;
    bool visible;
};

struct LViewToolbarItemDropdownID {
    LViewToolbarItemDropdownID(int id, int dropdownId) : id(id), dropdownId(dropdownId) {}
    int id;
    int dropdownId;
};

struct LViewToolbarItemImageResourceID {
    LViewToolbarItemImageResourceID(int id, int imageId) : id(id), imageId(imageId) {}
    int id;
    int imageId;
};

struct LViewToolbarItemRect {
    // The rect starts at zero; the toolbar's answer to an item-rect request overwrites it.
    explicit LViewToolbarItemRect(int id) : id(id), rect(0.0f, 0.0f, 0.0f, 0.0f) {}
    int id;
    LBoundingBox2T<float> rect;
};

struct LViewToolbarTabRect {
    int id = 0;
    LBoundingBox2T<float> rect;
};

struct LViewToolbarTabIndex {
    int id = 0;
    int index = 0;
};

struct LViewToolbarItemBubbleTip {
    int id = 0;
    // The text starts empty and holds at most kViewTextSize chars, terminator included.
    char text[kViewTextSize] = "";
};
