#pragma once
// An item of an open popup menu and where it lies in the menu's control.

#include "library/foundation/bounding_box.h"
#include "library/viewcontrols/view_popup_menu_item.h"

class LViewPopupMenuItemWithRect : public LListable {
public:
    LViewPopupMenuItemWithRect(const LViewPopupMenuItem& item, const LBoundingBox2T<float>& rect)
        : item(&item), rect(rect) {}
    const LViewPopupMenuItem& GetItem() const { return *item; }
    const LBoundingBox2T<float>& GetRect() const { return rect; }
    void SetRect(const LBoundingBox2T<float>& value) { rect = value; }

private:
    const LViewPopupMenuItem* item;
    LBoundingBox2T<float> rect;
};
