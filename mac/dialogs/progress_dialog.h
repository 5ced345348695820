#pragma once
// LProgressDialog: a small modal dialog with an icon, two status lines, a
// progress bar and Cancel, which is itself the progress interface of an
// operation that runs on the main thread (MainFunction). Cancel only asks the
// operation to stop: the dialog stays until the operation returns. Main
// thread only.

#include "mac/dialogs/dialog.h"
#include "mac/dialogs/process_interface_modal.h"

class LProgressDialog : public LDialog, public LMacProcessInterfaceModal {
public:
    static constexpr int kIconId = 110;
    static constexpr int kStatusLine0Id = 101;
    static constexpr int kStatusLine1Id = 102;
    static constexpr int kProgressBarId = 104;
    static constexpr int kStatusLine2Id = 106;
    static constexpr int kIconImage = 322;

    // The caption is not copied: it must outlive the dialog.
    explicit LProgressDialog(const char* caption);
    virtual ~LProgressDialog();

    // Opens the dialog over the parent (null: the front-most modal window)
    // and runs MainFunction in it; false when it could not open, as over a
    // parent that forbids modal dialogs, where nothing is shown.
    bool Open(LNativeView* parent);
    bool RunModally();
    // Opens and attaches the dialog without running MainFunction; the
    // caller works with the dialog as its progress interface and closes it.
    bool DirectOpen(LNativeView* parent);
    void DirectClose(LNativeView* parent);

    // Cancel: disables the Cancel button and asks the operation to stop.
    void Close() override;
    void Close(int code) override;
    virtual bool MainFunction() = 0;

    // Lines 0 and 1; other lines change nothing.
    void SetStatus(const char* text, int line) override;
    void SetProgress(double fraction) override;
    void SetProgressIndeterminateOn() override;
    void SetProgressIndeterminateOff() override;
    // An error alert over the dialog with a "Continue" button; returns when
    // the user has pressed it.
    void SetError(const char* text) override;

    LMacWindow* GetParentWindow() const { return pParentWindow; }

protected:
    // Builds and shows the dialog; withThirdLine adds an empty third status
    // line below the progress bar.
    bool _Open(LNativeView* parent, bool withThirdLine);
    void OpenModalWindow();
    void CloseModalWindow();

private:
    void Create(bool withThirdLine);

    LMacWindow* pParentWindow = nullptr;
    LNativeView* pParentView = nullptr;
    const char* szCaption;
    int iIconImage = kIconImage;
    // The platform window is a child of the parent's while attached.
    bool bAttached = false;
};
