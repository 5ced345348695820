// The window's popup menus: at the mouse or at a point of the client area.
#include "mac/dialogs/menus/popup_menu.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/screen_space.h"
#include "mac/shell/window.h"
#include "platform/ui/screens.h"
#include "platform/ui/thread_check.h"

void LMacWindow::DisplayPopupMenu(LPopupMenu& menu) { DisplayPopupMenu(menu, false); }

// Nothing is shown when the pointer position cannot be read. The pointer's root coordinates become
// global ones against the primary screen's root geometry.
void LMacWindow::DisplayPopupMenu(LPopupMenu& menu, bool rightAlign) {
    zephon::ui::AssertMainThread();
    zephon::ui::Point mouse;
    if (!zephon::ui::PointerPosition(mouse)) return;
    const LNativeRect global = LGlobalRectFromRoot({mouse.x, mouse.y, 0, 0}, LNativeScreens::PrimaryRootGeometry());
    LNativePoint point{global.origin.x, global.origin.y};
    // Shifting left by the menu's width puts its right edge at the pointer: pointer x 500 and a
    // 200-wide menu start the menu at 300.
    if (rightAlign) point.x -= menu.GetMenuSize().width;
    menu.ShowPopupMenu(*static_cast<LWindow*>(this), nullptr, point, true);
}

void LMacWindow::DisplayPopupMenuAtPointLeftAlign(LPopupMenu& menu, const LPoint& clientPixels) {
    // The client-pixel point becomes a screen point and the menu's left edge goes there.
    menu.ShowPopupMenu(*static_cast<LWindow*>(this), nullptr, ConvertToCocoaPointScreen(clientPixels.x, clientPixels.y), true);
}

void LMacWindow::DisplayPopupMenuAtPointRightAlign(LPopupMenu& menu, const LPoint& clientPixels) {
    LNativePoint point = ConvertToCocoaPointScreen(clientPixels.x, clientPixels.y);
    // Same right-edge shift as the pointer case, from a client-area point.
    point.x -= menu.GetMenuSize().width;
    menu.ShowPopupMenu(*static_cast<LWindow*>(this), nullptr, point, true);
}
