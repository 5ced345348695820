#include "mac/controls/statics/cocoa_text_static_impl.h"

#include "platform/ui/thread_check.h"

LCocoaTextStaticImpl::LCocoaTextStaticImpl(const LNativeRect& rect, LMacWindow* window)
    : LTextFieldAdditions(rect), pWindow(window) {
    setFont(zephon::paint::Font::System(zephon::paint::Font::kSystemFontSize, false));
    setTextColor(zephon::paint::Rgba{0, 0, 0, 1});
    setStatic();
}

std::shared_ptr<LCocoaTextStaticImpl> LCocoaTextStaticImpl::staticWithStringandRect(const char* text,
                                                                                   const LNativeRect& rect,
                                                                                   LMacWindow* window) {
    auto view = std::make_shared<LCocoaTextStaticImpl>(rect, window);
    view->setText(text != nullptr ? text : "");
    return view;
}

void LCocoaTextStaticImpl::setEllipsis(int ellipsis) {
    if (ellipsis == 1) setLineBreakMode(zephon::paint::LineBreak::TruncateMiddle);
    if (ellipsis == 2) setLineBreakMode(zephon::paint::LineBreak::TruncateTail);
}

void LCocoaTextStaticImpl::setEnabled(bool enabled) {
    zephon::ui::AssertMainThread();
    LNativeView::setEnabled(enabled);
    setNeedsDisplay(true);
}

void LCocoaTextStaticImpl::drawRect(zephon::ui::DrawContext& context, const LNativeRect& dirty) {
    drawStatic(context, dirty);
}
