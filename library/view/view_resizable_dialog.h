#pragma once
// LViewResizableDialogTemplate (LViewResizableDialog in the program): the
// base of the resizable dialogs made of views, run modally or modeless, their
// size kept under a settings name. Each open starts with the result Cancel
// and creates the views (InitDialog); the dialog lays them out in
// LayoutControls(width, height) on every resize. Commands it does not know
// go on to the window.

#include "library/view/view_dialog_base.h"
#include "library/view/view_resizable_floating_surface.h"

template <class P>
class LViewResizableDialogTemplate : public LViewDialogBaseTemplate<LViewResizableFloatingSurfaceTemplate<P>> {
public:
    using Base = LViewDialogBaseTemplate<LViewResizableFloatingSurfaceTemplate<P>>;
    using typename Base::Point;
    using WindowHandle = typename LViewResizableFloatingSurfaceTemplate<P>::WindowHandle;

    // Sizes in character units; returns when the dialog has closed.
    bool OpenResizable(WindowHandle parent, const char* settingsName, int width, int height, int minWidth,
                       int minHeight) {
        this->result = kViewCommandCancel;
        this->ViewFloatingOpen(parent, settingsName, width, height, minWidth, minHeight);
        return this->result == kViewCommandOk;
    }
    // Returns at once: whether the window exists (an open one is only
    // brought forward).
    bool OpenResizableModeless(WindowHandle parent, const char* settingsName, int width, int height, int minWidth,
                               int minHeight) {
        if (!this->IsWindowOpen()) this->result = kViewCommandCancel;
        return this->ViewFloatingOpenModeless(parent, settingsName, width, height, minWidth, minHeight);
    }

    void Close(int code) override { this->CloseWithResult(code); }

    void ViewInit() override { InitDialog(); }
    void Command(int id, long data) override {
        if (!this->DialogCommand(id)) Base::Command(id, data);
    }
    bool CmOk() override { return true; }
    bool CmCancel() override { return true; }
    void CmHelp() override {}

    // The dialog creates its views here, each time it opens.
    virtual void InitDialog() = 0;

    // A row 0.3 character units lower than the fixed-size dialog's.
    void LayoutOkCancelHelp() { this->LayoutStandardButtons(1.5f); }
    Point LayoutButtonGetStartingPoint(int n) { return this->ButtonStartingPoint(n, 1.5f); }
};
