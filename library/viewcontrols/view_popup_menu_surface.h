#pragma once
// One open submenu of a popup menu: a floating window without the mouse
// capture (the menu's dialog holds it and passes the pointer on), next to
// its item and kept on the parent's screen. It owns the submenu opened from
// it in turn, and closes that one before letting it go, so no window
// outlives its surface. A choice in it goes up as event 0x1140B to the
// level that opened it.

#include <memory>

#include "library/foundation/point.h"
#include "library/foundation/rectangle.h"
#include "library/view/view_floating_surface_modeless.h"
#include "library/viewcontrols/view_popup_menu_control.h"

template <class P>
class LViewPopupMenuSurfaceTemplate : public LViewFloatingSurfaceModelessTemplate<P> {
public:
    using Base = LViewFloatingSurfaceModelessTemplate<P>;
    using typename Base::Box;
    using typename Base::Handle;
    using typename Base::HandleTable;
    using typename Base::Platform;
    using typename Base::View;
    using Control = LViewPopupMenuControlTemplate<P>;
    using Point = LPointTemplate<float>;
    using Open_ = std::unique_ptr<LViewPopupMenuSurfaceTemplate>;

    static constexpr int kControlId = 100;

    explicit LViewPopupMenuSurfaceTemplate(const LViewPopupMenu& menu) : menu(&menu) {}
    ~LViewPopupMenuSurfaceTemplate() override { CloseSubmenu(submenu); }

    // The menu's dialog holds the capture; a submenu never takes it.
    bool MouseCapture(Handle) override { return false; }
    bool MouseRelease() override { return false; }

    void ViewInit() override {
        Base::ViewInit();
        this->template AddNewChildView<Control>(kControlId);
    }
    void ViewDestroy() override {
        CloseSubmenu(submenu);
        Base::ViewDestroy();
    }
    void Layout() override {
        if (!this->DoesChildViewExist(kControlId)) return;
        this->MoveControlPixels(kControlId, 0.0f, 0.0f, this->GetRect().GetWidth(), this->GetRect().GetHeight());
    }

    // The control's choice, else the choice of the submenu below.
    int MessageHandler(LViewMessage message) override {
        if (message.IdGet() != kViewMsgPopupMenuChosenCommand) return Base::MessageHandler(message);
        int command = 0;
        int result = this->MessageChildGetInt(kControlId, kViewMsgPopupMenuChosenCommand, command);
        if (result == 0 && submenu) result = submenu->MessageSendGetInt(kViewMsgPopupMenuChosenCommand, command);
        if (result == 1) message.IntSet(command);
        return result;
    }

    int EventHandler(LViewEvent event) override {
        switch (event.IdGet()) {
            case kViewEvFocusLost:
                return 1;
            case kViewEvCommandFromFloating: {
                int command = 0;
                if (submenu && submenu->MessageSendGetInt(kViewMsgPopupMenuChosenCommand, command) == 1)
                    Command(command, 0);
                return 1;
            }
            default:
                return Base::EventHandler(event);
        }
    }

    void Command(int id, long data) override {
        if (data == 1) {
            OpenSubmenuOf(*this, id, submenu);
            return;
        }
        Base::Command(id, data);
    }

    // point: from the anchor's top-left corner on the screen.
    bool Open(Handle anchor, const Point& point) {
        screenRect = Box();
        if (!this->ViewFloatingInitNoCapture(anchor, Box(point.x, point.y, point.x + 1, point.y + 1))) return false;
        screenRect = this->GetFloatingAdapter()->GetScreenRect();
        SetPopupMenu(*menu);
        return true;
    }

