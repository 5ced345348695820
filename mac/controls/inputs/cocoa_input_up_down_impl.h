#pragma once
// LCocoaInputUpDownImpl: the view that holds an input and its up/down
// arrows; its direct subviews are found by their ids as the window's own.

#include "mac/shell/native_view.h"

class LCocoaInputUpDownImpl : public LNativeView {
public:
    explicit LCocoaInputUpDownImpl(const LNativeRect& rect) : LNativeView(rect) {}
    bool isControlContainer() const override { return true; }
};
