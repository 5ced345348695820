#pragma once
// LDialog: the dialog window. A platform window with a root layout table,
// opened from a template (whose generator adds the controls) or blank at a
// size (the dialog's own InitDialog adds them), and run modal or as a popup.
// A modal run returns true only when the dialog ended with 'ok  '; after
// every run the layout table is empty, so the object can be opened again.
// Main thread only.

#include "library/view/layout/layout_root_table.h"
#include "mac/dialogs/dialog_gen_data.h"
#include "mac/shell/window.h"

class LDialog : public LWindow {
public:
    // The argument record of Open: one template.
    struct OpenGenData {
        OpenGenData(const char* caption, int width, int height, LDialogControlGenerator generator,
                    bool windowCloseButton)
            : data(caption, width, height, generator, windowCloseButton) {}
        LDialogGenData data;
    };
    using LayoutRoot = LGUILayoutRootTableTemplate<LWindow>;

    LDialog();
    // Not virtual: the subclasses deleted through a base pointer add one.
    ~LDialog();

    // Builds the window from the template without showing it; on a dialog
    // that is open already it only centres it over its parent and shows it.
    bool CreateFromLXA(const LDialogGenData& data);
    bool Open(LNativeView* parent, const LDialogGenData& data);
    bool Open(LNativeView* parent, const OpenGenData& data) { return Open(parent, data.data); }
    // Sizes in dialog units (int) or character units (float).
    bool OpenBlank(LNativeView* parent) { return OpenBlankNonResizable(parent, 200, 200); }
    bool OpenBlankNonResizable(LNativeView* parent) { return OpenBlankNonResizable(parent, 200, 200); }
    bool OpenBlankNonResizable(LNativeView* parent, int width, int height);
    bool OpenBlankNonResizable(LNativeView* parent, float width, float height);
    bool OpenBlankBorderless(LNativeView* parent, int width, int height);
    bool OpenBlankPopup(LNativeView* parent, int width, int height);

    virtual bool Run(LWindow* parent, LCocoaDialogCenterMode mode);
    // Lays the root table out in the rectangle of window pixels.
    virtual void LayoutControls(int x, int y, int width, int height);
    // The room of the standard button row at the bottom: margin plus button
    // height, in pixels.
    virtual int GetBottomLayoutInset();

    void SetOkButtonText(const char* text) { SetButtonText(kCmdOk, text); }
    void SetCancelButtonText(const char* text) { SetButtonText(kCmdCancel, text); }
    // Cancels later on the main thread, exactly as a click on Cancel.
    void DoCancelButton() { PostCommand(kCmdCancel); }

    LayoutRoot& GetLayoutRoot() { return layoutRoot; }
    bool IsModeless() const { return bModeless; }

    // The window bound to a view; null for a null view.
    static LWindow* OwnerOf(LNativeView* view) { return view != nullptr ? GetThisProperty(view) : nullptr; }

protected:
    bool CreateNonResizable(int widthPixels, int heightPixels);

    bool bModeless = false;
    LayoutRoot layoutRoot;
};
