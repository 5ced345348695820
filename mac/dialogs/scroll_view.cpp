/*
 * Wraps a custom scroll view and its document view for a window. It holds both views weakly and
 * registers itself on the scroll view as that view's owner. Init either adopts an existing scroll
 * control whose document view is a view-base, or creates a new scroll view over the window view's
 * frame. Sizes go in and out in pixels, converted through the window's logical-point scale, and
 * the document view is kept at least as large as the visible area.
 */
#include "mac/dialogs/scroll_view.h"

#include <algorithm>

#include "mac/controls/sliders/scroll_bar_dark.h"
#include "mac/gui/cocoa_paint_control_impl.h"
#include "mac/shell/cocoa_view_base.h"
#include "mac/shell/window.h"
#include "platform/ui/thread_check.h"

// Clears the back-pointer only if it still points to this object, so a scroll view that was
// rebound to another wrapper keeps its owner.
LScrollView::~LScrollView() {
    if (LCustomCocoaScrollView* scroll = GetScrollViewHandle(); scroll != nullptr && scroll->llibScrollView() == this)
        scroll->setLlibScrollView(nullptr);
}

LCustomCocoaScrollView* LScrollView::GetScrollViewHandle() const {
    return static_cast<LCustomCocoaScrollView*>(scrollView.lock().get());
}

LNativeView* LScrollView::GetSubViewHandle() const { return documentView.lock().get(); }

// shared_from_this requires both views to be owned by a shared_ptr already.
void LScrollView::Bind(LMacWindow& owner, LCustomCocoaScrollView& scroll, LNativeView* document) {
    window = &owner;
    scrollView = scroll.shared_from_this();
    documentView = document != nullptr ? document->shared_from_this() : nullptr;
    scroll.setLlibScrollView(this);
}

// Does nothing on an already bound wrapper or a window without a view. Otherwise it adopts the
// existing control with that id; failing that, it adds a new scroll view to the window's view, and
// an id below 1 also gets a fresh paint control as the document.
void LScrollView::Init(LWindow& owner, int controlId, int, int) {
    zephon::ui::AssertMainThread();
    LNativeView* view = owner.GetWindowHandle();
    if (window != nullptr || view == nullptr) return;
    if (auto* found = dynamic_cast<LCustomCocoaScrollView*>(owner.GetControlHandle(controlId));
        found != nullptr && dynamic_cast<LCocoaViewBase*>(found->documentView()) != nullptr) {
        Bind(owner, *found, found->documentView());
        return;
    }
    LDarkThemeScrollHostInstall();
    auto scroll = std::make_shared<LCustomCocoaScrollView>(view->frame(), controlId);
    Bind(owner, *scroll, nullptr);
    if (controlId < 1) EmbedSubControl(0);
    view->addSubview(scroll);
    if (owner.IsDarkThemeEnabled()) scroll->enableDarkTheme(true);
}

// Binds only when the scroll view is of the custom kind, its document view is exactly the one
// given, and that view is a view-base.
void LScrollView::Init(LWindow& owner, LNativeView* scroll, LNativeView* document) {
    zephon::ui::AssertMainThread();
    auto* host = dynamic_cast<LCustomCocoaScrollView*>(scroll);
    if (host == nullptr || document == nullptr || host->documentView() != document) return;
    if (dynamic_cast<LCocoaViewBase*>(document) == nullptr) return;
    Bind(owner, *host, document);
}

// For an id below 1, the document is a new 500×30-point paint control drawing for the window.
// Otherwise it is the window's control with that id; an id that is not a view-base leaves the
// current document in place.
void LScrollView::EmbedSubControl(int controlId) {
    zephon::ui::AssertMainThread();
    LCustomCocoaScrollView* scroll = GetScrollViewHandle();
    if (window == nullptr || scroll == nullptr) return;
    std::shared_ptr<LNativeView> document;
    if (controlId < 1) {
        document = std::make_shared<LCocoaPaintControlImpl>(LMakeRect(0, 0, 500, 30), -1, window);
    } else {
        auto* control = dynamic_cast<LCocoaViewBase*>(window->GetControlHandle(controlId));
        if (control == nullptr) return;
        document = control->shared_from_this();
    }
    scroll->setSubView(document);
    documentView = document;
}

double LScrollView::Points(int pixels) const { return window->GetLogicalPointsFromPixels(pixels); }

int LScrollView::Pixels(double points) const { return int(window->GetPixelsFromLogicalPointsFloat(points)); }

// Per axis, the document takes the larger of the content size and the new area. For example,
// content of 400×1000 in a 600×300 area gives a 600×1000 document, converted to points.
void LScrollView::MoveScrollViewPixels(int x, int y, int width, int height) {
    zephon::ui::AssertMainThread();
    LCustomCocoaScrollView* scroll = GetScrollViewHandle();
    if (window == nullptr || scroll == nullptr) return;
    window->MoveControlPixels(scroll, x, y, width, height);
    if (LNativeView* document = GetSubViewHandle()) {
        document->setFrameSize(
            LNativeSize{Points(std::max(contentWidth, width)), Points(std::max(contentHeight, height))});
    }
    Update();
}

