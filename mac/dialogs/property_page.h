#pragma once
// LPropertyPage: a page of a property sheet, and the base of the wizard's
// pages: an embedded window without scroll bars, shown while its tab is
// the selected one. Activate() and Deactivate() tell it when it is shown
// and hidden, so that it starts and stops its work.

#include "mac/dialogs/embedded_window.h"

class LPropertySheet;

class LPropertyPage : public LEmbeddedWindow {
public:
    LPropertyPage();
    ~LPropertyPage() override;

    void InitDialog() override {}
    // Closes the sheet with the code; without a sheet, nothing.
    void Close(int code) override;
    void Close() override { Close(kCmdCancel); }

    virtual void Activate() {}
    virtual void Deactivate() {}

    void SetActivated() { bActivated = true; }
    bool IsActivated() const { return bActivated; }
    LPropertySheet* GetSheet() const { return pSheet; }
    void SetSheet(LPropertySheet* sheet) { pSheet = sheet; }
    // The size the page asks for, in logical points.
    int GetPageWidth() const { return iPageWidth; }
    int GetPageHeight() const { return iPageHeight; }
    void SetPageSize(int width, int height) {
        iPageWidth = width;
        iPageHeight = height;
    }

protected:
    LPropertySheet* pSheet = nullptr;
    int iPageWidth = 0;
    int iPageHeight = 0;
    bool bActivated = false;
};
