/*
 * Shows an LCocoaMenu as a context menu and runs it until it closes. ShowPopupMenu picks the
 * window and view to show it over, turns the point into global space, clamps it with
 * KeepInsideScreen using the size GetMenuSize reports, then converts it to root coordinates for
 * the platform popup call, which returns only once the menu has closed. Around that call it stores
 * the target window and paint-control view in LCocoaMenuImpl's current-popup state and clears both
 * afterwards. An event monitor from WatchKeyEquivalents turns a key equivalent into an item click
 * made after closing.
 */
#include "mac/dialogs/menus/popup_menu.h"

#include "mac/shell/native_application.h"
#include "mac/shell/native_view.h"
#include "mac/shell/native_window.h"
#include "mac/shell/screen_space.h"
#include "mac/shell/window.h"
#include "platform/ui/event_monitor.h"
#include "platform/ui/thread_check.h"
#include "platform/ui/window.h"

namespace {

// Gap in points kept between the menu and each edge of the screen frame.
constexpr double kScreenInset = 10;

}  // namespace

LPopupMenu::LPopupMenu() { menu.Create(nullptr, ""); }

// Like the default constructor, this creates the menu at once with no owner and an empty title;
// the key map only supplies shortcuts.
LPopupMenu::LPopupMenu(const LKeyToCommandMap* keys, unsigned long keyCount) : menu(keys, keyCount) {
    menu.Create(nullptr, "");
}

LNativeSize LPopupMenu::GetMenuSize() const {
    const zephon::ui::Point size = zephon::ui::Menus().PopupSize(menu.GetMenu());
    return {size.x, size.y};
}

// Example: screen at (0,0) sized 1000x800, menu 200x300, p=(900,100). Then x+w=1100 reaches 990,
// so x becomes 990-200=790. And y-h=-200 is below 10, so y becomes 10+300=310. The result is
// (790,310).
LNativePoint LPopupMenu::KeepInsideScreen(LNativePoint p, LNativeSize size, const LNativeRect& screen) {
    const double x0 = screen.origin.x, y0 = screen.origin.y, W = screen.size.width, H = screen.size.height;
    const double w = size.width, h = size.height;
    if (p.x < x0 + kScreenInset) {
        p.x = x0 + kScreenInset;
    } else if (p.x + w >= x0 + W - kScreenInset) {
        p.x = x0 + W - kScreenInset - w;
    }
    // The menu opens downward from y.
    if (p.y - h < y0 + kScreenInset) {
        p.y = y0 + kScreenInset + h;
    } else if (p.y >= y0 + H - kScreenInset) {
        p.y = y0 + H - kScreenInset;
    }
    return p;
}

void LPopupMenu::ShowPopupMenu(LWindow& window, LNativeView* view, LNativePoint point, bool pointIsScreen) {
    zephon::ui::AssertMainThread();
    LNativeWindow* platform = window.GetPlatformWindow();
    if (platform == nullptr || !menu.IsValid()) return;
    // A menu shown for a custom-drawn control's view sends it the choice.
    LNativeView* paintView = view != nullptr && view->isBoundPaintControlView() ? view : nullptr;
    // A right click in another window of the application shows the menu
    // over that window; the command still goes to the window passed in.
    const LNativeEvent* event = LNativeApplication::Shared().currentEvent();
    // Only a right-mouse-up event counts; any other current event leaves clicked null.
    LNativeWindow* clicked = event != nullptr && event->type == zephon::ui::EventType::kRightMouseUp
                                 ? LNativeWindow::FromPlatform(event->window)
                                 : nullptr;
    if (clicked != nullptr && clicked != platform) {
        platform = clicked;
        view = platform->contentView();
        if (view == nullptr) return;
    } else if (view == nullptr) {
        view = platform->contentView();
        if (view == nullptr) return;
    }
    // Stays all zeros when the window's screen index is out of range, and the clamp below then
    // works against that empty frame.
    LNativeRect screenFrame{};
    const std::vector<LScreenInfo> screens = LNativeScreens::Current();
    const int screen = platform->screenIndex();
    if (screen >= 0 && size_t(screen) < screens.size()) screenFrame = screens[size_t(screen)].frame;
    const zephon::ui::Rect primary = LNativeScreens::PrimaryRootGeometry();
    // A view-relative point is offset by the view's root origin and turned into global space; if
    // the origin lookup fails, nothing is shown.
    if (!pointIsScreen) {
        zephon::ui::Point origin;
        if (!view->rootOrigin(origin)) return;
        const LNativeRect global = LGlobalRectFromRoot({origin.x + point.x, origin.y + point.y, 0, 0}, primary);
        point = {global.origin.x, global.origin.y};
    }
    point = KeepInsideScreen(point, GetMenuSize(), screenFrame);
    const zephon::ui::Rect root = LRootRectFromGlobal(LMakeRect(point.x, point.y, 0, 0), primary);

    // Set before Popup so the item click handler knows which window and paint view get the
    // command; both are reset once the menu has closed.
    LCocoaMenuImpl::setCurrentPopupMenuWindow(&window);
    LCocoaMenuImpl::setCurrentPopupMenuPaintControlView(paintView);
    // A window already at popup-menu level is not brought forward.
    if (platform->level() != LNativeWindow::kPopUpMenuLevel) platform->makeKeyAndOrderFront();
    NSMenuItem* chosenByKey = nullptr;
    // chosenByKey is captured by reference, so the monitor is removed right after Popup returns,
    // while the variable still exists.
    const int keys = WatchKeyEquivalents(chosenByKey);
    zephon::ui::Menus().Popup(menu.GetMenu(), platform->platform().native(), {root.x, root.y});
    zephon::ui::RemoveEventMonitor(keys);
    // Chosen once the menu has closed, as a click would be.
    if (chosenByKey != nullptr) LCocoaMenuImpl::handleItemClick(chosenByKey);
    LCocoaMenuImpl::setCurrentPopupMenuPaintControlView(nullptr);
    LCocoaMenuImpl::setCurrentPopupMenuWindow(nullptr);
}

// The monitor returns true to swallow a matched key. Only the first matched item is kept, so a
// second key arriving before the menu closes is swallowed but ignored.
int LPopupMenu::WatchKeyEquivalents(NSMenuItem*& chosen) {
    NSMenu* shown = menu.GetMenu();
    return zephon::ui::AddEventMonitor([shown, &chosen](const zephon::ui::Event& event) {
        // Only while this menu is the one open: a menu nested over it
        // answers its own keys.
        if (event.type != zephon::ui::EventType::kKeyDown || zephon::ui::OpenPopupMenu() != shown) return false;
        NSMenuItem* item = LCocoaMenuImpl::findKeyEquivalentItem(shown, event);
        if (item == nullptr) return false;
        if (chosen == nullptr) chosen = item;
        zephon::ui::Menus().ClosePopup(shown);
        return true;
    });
}
