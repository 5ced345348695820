/*
 * Hosts one document view inside a toolkit scrolled area and keeps the bars, the visible size and
 * the corner square in step with the frame and the document. tile decides which bars show and
 * caches that in horizontalShown_ and verticalShown_, which contentSize, scrollerShown and
 * updateCornerView read. A document that scrolls itself is left to the toolkit, and those queries
 * then ask the widget. The constructor routes the area's scroll callback to boundsDidChange, which
 * tells the owning record and repaints the visible part.
 */
#include "mac/shell/custom_cocoa_scroll_view.h"

#include <algorithm>

#include "mac/shell/cocoa_view_base.h"
#include "mac/shell/cocoa_window_content_view.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/native_window.h"
#include "platform/paint/graphics_context.h"
#include "platform/ui/controls/scrolled_window.h"
#include "platform/ui/thread_check.h"

namespace {

using zephon::ui::ScrolledWindow;

// Set through LSetScrollHostScrollerDraw; darkThemeChanged reads it when installing its hook, and
// the hook reads it again on each draw, so clearing it later stops custom drawing.
LScrollHostScrollerDraw gScrollerDraw = nullptr;

// Sizes in points come from pixel conversions: a hair's difference is none.
constexpr double kSlack = 1e-6;

// The window a document view belongs to, when it is a view of a window.
LMacWindow* WindowOfDocument(LNativeView* document) {
    auto* base = dynamic_cast<LCocoaViewBase*>(document);
    return base != nullptr ? base->llibWindow() : nullptr;
}

}  // namespace

void LSetScrollHostScrollerDraw(LScrollHostScrollerDraw draw) { gScrollerDraw = draw; }

LCustomCocoaScrollView::LCustomCocoaScrollView(const LNativeRect& rect, int id)
    : LNativeView(rect, zephon::ui::Widget::CreateScrollView()), corner_(LNativeRect{}) {
    setTag(id);
    ScrolledWindow::Configure(widget());
    horizontal_ = true;
    vertical_ = true;
    // The callbacks capture this; the destructor clears them so the widget never calls into a
    // destroyed host.
    ScrolledWindow::OnScrolled(widget(), [this] { boundsDidChange(); });
    ScrolledWindow::OnDrawnOver(widget(), [this](zephon::ui::DrawContext& context) { corner_.drawRect(context); });
    tile();
}

LCustomCocoaScrollView::~LCustomCocoaScrollView() {
    // The area may outlive the host for a moment in GTK's hands.
    ScrolledWindow::OnScrolled(widget(), nullptr);
    ScrolledWindow::OnDrawScrollers(widget(), nullptr);
    ScrolledWindow::OnDrawnOver(widget(), nullptr);
}

void LCustomCocoaScrollView::setSubView(const std::shared_ptr<LNativeView>& view) {
    zephon::ui::AssertMainThread();
    // A copy is walked because removeFromSuperview changes subviews(); every earlier view goes, so
    // the new one becomes the only subview and the front() that documentView returns.
    for (const auto& old : std::vector<std::shared_ptr<LNativeView>>(subviews())) old->removeFromSuperview();
    if (view) addSubview(view);
    // Set even when view is null, so hasSubView reports the call, not a present document.
    hasSubView_ = true;
    tile();
}

LNativeView* LCustomCocoaScrollView::documentView() const {
    zephon::ui::AssertMainThread();
    return subviews().empty() ? nullptr : subviews().front().get();
}

void LCustomCocoaScrollView::setHasHorizontalScroller(bool has) {
    zephon::ui::AssertMainThread();
    horizontal_ = has;
    tile();
}

void LCustomCocoaScrollView::setHasVerticalScroller(bool has) {
    zephon::ui::AssertMainThread();
    vertical_ = has;
    tile();
}

bool LCustomCocoaScrollView::isHorizontalScrollerShown() const { return scrollerShown(false); }

bool LCustomCocoaScrollView::isVerticalScrollerShown() const { return scrollerShown(true); }

bool LCustomCocoaScrollView::scrollerShown(bool vertical) const {
    zephon::ui::AssertMainThread();
    LNativeView* document = documentView();
    // For a document that scrolls itself tile leaves the cached flags false, so the answer comes
    // from the toolkit, still masked by whether that scroller is allowed.
    if (document != nullptr && ScrolledWindow::DocumentScrollsItself(document->widget()))
        return (vertical ? vertical_ : horizontal_) && ScrolledWindow::ScrollerShown(widget(), vertical);
    return vertical ? verticalShown_ : horizontalShown_;
}

