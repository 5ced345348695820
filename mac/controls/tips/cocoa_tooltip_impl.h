#pragma once
// LCocoaTooltipImpl: the panel of a tip, a popup with the tip's text that
// floats at the level of pop-up menus, never takes the mouse and is shown
// only while the window it belongs to is visible (and, unless that window is
// a floating panel, only when no modal run is under way or the window is the
// modal one). Once shown it hides itself after kHideAfterMs, at any press of
// a mouse button in the application, and when its window stops being key.
// The bubble shape (an arrow at the control) is painted by the toolbar and
// tooltip layer; here both shapes are the plain panel.

#include <memory>
#include <string>

#include "mac/shell/mac_window.h"
#include "platform/runloop/timer.h"
#include "platform/ui/geometry.h"

namespace zephon::ui {
class TipPanel;
}

class LCocoaTooltipImpl : public LMacWindow::LToolTipPanel {
public:
    static constexpr unsigned kHideAfterMs = 10000;

    // initWithText:bubbleTipShape: (a null text is empty).
    LCocoaTooltipImpl(const char* text, bool bubbleTipShape);
    ~LCocoaTooltipImpl() override;

    bool isBubbleTipShape() const { return bubble_; }
    // The window the tip belongs to; the tip hides when it stops being key.
    void setParentWindow(LNativeWindow* window);
    LNativeWindow* parentWindow() const;
    void setText(const char* text);
    std::string text() const;
    // Beside the control: below it when the panel fits on the control's
    // screen there, else above it; the arrow on the side of the control.
    void moveToControl(LNativeView* view);
    bool arrowOnTop() const { return arrowOnTop_; }
    // At a point of the screen pixel space (origin top-left of the primary).
    void moveToScreenPixel(int x, int y);
    // The panel's top-left corner in the toolkit's root space, in points.
    zephon::ui::Point origin() const;
    void show();
    // Out of sight, its timer and press watch removed.
    void hide();
    void orderOut() override { hide(); }
    bool isVisible() const;
    int level() const { return level_; }
    // The time the armed hide timer was set for, 0 while none is armed.
    unsigned hideTimerInterval() const;

    zephon::ui::TipPanel& platformPanel() const { return *panel_; }

private:
    std::unique_ptr<zephon::ui::TipPanel> panel_;
    std::weak_ptr<LNativeWindow> parent_;
    zephon::runloop::Timer hideTimer_;
    unsigned hideInterval_ = 0;
    int pressMonitor_ = 0;
    int level_ = 0;
    bool bubble_ = false;
    bool arrowOnTop_ = true;
};
