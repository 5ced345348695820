#pragma once
// LCocoaMouseCaptureImpl: the one mouse capture of the application. While it
// holds a handler every mouse event of the application goes to the capturing
// view. (The window system of this platform shows the application no presses
// in other applications, so those are not reported.)

#include "mac/shell/native_view.h"

class LMouseHandler;

class LCocoaMouseCaptureImpl {
public:
    static LCocoaMouseCaptureImpl& sharedMouseCapture();

    void setCapture(LMouseHandler* handler, LNativeView* view);
    LMouseHandler* getCapture() const { return pMouseHandler; }
    void releaseCapture();

private:
    LMouseHandler* pMouseHandler = nullptr;
    int lclEvMonitor = 0;
};
