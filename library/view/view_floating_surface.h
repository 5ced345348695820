#pragma once
// A surface in a fixed-size window of its own: a modal window over a parent
// window, or a borderless popup. The adapter is the native key dialog that
// makes and runs the window; it hosts the surface as the window's
// custom-drawn control 1 and hands it the window's start, end, commands and
// characters. Each open makes a new adapter; the surface keeps the latest
// until it opens again or goes. The class is abstract: the view dialog
// completes it.

#include <memory>

#include "library/system/key.h"
#include "library/view/color_theme.h"
#include "library/view/view_surface.h"

// The control id a floating window gives its surface.
inline constexpr int kViewFloatingSurfaceControl = 1;

// Shared by the adapters of the fixed-size and resizable windows. While the
// surface's control holds the keyboard focus the control has offered the
// character to the surface already; this second way in is for characters
// the window hears without it, so each character arrives once.
template <class Window, class Surface>
bool LViewFloatingCharToSurface(Window& window, Surface& surface, char character) {
    if (!window.IsControlFocus(kViewFloatingSurfaceControl))
        surface.EventSendKey(kViewEvChar, LKey(static_cast<unsigned char>(character), false));
    return true;
}

// Makes the window's control 1 and binds the surface to it, which runs the
// surface's ViewInit, then gives the surface its background.
template <class Platform, class Window, class Surface, class Color>
void LViewFloatingBindSurface(Window& window, Surface& surface, Color background) {
    Platform::AddViewSurface(window, kViewFloatingSurfaceControl);
    surface.Init(window, kViewFloatingSurfaceControl);
    surface.MessageSendSetColor(kViewMsgSetBackgroundColor, background);
}

// Places control 1 over the client area and tells the surface its size, so
// its children are laid out before the first paint.
template <class Window, class Surface>
void LViewFloatingFillClient(Window& window, Surface& surface, int width, int height) {
    window.MoveControlPixels(kViewFloatingSurfaceControl, 0, 0, width, height);
    surface.EventSendDimension(kViewEvSize, width, height);
}

template <class P>
class LViewFloatingSurfaceTemplate;

template <class P>
class LViewFloatingAdapterTemplate : public LViewPlatform<P>::FloatingDialog {
public:
    using Platform = LViewPlatform<P>;
    using Dialog = typename Platform::FloatingDialog;
    using WindowHandle = typename Platform::WindowHandle;
    using LGuiColor = typename Platform::Color;
    using Surface = LViewFloatingSurfaceTemplate<P>;

    explicit LViewFloatingAdapterTemplate(Surface& surface) : surface(surface) {}

    bool OpenBlankNonResizable(WindowHandle parent, float width, float height) {
        return Dialog::OpenBlankNonResizable(parent, width, height);
    }
    // A popup's size is whole dialog units.
    bool OpenBlankPopup(WindowHandle parent, float width, float height) {
        return Dialog::OpenBlankPopup(parent, static_cast<int>(width), static_cast<int>(height));
    }

    void InitDialog() override {
        this->CenterToParent();
        LViewFloatingBindSurface<Platform>(*this, surface, LGuiColor(LViewColorThemeBackground()));
        FillClient();
    }
    void DestroyDialog() override { surface.Destroy(); }
    bool CmOk() override { return surface.CmOk(); }
    bool CmCancel() override { return surface.CmCancel(); }
    void CmHelp() override { surface.CmHelp(); }
    bool EvChar(char character) override { return LViewFloatingCharToSurface(*this, surface, character); }
    // The window keeps its size; the control fills it whatever is asked.
    void LayoutControls(int, int, int, int) override { FillClient(); }

private:
    void FillClient() {
        int width = 0;
        int height = 0;
        this->GetClientSize(width, height);
        LViewFloatingFillClient(*this, surface, width, height);
    }

    Surface& surface;
};

template <class P>
class LViewFloatingSurfaceTemplate : public LViewSurfaceTemplate<P> {
public:
    using Base = LViewSurfaceTemplate<P>;
    using Adapter = LViewFloatingAdapterTemplate<P>;
    using WindowHandle = typename Base::Platform::WindowHandle;

    ~LViewFloatingSurfaceTemplate() override = default;

    // Sizes in character units; returns when the window has gone, with the
    // answer of the native run.
    bool ViewFloatingOpen(WindowHandle parent, float width, float height) {
        adapter = std::make_unique<Adapter>(*this);
        return adapter->OpenBlankNonResizable(parent, width, height);
    }
    // Sizes cut to whole dialog units; a press in another window ends it.
    bool ViewFloatingOpenPopup(WindowHandle parent, float width, float height) {
        adapter = std::make_unique<Adapter>(*this);
        return adapter->OpenBlankPopup(parent, width, height);
    }
    void ViewFloatingClose(int result) {
        if (adapter) adapter->Close(result);
    }

    virtual bool CmOk() { return true; }
    virtual bool CmCancel() { return true; }
    virtual void CmHelp() = 0;

    // The native window of the latest open; null before the first.
    Adapter* GetFloatingAdapter() const { return adapter.get(); }

private:
    std::unique_ptr<Adapter> adapter;
};
