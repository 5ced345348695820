#pragma once
// LCustomCocoaScrollView: the scroll-view host of the native controls. It
// carries its id as its tag and shows one document view (setSubView)
// through a scrolled area whose scroll bars take their own room and show
// only while the document needs them; a square fills the corner between
// two shown bars. When the content scrolls it tells the scroll view record
// that owns it (LScrollViewOwner). Embedded windows with scrollers, painted
// controls with scroll bars, edit views and lists live in one.

#include "mac/shell/native_view.h"
#include "mac/shell/scroller_corner_view.h"

class LScrollView;
namespace zephon::paint {
class GraphicsContext;
}

// Draws a scroll bar of a host in the dark theme, in backing pixels: the
// bar's rectangle, its knob in the bar's points and whether it is enabled;
// false when it drew nothing. The controls layer installs it; without it
// the toolkit draws the bars.
using LScrollHostScrollerDraw = bool (*)(zephon::paint::GraphicsContext& ctx, LNativeView* host, const RECT& rect,
                                         const LNativeRect& knob, bool enabled);
void LSetScrollHostScrollerDraw(LScrollHostScrollerDraw draw);

// What a host and the window layer ask of the scroll view record that owns
// the host (LScrollView, made by the dialogs layer above this one).
class LScrollViewOwner {
public:
    virtual void MoveScrollViewPixels(int x, int y, int width, int height) = 0;
    virtual void UpdateScroll() = 0;
    virtual bool IsValid() const = 0;
    virtual LNativeView* GetSubViewHandle() const = 0;

protected:
    ~LScrollViewOwner() = default;
};

class LCustomCocoaScrollView : public LNativeView {
public:
    LCustomCocoaScrollView(const LNativeRect& rect, int id);
    ~LCustomCocoaScrollView() override;

    // The document view: held as the only subview.
    void setSubView(const std::shared_ptr<LNativeView>& view);
    LNativeView* documentView() const;
    // A document view was set through setSubView.
    bool hasSubView() const { return hasSubView_; }
    void setHasHorizontalScroller(bool has);
    void setHasVerticalScroller(bool has);
    bool hasHorizontalScroller() const { return horizontal_; }
    bool hasVerticalScroller() const { return vertical_; }
    // A scroller is present and shown now.
    bool isHorizontalScrollerShown() const;
    bool isVerticalScrollerShown() const;
    // The size of the visible area, in points.
    LNativeSize contentSize() const;
    // The visible part of the document: its origin is the scroll position
    // (points of the document).
    LNativeRect documentVisibleRect() const;
    // Scrolls the document so that the point is the visible part's origin,
    // kept within the document.
    void scrollPoint(LNativePoint point);
    // The record of the owning LScrollView, when one owns it.
    LScrollViewOwner* llibScrollView() const { return owner_; }
    void setLlibScrollView(LScrollViewOwner* owner) { owner_ = owner; }
    // Wheel turns go to the view around the host instead.
    bool isIgnoringScrollWheel() const { return ignoreScrollWheel_; }
    void setIgnoreScrollWheel(bool ignore);
    const LScrollerCornerView& cornerView() const { return corner_; }

    bool respondsToIsEnabled() const override { return true; }
    bool isEnabled() const override { return enabled_; }
    void setEnabled(bool enabled) override;
    void frameDidChange() override;

    // The content scrolled (by the user or in code).
    void boundsDidChange();

protected:
    // The grey of the dark theme behind the document, white without it.
    void darkThemeChanged() override;
    void placeSubviewWidget(LNativeView& child) override;
    void moveSubviewWidget(LNativeView& child) override;
    void removeSubviewWidget(LNativeView& child) override;

private:
    bool scrollerShown(bool vertical) const;
    // Decides which scrollers show for the present frame and document.
    void tile();
    // The corner square: shown with both scrollers, sized to them.
    void updateCornerView();

    LScrollViewOwner* owner_ = nullptr;
    LScrollerCornerView corner_;
    bool horizontal_ = false;
    bool vertical_ = false;
    bool horizontalShown_ = false;
    bool verticalShown_ = false;
    bool hasSubView_ = false;
    bool ignoreScrollWheel_ = false;
    bool enabled_ = true;
};