LNativeSize LCustomCocoaScrollView::contentSize() const {
    zephon::ui::AssertMainThread();
    LNativeView* document = documentView();
    if (document != nullptr && ScrolledWindow::DocumentScrollsItself(document->widget())) {
        // GTK decides the bars of such documents as it lays them out.
        const zephon::ui::Rect visible = widget().VisibleArea();
        // When both sides are zero, this falls through to the size computed from the frame.
        if (visible.width > 0 || visible.height > 0) return LNativeSize{visible.width, visible.height};
    }
    const double border = 2 * ScrolledWindow::BorderWidth(widget());
    const double bar = zephon::ui::Widget::ScrollerWidth();
    // Example: a 200 by 100 frame, border 1, bar 15 and only the vertical bar shown give 200 - 2 -
    // 15 = 183 wide and 100 - 2 = 98 high; negative results are clamped to zero.
    const double width = frame().size.width - border - (verticalShown_ ? bar : 0);
    const double height = frame().size.height - border - (horizontalShown_ ? bar : 0);
    return LNativeSize{std::max(width, 0.0), std::max(height, 0.0)};
}

LNativeRect LCustomCocoaScrollView::documentVisibleRect() const {
    zephon::ui::AssertMainThread();
    const zephon::ui::Rect area = widget().VisibleArea();
    const LNativeSize size = contentSize();
    return LMakeRect(area.x, area.y, size.width, size.height);
}

void LCustomCocoaScrollView::scrollPoint(LNativePoint point) {
    zephon::ui::AssertMainThread();
    LNativeView* document = documentView();
    if (document == nullptr) return;
    const LNativeSize visible = contentSize();
    const auto whole = document->frame().size;
    // The origin is kept between 0 and document size minus visible size: a 500 point high document
    // in a 98 point area scrolls at most to y 402, and a document smaller than the area only to 0.
    const double x = std::clamp(point.x, 0.0, std::max(whole.width - visible.width, 0.0));
    const double y = std::clamp(point.y, 0.0, std::max(whole.height - visible.height, 0.0));
    ScrolledWindow::ScrollTo(widget(), x, y);
}

void LCustomCocoaScrollView::setIgnoreScrollWheel(bool ignore) {
    zephon::ui::AssertMainThread();
    ignoreScrollWheel_ = ignore;
    ScrolledWindow::SetIgnoreWheel(widget(), ignore);
}

void LCustomCocoaScrollView::setEnabled(bool enabled) {
    zephon::ui::AssertMainThread();
    enabled_ = enabled;
    LNativeView* document = documentView();
    if (document != nullptr) {
        // A painted document dims itself while disabled.
        if (dynamic_cast<LCocoaViewBase*>(document) != nullptr && document->respondsToIsEnabled()) {
            document->setEnabled(enabled);
            document->setNeedsDisplay(true);
        }
    }
    // The area's sensitivity covers the scroll bars and a text document's
    // editing.
    LNativeView::setEnabled(enabled);
}

void LCustomCocoaScrollView::frameDidChange() {
    zephon::ui::AssertMainThread();
    tile();
}

void LCustomCocoaScrollView::boundsDidChange() {
    zephon::ui::AssertMainThread();
    // The owner is told only while at least one scroller shows; the repaint below runs either way.
    if (owner_ != nullptr && owner_->IsValid() && (isHorizontalScrollerShown() || isVerticalScrollerShown())) {
        owner_->UpdateScroll();
        if (LMacWindow* window = WindowOfDocument(documentView()); window != nullptr && window->IsEmbeddedWindow())
            window->UpdateScrollEmbeddedWindow();
        // The tip of the window whose content view is the owner's subview is hidden on each
        // scroll.
        if (auto* content = dynamic_cast<LCocoaWindowContentView*>(owner_->GetSubViewHandle())) {
            if (LMacWindow* window = content->llibWindow()) window->BubbleTipHide();
        }
    }
    LNativeView* document = documentView();
    if (document == nullptr) return;
    const LNativeRect visible = documentVisibleRect();
    // The whole visible rectangle is invalidated, and children overlapping it have their
    // hierarchies invalidated too; children outside it are left alone.
    document->setNeedsDisplayInRect(visible);
    // A copy of the list is walked, so invalidation that changes subviews does not disturb the
    // loop.
    for (const auto& child : std::vector<std::shared_ptr<LNativeView>>(document->subviews())) {
        if (!LRectIsEmpty(LRectIntersection(child->frame(), visible))) LMacInvalidateHierarchy(child.get());
    }
}

