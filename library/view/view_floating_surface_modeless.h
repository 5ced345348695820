#pragma once
// A surface in a borderless floating panel placed against an anchor view of
// another window (the drop-down list's box, the popup menu's submenus). It
// closes on a press outside itself and when it loses the focus; a child
// that releases the mouse hands the capture back to the surface, so that
// outside press still arrives; its commands reach the anchor as event
// 0x1140B. The adapter is the native modeless dialog.

#include <memory>

#include "library/view/view_floating_surface.h"

template <class P>
class LViewFloatingSurfaceModelessTemplate;

template <class P>
class LViewFloatingAdapterModelessTemplate : public LViewPlatform<P>::ModelessDialog {
public:
    using Platform = LViewPlatform<P>;
    using Dialog = typename Platform::ModelessDialog;
    using WindowHandle = typename Platform::WindowHandle;
    using LGuiColor = typename Platform::Color;
    using Surface = LViewFloatingSurfaceModelessTemplate<P>;
    using Handle = typename LViewTemplate<P>::Handle;
    using Box = LBoundingBox2T<float>;

    explicit LViewFloatingAdapterModelessTemplate(Surface& surface) : surface(surface) {}

    // The window at the screen rectangle (pixels), above the parent's window.
    bool Open(WindowHandle parent, Handle anchorHandle, const Box& rect) {
        anchor = anchorHandle;
        screenRect = rect;
        if (!Dialog::OpenBlankBorderless(parent)) return false;
        Platform::AttachChildWindow(*this, parent);
        // Shown without the keyboard: the parent keeps it, and with it the
        // mouse capture the surface takes next.
        Platform::ShowWithoutFocus(*this);
        return true;
    }

    void InitDialog() override {
        LViewFloatingBindSurface<Platform>(
            *this, surface, this->IsDarkThemeEnabled() ? Platform::DarkThemeColorBackground() : LGuiColor(255, 255, 255));
        const int width = static_cast<int>(screenRect.GetWidth());
        const int height = static_cast<int>(screenRect.GetHeight());
        this->MoveWindowPixelsDontRestrictToMainMonitor(static_cast<int>(screenRect.GetLeft()),
                                                        static_cast<int>(screenRect.GetTop()), width, height);
        LViewFloatingFillClient(*this, surface, width, height);
    }
    void DestroyDialog() override {
        surface.Destroy();
        surface.AdapterWindowGone(this);
    }
    void LayoutControls(int, int, int width, int height) override {
        this->MoveControlPixels(kViewFloatingSurfaceControl, 0, 0, width, height);
    }

    const Box& GetScreenRect() const { return screenRect; }

private:
    Handle anchor;
    Box screenRect;
    Surface& surface;
};

template <class P>
class LViewFloatingSurfaceModelessTemplate : public LViewSurfaceTemplate<P> {
public:
    using Base = LViewSurfaceTemplate<P>;
    using Adapter = LViewFloatingAdapterModelessTemplate<P>;
    using typename Base::Box;
    using typename Base::Handle;
    using typename Base::HandleTable;
    using typename Base::LWindow;
    using typename Base::Platform;
    using View = LViewTemplate<P>;

    // A window still open closes with its surface, so no window is left
    // calling a surface that is gone.
    ~LViewFloatingSurfaceModelessTemplate() override { ViewFloatingDestroy(); }

    // Opens and takes the mouse for the surface; false when nothing opened.
    bool ViewFloatingInit(Handle anchorHandle, Box rect) {
        if (!ViewFloatingInitNoCapture(anchorHandle, rect)) return false;
        return MouseCapture(this->GetViewHandle());
    }
    // rect: left and top from the anchor's top-left corner on the screen,
    // width and height of the window, in pixels. False when the anchor has
    // no window or the window did not open.
    bool ViewFloatingInitNoCapture(Handle anchorHandle, Box rect) {
        retired.reset();
        anchor = anchorHandle;
        View* anchorView = HandleTable::GetInstance().GetItemFromHandle(anchor);
        LWindow* anchorWindow = anchorView->GetWindowPtr();
        if (anchorWindow == nullptr) return false;
        const Box anchorRect = anchorView->ScreenRectGet();
        const float left = anchorRect.GetLeft() + rect.GetLeft();
        const float top = anchorRect.GetTop() + rect.GetTop();
        const Box screen(left, top, left + rect.GetWidth(), top + rect.GetHeight());
        adapter = new Adapter(*this);
        Adapter* opening = adapter;
        if (!opening->Open(Platform::GetWindowHandle(anchorWindow), anchor, screen) && adapter == opening) {
            adapter = nullptr;
            delete opening;
        }
        return adapter != nullptr;
    }

    void ViewFloatingDestroy() {
        if (adapter == nullptr) return;
        // Cleared first: the close below may lead here again.
        Adapter* closing = adapter;
        adapter = nullptr;
        if (this->captureActive) Base::MouseRelease();
        closing->Close();
        Retire(closing);
    }

    bool IsOpen() const { return adapter != nullptr; }
    Handle GetAnchor() const { return anchor; }
    Adapter* GetFloatingAdapter() const { return adapter; }

    bool MouseCapture(Handle handle) override {
        if (this->captureActive) Base::MouseRelease();
        return Base::MouseCapture(handle);
    }
    // The capture goes back to the surface, not to nobody, while it is open.
    bool MouseRelease() override {
        Base::MouseRelease();
        if (adapter == nullptr) return true;
        return Base::MouseCapture(this->GetViewHandle());
    }

    int EventHandler(LViewEvent event) override {
        switch (event.IdGet()) {
            case kViewEvLButtonDown: {
                const Box& r = this->GetRect();
                const float x = static_cast<float>(event.PosXGet());
                const float y = static_cast<float>(event.PosYGet());
                if (x >= r.GetLeft() && x <= r.GetRight() && y >= r.GetTop() && y <= r.GetBottom())
                    return Base::EventHandler(event);
                ViewFloatingDestroy();
                return 1;
            }
            case kViewEvFocusLost:
                Base::EventHandler(event);
                ViewFloatingDestroy();
                return 1;
            default:
                return Base::EventHandler(event);
        }
    }

    // Data 1 and 2 are the controls' own notes; any other command is the
    // choice, which the anchor takes.
    void Command(int, long data) override {
        if (data == 1 || data == 2) return;
        HandleTable::GetInstance().GetItemFromHandle(anchor)->EventSend(kViewEvCommandFromFloating);
    }

    // The adapter's window went without ViewFloatingDestroy (its parent
    // closed): the surface is closed from now on.
    void AdapterWindowGone(Adapter* gone) {
        if (gone != adapter) return;
        adapter = nullptr;
        if (this->captureActive) Base::MouseRelease();
        Retire(gone);
    }

private:
    // The adapter may be inside one of its own calls: it goes after the
    // current event through the anchor's window, else with the next open or
    // the surface.
    void Retire(Adapter* closed) {
        LWindow* anchorWindow = HandleTable::GetInstance().GetItemFromHandle(anchor)->GetWindowPtr();
        if (anchorWindow != nullptr) {
            Platform::DeleteWindowLater(*anchorWindow, closed);
        } else {
            retired.reset(closed);
        }
    }

    Handle anchor;
    Adapter* adapter = nullptr;
    std::unique_ptr<Adapter> retired;
};
