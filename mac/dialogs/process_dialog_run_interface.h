#pragma once
// LProcessDialogRunInterface: a progress dialog that opens at construction
// and closes at destruction around work the caller does with it as its
// progress interface. Cancel closes the window at once; the work sees the
// stop at its next check.

#include "mac/dialogs/progress_dialog.h"

class LProcessDialogRunInterface : public LProgressDialog {
public:
    LProcessDialogRunInterface(const char* caption, LNativeView* parent);
    ~LProcessDialogRunInterface();

    void Close() override;
    bool MainFunction() override { return false; }

private:
    LNativeView* pRunParentView;
};