    void SetPopupMenu(const LViewPopupMenu& value) {
        menu = &value;
        CloseSubmenu(submenu);
        if (!this->DoesChildViewExist(kControlId)) return;
        this->MessageChildSetData(kControlId, kViewMsgPopupMenuSetMenu, *menu);
        Box size;
        this->MessageChildGetData(kControlId, kViewMsgPopupMenuGetSize, size);
        auto* adapter = this->GetFloatingAdapter();
        if (size.IsEmpty() || adapter == nullptr) return;
        LRectangle rect;
        rect.SetLeftTopWidthHeight(static_cast<int>(screenRect.GetLeft()), static_cast<int>(screenRect.GetTop()),
                                   static_cast<int>(size.GetWidth()), static_cast<int>(size.GetHeight()));
        const LRectangle monitor = Platform::GetMonitorRect(AnchorView().GetWindowPtr());
        if (!monitor.IsEmpty() && !rect.FitsInside(monitor)) rect = rect.ForceInside(monitor);
        adapter->MoveWindowPixelsDontRestrictToMainMonitor(rect.GetLeft(), rect.GetTop(), rect.GetWidth(),
                                                           rect.GetHeight());
        screenRect = Box(static_cast<float>(rect.GetLeft()), static_cast<float>(rect.GetTop()),
                         static_cast<float>(rect.GetRight()), static_cast<float>(rect.GetBottom()));
        LViewFloatingFillClient(*adapter, *this, rect.GetWidth(), rect.GetHeight());
    }

    // Where the window lies from its anchor's top-left corner on the screen.
    Point GetOffsetFromParent() {
        const Box anchor = AnchorView().ScreenRectGet();
        return Point(screenRect.GetLeft() - anchor.GetLeft(), screenRect.GetTop() - anchor.GetTop());
    }

    // A pointer event in this surface's coordinates, passed on by the level above.
    int EventHandleMouse(LViewEvent event) {
        return RouteMouse(*this, event, submenu, [this](LViewEvent e) { return LViewSurfaceTemplate<P>::EventHandler(e); });
    }

    LViewPopupMenuSurfaceTemplate* GetSubmenu() const { return submenu.get(); }
    const Box& GetScreenRect() const { return screenRect; }

    // Shared with the menu's dialog: the submenu open at one level goes
    // (window first), then the item under the cursor of the child opens its own.
    template <class Owner>
    static void OpenSubmenuOf(Owner& owner, int childId, Open_& open) {
        CloseSubmenu(open);
        const LViewPopupMenuItemWithRect* item = nullptr;
        owner.MessageChildGetData(childId, kViewMsgPopupMenuItemUnderCursor, item);
        if (item == nullptr || item->GetItem().GetType() != kViewPopupMenuItemSubmenu) return;
        const auto& entry = static_cast<const LViewPopupMenuItemSubmenu&>(item->GetItem());
        open = std::make_unique<LViewPopupMenuSurfaceTemplate>(entry.GetMenuData());
        const Box& r = item->GetRect();
        const Point point(r.GetRight() - static_cast<float>(owner.MapCharacterUnitsToPixelsX(0.5f)), r.GetTop());
        open->Open(owner.GetViewHandle(), point);
    }
    static void CloseSubmenu(Open_& open) {
        if (!open) return;
        open->ViewFloatingDestroy();
        open.reset();
    }

    // A point inside the level goes to its own handler; outside, the level
    // still hears it (its control learns that the pointer left) and the
    // submenu below answers, in its own coordinates.
    template <class Level, class Handler>
    static int RouteMouse(Level& level, LViewEvent event, Open_& open, Handler handleHere) {
        const Box& r = level.GetRect();
        const float x = static_cast<float>(event.PosXGet());
        const float y = static_cast<float>(event.PosYGet());
        const bool inside = x >= r.GetLeft() && x < r.GetRight() && y >= r.GetTop() && y < r.GetBottom();
        const int result = handleHere(event);
        if (inside) return result;
        // The tree hears no move outside its window: the menu is told itself.
        if (event.IdGet() == kViewEvMouseMove && !level.GetChildList().IsEmpty())
            level.GetChildList().GetTop()->EventSend(kViewEvMouseOut);
        if (!open || !open->IsOpen()) return 0;
        const Point offset = open->GetOffsetFromParent();
        return open->EventHandleMouse(LViewEvent(event.IdGet(), static_cast<int64_t>(x - offset.x),
                                                 static_cast<int64_t>(y - offset.y)));
    }

private:
    View& AnchorView() { return *HandleTable::GetInstance().GetItemFromHandle(this->GetAnchor()); }

    const LViewPopupMenu* menu;
    Open_ submenu;
    Box screenRect;
};
