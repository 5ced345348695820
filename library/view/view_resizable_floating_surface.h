#pragma once
// A surface in a resizable window of its own, run modally or modeless, whose
// size and place are kept under a settings name. The adapter is the native
// resizable dialog; it hosts the surface as control 1 and calls the
// surface's LayoutControls with the client size on every resize. Abstract:
// the resizable view dialog completes it.

#include <memory>

#include "library/view/view_floating_surface.h"

template <class P>
class LViewResizableFloatingSurfaceTemplate;

template <class P>
class LViewResizableFloatingAdapterTemplate : public LViewPlatform<P>::ResizableDialog {
public:
    using Platform = LViewPlatform<P>;
    using Dialog = typename Platform::ResizableDialog;
    using WindowHandle = typename Platform::WindowHandle;
    using LGuiColor = typename Platform::Color;
    using Surface = LViewResizableFloatingSurfaceTemplate<P>;

    explicit LViewResizableFloatingAdapterTemplate(Surface& surface) : surface(surface) {}

    bool OpenResizable(WindowHandle parent, const char* settingsName, int width, int height, int minWidth,
                       int minHeight) {
        return Dialog::Open(parent, settingsName, width, height, minWidth, minHeight, 0, 0);
    }
    void OpenResizableModeless(WindowHandle parent, const char* settingsName, int width, int height, int minWidth,
                               int minHeight) {
        Dialog::OpenModeless(parent, settingsName, width, height, minWidth, minHeight, 0);
    }

    void InitDialog() override {
        this->ResizableDialogInit();
        this->CenterToParent();
        LViewFloatingBindSurface<Platform>(*this, surface, LGuiColor(LViewColorThemeBackground()));
        int width = 0;
        int height = 0;
        this->GetClientSize(width, height);
        LViewFloatingFillClient(*this, surface, width, height);
    }
    void DestroyDialog() override {
        surface.Destroy();
        this->ResizableDialogDestroy();
    }
    // OK closes without asking; Cancel keeps the native default.
    bool CmOk() override { return true; }
    void CmHelp() override { surface.CmHelp(); }
    bool EvChar(char character) override { return LViewFloatingCharToSurface(*this, surface, character); }
    void LayoutControls(int width, int height) override {
        LViewFloatingFillClient(*this, surface, width, height);
        surface.LayoutControls(width, height);
    }
    using Dialog::LayoutControls;

private:
    Surface& surface;
};

template <class P>
class LViewResizableFloatingSurfaceTemplate : public LViewSurfaceTemplate<P> {
public:
    using Base = LViewSurfaceTemplate<P>;
    using Adapter = LViewResizableFloatingAdapterTemplate<P>;
    using WindowHandle = typename Base::Platform::WindowHandle;

    // A modeless window still open goes with its surface.
    ~LViewResizableFloatingSurfaceTemplate() override { ViewFloatingClose(kViewCommandCancel); }

    // Sizes in character units; returns when the window has gone.
    bool ViewFloatingOpen(WindowHandle parent, const char* settingsName, int width, int height, int minWidth,
                          int minHeight) {
        adapter = std::make_unique<Adapter>(*this);
        return adapter->OpenResizable(parent, settingsName, width, height, minWidth, minHeight);
    }
    // Returns at once: true when the window exists. A window still open is
    // only brought forward.
    bool ViewFloatingOpenModeless(WindowHandle parent, const char* settingsName, int width, int height, int minWidth,
                                  int minHeight) {
        if (IsWindowOpen()) {
            adapter->ShowWindow(true);
            return true;
        }
        adapter = std::make_unique<Adapter>(*this);
        adapter->OpenResizableModeless(parent, settingsName, width, height, minWidth, minHeight);
        return adapter->IsWindowValid();
    }
    void ViewFloatingClose(int result) {
        if (IsWindowOpen()) adapter->Close(result);
    }

    bool IsWindowOpen() const { return adapter && adapter->IsWindowValid(); }

    // The dialog's views for a client area of that many pixels.
    virtual void LayoutControls(int width, int height) = 0;
    virtual bool CmOk() { return true; }
    virtual bool CmCancel() { return true; }
    virtual void CmHelp() = 0;

    Adapter* GetFloatingAdapter() const { return adapter.get(); }

private:
    std::unique_ptr<Adapter> adapter;
};
