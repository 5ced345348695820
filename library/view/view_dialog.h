#pragma once
// LViewDialogTemplate (LViewDialog in the program): the base of the
// fixed-size dialogs made of views, run modally over a parent window or as a
// popup. Each open starts with the result Cancel, creates the views
// (InitDialog) and gives the first view that asks for it the focus; the run
// answers whether the dialog closed with OK. Views live only while the
// window is open: read them in CmOk or before Close.

#include "library/view/view_dialog_base.h"
#include "library/view/view_floating_surface.h"

template <class P>
class LViewDialogTemplate : public LViewDialogBaseTemplate<LViewFloatingSurfaceTemplate<P>> {
public:
    using Base = LViewDialogBaseTemplate<LViewFloatingSurfaceTemplate<P>>;
    using typename Base::Point;
    using WindowHandle = typename LViewFloatingSurfaceTemplate<P>::WindowHandle;

    // Sizes in character units; returns when the dialog has closed.
    bool OpenBlankNonResizable(WindowHandle parent, float width, float height) {
        // A close by the window itself must not report an earlier OK.
        this->result = kViewCommandCancel;
        this->ViewFloatingOpen(parent, width, height);
        return this->result == kViewCommandOk;
    }
    // Sizes cut to whole dialog units; 0 x 0 when InitDialog places the
    // window itself. A press in another window ends it with the result as it was.
    bool OpenBlankPopup(WindowHandle parent, float width, float height) {
        this->result = kViewCommandCancel;
        this->ViewFloatingOpenPopup(parent, width, height);
        return this->result == kViewCommandOk;
    }

    void Close(int code) override { this->CloseWithResult(code); }

    // For InitDialog, as SetCaption.
    void SetAppIcon(int icon) {
        if (auto* adapter = this->GetFloatingAdapter()) adapter->SetAppIcon(icon);
    }
    void SetContextHelpButton(bool on) {
        if (auto* adapter = this->GetFloatingAdapter()) adapter->SetContextHelpButton(on);
    }

    void ViewInit() override {
        Base::ViewInit();
        InitDialog();
        this->SetFirstFocus();
    }
    // Commands of its own a dialog handles first and passes the rest here;
    // ids other than OK, Cancel and Help go no further.
    void Command(int id, long) override { this->DialogCommand(id); }
    void Layout() override { LayoutControls(); }
    bool CmOk() override { return true; }
    bool CmCancel() override { return true; }
    void CmHelp() override {}

    // The dialog creates its views here, each time it opens.
    virtual void InitDialog() = 0;
    // The dialog places its views for its current size.
    virtual void LayoutControls() = 0;

    void LayoutOkCancelHelp() { this->LayoutStandardButtons(1.8f); }
    Point LayoutButtonGetStartingPoint(int n) { return this->ButtonStartingPoint(n, 1.8f); }
};
