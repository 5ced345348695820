#pragma once
// LCocoaSeparatorImpl: a horizontal separator line without title.

#include "mac/shell/native_view.h"
#include "platform/ui/controls/separator.h"

class LCocoaSeparatorImpl : public LNativeView {
public:
    explicit LCocoaSeparatorImpl(const LNativeRect& rect) : LNativeView(rect, zephon::ui::Separator::Create()) {}
    // A box, not a control: it has no enabled state.
    bool respondsToIsEnabled() const override { return false; }
};
