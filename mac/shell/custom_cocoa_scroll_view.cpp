#include "mac/shell/custom_cocoa_scroll_view.h"

#include "platform/ui/thread_check.h"

LCustomCocoaScrollView::LCustomCocoaScrollView(const LNativeRect& rect, int id)
    : LNativeView(rect, zephon::ui::Widget::CreateScrollView()) {
    setTag(id);
}

void LCustomCocoaScrollView::setSubView(const std::shared_ptr<LNativeView>& view) {
    zephon::ui::AssertMainThread();
    for (const auto& old : std::vector<std::shared_ptr<LNativeView>>(subviews())) old->removeFromSuperview();
    if (view) addSubview(view);
}

LNativeView* LCustomCocoaScrollView::documentView() const {
    zephon::ui::AssertMainThread();
    return subviews().empty() ? nullptr : subviews().front().get();
}

void LCustomCocoaScrollView::setHasHorizontalScroller(bool has) {
    zephon::ui::AssertMainThread();
    horizontal_ = has;
    widget().SetScrollers(horizontal_, vertical_);
}

void LCustomCocoaScrollView::setHasVerticalScroller(bool has) {
    zephon::ui::AssertMainThread();
    vertical_ = has;
    widget().SetScrollers(horizontal_, vertical_);
}

LNativeSize LCustomCocoaScrollView::contentSize() const {
    zephon::ui::AssertMainThread();
    const zephon::ui::Rect visible = widget().VisibleArea();
    if (visible.width > 0 || visible.height > 0) return LNativeSize{visible.width, visible.height};
    // Not laid out yet: the frame.
    return LNativeSize{frame().size.width, frame().size.height};
}

void LCustomCocoaScrollView::setEnabled(bool enabled) {
    zephon::ui::AssertMainThread();
    enabled_ = enabled;
    LNativeView::setEnabled(enabled);
}

void LCustomCocoaScrollView::darkThemeChanged() {
    zephon::ui::AssertMainThread();
    if (isDarkThemeEnabled()) {
        widget().SetBackgroundRGB(75 / 255.0, 75 / 255.0, 75 / 255.0);
    } else {
        widget().SetBackgroundRGB(1, 1, 1);
    }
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
}

void LCustomCocoaScrollView::removeSubviewWidget(LNativeView& child) {
    zephon::ui::AssertMainThread();
    if (documentView() == &child) widget().SetDocument(nullptr);
}
