#pragma once
// The run of a popup menu: a popup view dialog at a screen point that holds
// the mouse, shows the menu's items and the submenus opened from them. A
// choice is posted to the window of the view the menu was opened from and
// closes the menu; any other close (a press outside, Escape, Return, a
// press in another window) posts the menu's closed command when it has one,
// so the owner always hears that the menu has gone.

#include <memory>

#include "library/foundation/point.h"
#include "library/foundation/rectangle.h"
#include "library/view/view_dialog.h"
#include "library/viewcontrols/view_popup_menu_control.h"
#include "library/viewcontrols/view_popup_menu_surface.h"

template <class P>
class LViewPopupMenuModalTemplate : public LViewDialogTemplate<P> {
public:
    using Base = LViewDialogTemplate<P>;
    using typename Base::Box;
    using typename Base::Point;
    using View = LViewTemplate<P>;
    using Platform = LViewPlatform<P>;
    using Window = typename Platform::Window;
    using Control = LViewPopupMenuControlTemplate<P>;
    using Surface = LViewPopupMenuSurfaceTemplate<P>;

    static constexpr int kControlId = 100;

    explicit LViewPopupMenuModalTemplate(LViewPopupMenu& menu) : menu(menu) {}
    ~LViewPopupMenuModalTemplate() override { Surface::CloseSubmenu(submenu); }

    // Returns when the menu has closed; true when an item was chosen.
    bool Open(View& view, const Point& at) {
        point = at;
        owner = view.GetWindowPtr();
        chosen = false;
        this->OpenBlankPopup(view.GetWindowHandle(), 0, 0);
        Surface::CloseSubmenu(submenu);
        if (!chosen) Post(menu.GetClosedCommand());
        return chosen;
    }

    void InitDialog() override {
        this->MouseCapture(this->GetViewHandle());
        auto& control = this->template AddNewChildView<Control>(kControlId);
        control.MessageSendSetData(kViewMsgPopupMenuSetMenu, menu);
        Box size;
        control.MessageSendGetData(kViewMsgPopupMenuGetSize, size);
        auto* window = this->GetFloatingAdapter();
        if (size.IsEmpty() || window == nullptr) return;
        const LRectangle monitor = Platform::GetMonitorRect(this->GetWindowPtr());
        const int width = static_cast<int>(size.GetWidth());
        const int height = static_cast<int>(size.GetHeight());
        int x = static_cast<int>(point.x);
        int y = static_cast<int>(point.y);
        // A point already off the screen stays where it is.
        if (y < monitor.GetBottom() && y + height > monitor.GetBottom()) y = monitor.GetBottom() - height;
        if (x < monitor.GetRight() && x + width > monitor.GetRight()) x = monitor.GetRight() - width;
        window->MoveWindowPixelsDontRestrictToMainMonitor(x, y, width, height);
        LViewFloatingFillClient(*window, *this, width, height);
    }

    void LayoutControls() override {
        if (!this->DoesChildViewExist(kControlId)) return;
        this->MoveControlPixels(kControlId, 0.0f, 0.0f, this->GetRect().GetWidth(), this->GetRect().GetHeight());
    }

    void ViewDestroy() override {
        Surface::CloseSubmenu(submenu);
        Base::ViewDestroy();
    }

    void Command(int id, long data) override {
        if (data == 1) {
            Surface::OpenSubmenuOf(*this, id, submenu);
            return;
        }
        int command = 0;
        this->MessageChildGetInt(id, kViewMsgPopupMenuChosenCommand, command);
        PostParentCommandAndClose(command);
    }

    int EventHandler(LViewEvent event) override {
        switch (event.IdGet()) {
            case kViewEvLButtonDown:
            case kViewEvRButtonDown:
                if (EventHandleMouse(event) == 1) return 1;
                // Outside every level: the closed command follows the run.
                this->Close(kViewCommandCancel);
                return 1;
            case kViewEvLButtonUp:
            case kViewEvMouseMove:
                return EventHandleMouse(event);
            case kViewEvCommandFromFloating: {
                int command = 0;
                if (submenu && submenu->MessageSendGetInt(kViewMsgPopupMenuChosenCommand, command) == 1)
                    PostParentCommandAndClose(command);
                return 1;
            }
            default:
                return Base::EventHandler(event);
        }
    }

    int EventHandleMouse(LViewEvent event) {
        return Surface::RouteMouse(*this, event, submenu, [this](LViewEvent e) { return Base::EventHandler(e); });
    }

    void PostParentCommandAndClose(int command) {
        chosen = true;
        Post(command);
        this->Close(kViewCommandOk);
    }

    Surface* GetSubmenu() const { return submenu.get(); }

private:
    void Post(int command) {
        if (command != 0 && owner != nullptr) Platform::PostCommand(owner, command);
    }

    LViewPopupMenu& menu;
    Point point;
    Window* owner = nullptr;
    bool chosen = false;
    std::unique_ptr<Surface> submenu;
};
