#include "mac/shell/custom_cocoa_scroll_view.h"

LCustomCocoaScrollView::LCustomCocoaScrollView(const LNativeRect& rect, int id)
    : LNativeView(rect, zephon::ui::Widget::CreateScrollView()) {
    setTag(id);
}

void LCustomCocoaScrollView::setSubView(const std::shared_ptr<LNativeView>& view) {
    for (const auto& old : std::vector<std::shared_ptr<LNativeView>>(subviews())) old->removeFromSuperview();
    if (view) addSubview(view);
}

LNativeView* LCustomCocoaScrollView::documentView() const {
    return subviews().empty() ? nullptr : subviews().front().get();
}

void LCustomCocoaScrollView::setHasHorizontalScroller(bool has) {
    horizontal_ = has;
    widget().SetScrollers(horizontal_, vertical_);
}

void LCustomCocoaScrollView::setHasVerticalScroller(bool has) {
    vertical_ = has;
    widget().SetScrollers(horizontal_, vertical_);
}

LNativeSize LCustomCocoaScrollView::contentSize() const {
    const zephon::ui::Rect visible = widget().VisibleArea();
    if (visible.width > 0 || visible.height > 0) return LNativeSize{visible.width, visible.height};
    // Not laid out yet: the frame.
    return LNativeSize{frame().size.width, frame().size.height};
}

void LCustomCocoaScrollView::setEnabled(bool enabled) {
    enabled_ = enabled;
    LNativeView::setEnabled(enabled);
}

void LCustomCocoaScrollView::darkThemeChanged() {
    if (isDarkThemeEnabled()) {
        widget().SetBackgroundRGB(75 / 255.0, 75 / 255.0, 75 / 255.0);
    } else {
        widget().SetBackgroundRGB(1, 1, 1);
    }
}

void LCustomCocoaScrollView::placeSubviewWidget(LNativeView& child) {
    child.widget().SetSizeRequest(child.frame().size.width, child.frame().size.height);
    widget().SetDocument(&child.widget());
}

void LCustomCocoaScrollView::moveSubviewWidget(LNativeView& child) {
    // The document's origin follows the scrollers; its size is the document's.
    child.widget().SetSizeRequest(child.frame().size.width, child.frame().size.height);
}

void LCustomCocoaScrollView::removeSubviewWidget(LNativeView& child) {
    if (documentView() == &child) widget().SetDocument(nullptr);
}
