#pragma once
// LScrollerCornerView: the filled square in the corner between the two
// scroll bars of a scroll-view host, drawn by the host over its area. Grey
// 48 in the dark theme, the window background outside it. Main thread only.

#include "mac/shell/native_geometry.h"
#include "platform/ui/draw_context.h"

class LScrollerCornerView {
public:
    explicit LScrollerCornerView(const LNativeRect& rect) : frame_(rect) {}

    LNativeRect frame() const { return frame_; }
    void setFrame(const LNativeRect& frame) { frame_ = frame; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    bool isDarkThemeEnabled() const { return dark_; }
    void enableDarkTheme(bool enable) { dark_ = enable; }

    // Fills the frame (points of the host) unless hidden.
    void drawRect(zephon::ui::DrawContext& context) const;

private:
    LNativeRect frame_;
    bool hidden_ = true;
    bool dark_ = false;
};
