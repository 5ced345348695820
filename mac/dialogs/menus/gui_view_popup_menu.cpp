// The painted views' native menus: a popup menu of entries shown with its
// right edge at a point of the window.
#include "library/foundation/point.h"
#include "library/viewcontrols/view_toolbar_dropdown_menu_data.h"
#include "mac/dialogs/menus/popup_menu.h"
#include "mac/gui/gui_view_platform.h"
#include "mac/shell/window.h"

void LGuiViewPopupMenuRightAlign(LWindow& window, const LKeyToCommandMap* keys, unsigned long keyCount,
                                 const LViewToolbarDropdownMenuData* entries, size_t count, int x, int y) {
    LPopupMenu menu(keys, keyCount);
    for (size_t i = 0; i < count; ++i) {
        if (entries[i].id == -1)
            menu.menu.AppendMenuSeparator();
        else
            menu.menu.AppendMenuItem(entries[i].id, entries[i].text);
    }
    LPoint point;
    point.x = x;
    point.y = y;
    window.DisplayPopupMenuAtPointRightAlign(menu, point);
}
