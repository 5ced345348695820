#pragma once
// LCocoaSeparatorImpl: a horizontal separator line without title; in the
// dark theme we draw it, dark above light. Main thread only.

#include "mac/shell/native_view.h"

class LCocoaSeparatorImpl : public LNativeView {
public:
    explicit LCocoaSeparatorImpl(const LNativeRect& rect);
    // A box, not a control: it has no enabled state.
    bool respondsToIsEnabled() const override { return false; }

    void drawRect(zephon::ui::DrawContext& context, const LNativeRect& dirty) override;

protected:
    // LCocoaSeparatorImpl(LDarkTheme)
    void enableDarkThemeForView(bool on) override;
    void drawRectDarkThemeWithContext(const RECT& rect, zephon::paint::GraphicsContext& context) override;
};
