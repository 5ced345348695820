#pragma once
// LCocoaTooltipImpl: the small floating panel that shows a tip, as a bubble
// whose arrow points at a control or a screen point, or as a plain box. It
// places itself beside its anchor so that it fits on the monitor of the
// anchor, floats at the level of pop-up menus, never takes the mouse and is
// shown only over a window the user can see and use (while a modal run is
// under way, only over the modal window or a floating panel). Once shown it
// hides itself after kHideAfterMs, at any mouse press in the application
// (the press still reaches its target) and when its window stops being
// active. Positions are in the toolkit's root space, points, y downward.

#include <memory>
#include <string>
#include <vector>

#include "mac/controls/tips/cocoa_tooltip_view.h"
#include "mac/shell/mac_window.h"
#include "platform/runloop/timer.h"
#include "platform/ui/geometry.h"

namespace zephon::ui {
class TipPanel;
}

class LCocoaTooltipImpl : public LMacWindow::LToolTipPanel {
public:
    static constexpr unsigned kHideAfterMs = 10000;

    // initWithText:bubbleTipShape:; a null text is no text, and a tip
    // without text ignores every move.
    LCocoaTooltipImpl(const char* text, bool bubbleTipShape);
    LCocoaTooltipImpl() : LCocoaTooltipImpl(nullptr, false) {}
    ~LCocoaTooltipImpl() override;

    bool isBubbleTipShape() const { return view_.isBubbleTipShape(); }
    // The window the tip belongs to; the tip hides when it stops being active.
    void setParentWindow(LNativeWindow* window);
    LNativeWindow* parentWindow() const;
    // An equal text changes nothing; a new one is laid out at once.
    void setText(const char* text);
    bool hasText() const { return view_.hasText(); }
    std::string text() const { return view_.hasText() ? view_.shownText() : std::string(); }

    // Beside the control: below, above, left or right of it, the first
    // that fits; else at its centre as at a point.
    void moveToControl(LNativeView* control);
    // At a point of the root space: the current placement when it fits,
    // else the first of below and above that does.
    void moveToScreenPoint(CGPoint root);
    // At a point of the screen pixel space (origin top-left of the primary).
    void moveToScreenPixel(int x, int y);
    // At a point of the control, in its own points.
    void moveToPoint(CGPoint point, LNativeView* control);

    // Placements 0 to 7 (see tooltip_placement.h); nothing moves until the
    // next update.
    void setTooltipPlace(int place) { place_ = place; }
    int tooltipPlace() const { return place_; }
    static int getArrowSideFor(int place);
    int arrowSide() const { return view_.arrowSide(); }
    CGRect offsetTooltipRect(const CGRect& rect) const;
    bool isTooltipFit() const;
    CGPoint anchor() const { return anchor_; }
    LNativeView* control() const { return control_.lock().get(); }
    // Lays the tip out at its anchor and placement.
    void updateTooltip();
    void resizeContent();

    void show();
    // Out of sight, its timer and press watch removed.
    void hide();
    void orderOut() override { hide(); }
    // Shown by show and not hidden since.
    bool isShown() const { return shown_; }
    bool isVisible() const;
    void invalidateTimer();
    void setMaxWidthPts(float width) { view_.setMaxWidthPts(width); }
    void setFontSizePts(float size) { view_.setFontSizePts(size); }

    // The panel's top-left corner and size in the root space.
    zephon::ui::Point origin() const;
    CGSize size() const;
    int level() const { return level_; }
    // The time the armed hide timer was set for, 0 while none is armed.
    unsigned hideTimerInterval() const;
    // How long a shown tip stays up (tests shorten it).
    void setHideAfterMs(unsigned ms) { hideAfterMs_ = ms; }

    const LCocoaTooltipView& tooltipView() const { return view_; }
    zephon::ui::TipPanel& platformPanel() const { return *panel_; }

private:
    CGSize sizeForSide(int side) const { return view_.getSizeWithArrow(side); }
    static std::vector<CGRect> Screens();

    LCocoaTooltipView view_;
    std::unique_ptr<zephon::ui::TipPanel> panel_;
    std::weak_ptr<LNativeWindow> parent_;
    std::weak_ptr<LNativeView> control_;
    zephon::runloop::Timer hideTimer_;
    unsigned hideAfterMs_ = kHideAfterMs;
    unsigned hideInterval_ = 0;
    int pressMonitor_ = 0;
    int level_ = 0;
    CGPoint anchor_;
    int place_ = 0;
    bool shown_ = false;
};
