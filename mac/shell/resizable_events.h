#pragma once
// What the window delegate tells the resize handler of a resizable window
// (LResizable builds on this).

#include "mac/shell/native_geometry.h"

class LMacWindow;

class LResizableEvents {
public:
    virtual ~LResizableEvents() = default;
    virtual void RelayoutControls() = 0;
    virtual void EvWindowWillMiniaturize(LMacWindow& window) = 0;
    virtual bool EvWindowShouldZoom(LMacWindow& window, const LNativeRect& frame) = 0;
    virtual void EvWindowDidResize(LMacWindow& window, const LNativeRect& previousFrame) = 0;
};
