#pragma once
// LProcessDialog over a job's data type T: runs the job function
// Process(LProcessInterface&, T&) in a progress dialog and keeps its result.
// ProcessRunAsDialog does it in one call over a parent view.

#include "mac/dialogs/progress_dialog.h"

template <class T>
class LProcessDialog : public LProgressDialog {
public:
    LProcessDialog(const char* caption, T& data) : LProgressDialog(caption), data(data) {}

    bool MainFunction() override {
        // Qualified by the interface, so that no member of the window called
        // Process hides the job function.
        LProcessInterface& process = *this;
        result = Process(process, data);
        return true;
    }
    LProcessResult GetResult() const { return result; }

private:
    LProcessResult result = LProcessResult(2);
    T& data;
};

// 2 (failed) when the dialog could not open.
template <class T>
LProcessResult ProcessRunAsDialog(LNativeView* parent, const char* caption, T& data) {
    LProcessDialog<T> dialog(caption, data);
    dialog.Open(parent);
    return dialog.GetResult();
}