// The content size is remembered even when there are no views yet, for later moves. The document
// never becomes smaller than the visible area on either axis.
void LScrollView::SetContentSize(int width, int height) {
    zephon::ui::AssertMainThread();
    if (window == nullptr) return;
    contentWidth = width;
    contentHeight = height;
    LCustomCocoaScrollView* scroll = GetScrollViewHandle();
    LNativeView* document = GetSubViewHandle();
    if (scroll != nullptr && document != nullptr) {
        const LNativeSize visible = scroll->contentSize();
        document->setFrameSize(
            LNativeSize{std::max(Points(width), visible.width), std::max(Points(height), visible.height)});
    }
    Update();
}

void LScrollView::Update() {
    zephon::ui::AssertMainThread();
    // The host's redisplay covers its scrollers.
    if (LCustomCocoaScrollView* scroll = GetScrollViewHandle()) scroll->setNeedsDisplay(true);
    if (LNativeView* document = GetSubViewHandle()) document->setNeedsDisplay(true);
}

void LScrollView::GetViewSize(int& x, int& y, int& width, int& height) const {
    zephon::ui::AssertMainThread();
    LCustomCocoaScrollView* scroll = GetScrollViewHandle();
    if (window == nullptr || scroll == nullptr) return;
    // Converts the scroll view's frame to window pixels, adding the toolbar height to y for a real
    // window. The outputs are left untouched when the view is not bound.
    window->ConvertFromCocoaRect(scroll, scroll->frame(), x, y, width, height);
    if (window->IsRealWindow()) y += window->GetToolbarHeightPixels();
}

int LScrollView::GetPageWidthPixels() const {
    LCustomCocoaScrollView* scroll = GetScrollViewHandle();
    return window != nullptr && scroll != nullptr ? Pixels(scroll->contentSize().width) : 0;
}

int LScrollView::GetPageHeightPixels() const {
    LCustomCocoaScrollView* scroll = GetScrollViewHandle();
    return window != nullptr && scroll != nullptr ? Pixels(scroll->contentSize().height) : 0;
}

int LScrollView::GetScrolledPositionHorizontalPixels() const {
    LCustomCocoaScrollView* scroll = GetScrollViewHandle();
    return window != nullptr && scroll != nullptr ? Pixels(scroll->documentVisibleRect().origin.x) : 0;
}

int LScrollView::GetScrolledPositionVerticalPixels() const {
    LCustomCocoaScrollView* scroll = GetScrollViewHandle();
    return window != nullptr && scroll != nullptr ? Pixels(scroll->documentVisibleRect().origin.y) : 0;
}

void LScrollView::ScrollVerticallyToPixels(int y) {
    zephon::ui::AssertMainThread();
    LCustomCocoaScrollView* scroll = GetScrollViewHandle();
    if (window == nullptr || scroll == nullptr) return;
    scroll->scrollPoint(LNativePoint{scroll->documentVisibleRect().origin.x, Points(y)});
}

// For example, content 1000 high with a page of 300 gives 700; content shorter than the page gives
// 0.
int LScrollView::GetVScrollbarMaxPosition() const { return std::max(contentHeight - GetPageHeightPixels(), 0); }

bool LScrollView::IsVScrollVisible() const { return IsScrollVisible(true); }

bool LScrollView::IsHScrollVisible() const { return IsScrollVisible(false); }

// A scroller counts as visible only if it exists, is shown, and the document is larger than the
// visible area along that axis.
bool LScrollView::IsScrollVisible(bool vertical) const {
    LCustomCocoaScrollView* scroll = GetScrollViewHandle();
    LNativeView* document = GetSubViewHandle();
    if (scroll == nullptr || document == nullptr) return false;
    if (vertical) {
        return scroll->hasVerticalScroller() && scroll->isVerticalScrollerShown() &&
               document->frame().size.height > scroll->contentSize().height;
    }
    return scroll->hasHorizontalScroller() && scroll->isHorizontalScrollerShown() &&
           document->frame().size.width > scroll->contentSize().width;
}

int LScrollView::GetVScrollBarWidthPixels() const { return window != nullptr ? window->GetVScrollBarWidthPixels() : 0; }

int LScrollView::GetHScrollBarHeightPixels() const {
    return window != nullptr ? window->GetHScrollBarHeightPixels() : 0;
}

// Detaches from the scroll view and removes it from its superview, then drops the window and both
// view references. After that, the other methods return defaults or do nothing.
void LScrollView::Destroy() {
    zephon::ui::AssertMainThread();
    if (LCustomCocoaScrollView* scroll = GetScrollViewHandle()) {
        if (scroll->llibScrollView() == this) scroll->setLlibScrollView(nullptr);
        scroll->removeFromSuperview();
    }
    window = nullptr;
    scrollView.reset();
    documentView.reset();
}