void LCustomCocoaScrollView::darkThemeChanged() {
    zephon::ui::AssertMainThread();
    if (isDarkThemeEnabled()) {
        widget().SetBackgroundRGB(75 / 255.0, 75 / 255.0, 75 / 255.0);
    } else {
        widget().SetBackgroundRGB(1, 1, 1);
    }
    corner_.enableDarkTheme(isDarkThemeEnabled());
    // The custom hook goes in only in the dark theme and only while a drawer is set; otherwise any
    // earlier hook is cleared.
    if (isDarkThemeEnabled() && gScrollerDraw != nullptr) {
        ScrolledWindow::OnDrawScrollers(widget(), [this](zephon::ui::DrawContext& context,
                                                         const ScrolledWindow::ScrollerLook& look) {
            auto graphics = zephon::paint::GraphicsContext::CreateForCairo(context.native(), look.height);
            // Rechecked on each draw because the drawer can be cleared after the hook was
            // installed.
            if (graphics == nullptr || gScrollerDraw == nullptr) return false;
            LNativeWindow* w = window();
            // The scale is at least 1, and 1 without a window; the context is scaled by 1/s so the
            // drawer works in backing pixels: a 15 by 200 point bar at s = 2 gets a 30 by 400
            // pixel rectangle, while the knob stays in points.
            const double s = w != nullptr ? std::max(1.0, w->backingScaleFactor()) : 1.0;
            graphics->ScaleCTM(1 / s, 1 / s);
            const RECT pixels{0, 0, int32_t(look.width * s), int32_t(look.height * s)};
            return gScrollerDraw(*graphics, this, pixels,
                                 LMakeRect(look.knob.x, look.knob.y, look.knob.width, look.knob.height), look.enabled);
        });
    } else {
        ScrolledWindow::OnDrawScrollers(widget(), nullptr);
    }
    setNeedsDisplay(true);
}

void LCustomCocoaScrollView::placeSubviewWidget(LNativeView& child) {
    zephon::ui::AssertMainThread();
    child.widget().SetSizeRequest(child.frame().size.width, child.frame().size.height);
    widget().SetDocument(&child.widget());
}

void LCustomCocoaScrollView::moveSubviewWidget(LNativeView& child) {
    zephon::ui::AssertMainThread();
    // The document's origin follows the scrollers; its size is the document's.
    child.widget().SetSizeRequest(child.frame().size.width, child.frame().size.height);
    // Only a change of the document re-tiles, since the bars depend on its size.
    if (&child == documentView()) tile();
}

void LCustomCocoaScrollView::removeSubviewWidget(LNativeView& child) {
    zephon::ui::AssertMainThread();
    if (documentView() == &child) widget().SetDocument(nullptr);
}

void LCustomCocoaScrollView::tile() {
    LNativeView* document = documentView();
    // A document that scrolls itself gets automatic scrollers from the toolkit; the cached flags
    // are cleared so scrollerShown and contentSize ask the widget instead.
    if (document != nullptr && ScrolledWindow::DocumentScrollsItself(document->widget())) {
        ScrolledWindow::AutoScrollers(widget(), horizontal_, vertical_);
        horizontalShown_ = false;
        verticalShown_ = false;
        updateCornerView();
        return;
    }
    // As the window system tiles: a bar shows when the document exceeds the
    // visible area, and one bar's room may make the other needed.
    bool h = false, v = false;
    if (document != nullptr) {
        const double border = 2 * ScrolledWindow::BorderWidth(widget());
        const double width = frame().size.width - border, height = frame().size.height - border;
        const double bar = zephon::ui::Widget::ScrollerWidth();
        const auto whole = document->frame().size;
        // kSlack keeps sizes that are equal up to conversion noise from counting as overflow.
        v = vertical_ && whole.height > height + kSlack;
        h = horizontal_ && whole.width > width - (v ? bar : 0) + kSlack;
        // Example: a 200 by 100 frame with no border, bar 15 and a 210 by 95 document: v is first
        // false (95 is not over 100), h is true (210 over 200), and the horizontal bar leaves 85,
        // so v becomes true as well.
        if (h && !v) v = vertical_ && whole.height > height - bar + kSlack;
    }
    horizontalShown_ = h;
    verticalShown_ = v;
    ScrolledWindow::ShowScrollers(widget(), h, v);
    updateCornerView();
}

void LCustomCocoaScrollView::updateCornerView() {
    const bool both = isHorizontalScrollerShown() && isVerticalScrollerShown();
    corner_.setHidden(!both);
    const double bar = zephon::ui::Widget::ScrollerWidth();
    const double border = ScrolledWindow::BorderWidth(widget());
    const auto size = frame().size;
    // The square sits inside the border at the far corner: a 200 by 100 frame with border 1 and
    // bar 15 places it at 184, 84, 15 by 15; its frame is set even while hidden.
    corner_.setFrame(LMakeRect(size.width - border - bar, size.height - border - bar, bar, bar));
    setNeedsDisplay(true);
}
