#include "mac/controls/statics/cocoa_hyper_link_impl.h"

#include "library/system/process/shell_services.h"
#include "platform/ui/controls/label.h"
#include "platform/ui/thread_check.h"

LCocoaHyperLinkImpl::LCocoaHyperLinkImpl(const LNativeRect& rect, LMacWindow* window)
    : LCocoaLabelView(rect, window, true) {
    zephon::ui::Label::SetLinkStyle(widget());
}

std::shared_ptr<LCocoaHyperLinkImpl> LCocoaHyperLinkImpl::hyperLinkWithStringAndRect(const char* text,
                                                                                     const LNativeRect& rect,
                                                                                     LMacWindow* window) {
    auto view = std::make_shared<LCocoaHyperLinkImpl>(rect, window);
    view->setText(text);
    return view;
}

bool LCocoaHyperLinkImpl::mouseDown(const LNativeEvent&) {
    zephon::ui::AssertMainThread();
    if (!isEnabled()) return true;
    if (!url_.empty()) {
        LOpenWebPage(url_.c_str(), LWebPageSource::Outside);
    } else if (llibWindow() != nullptr) {
        sendCommand(tag(), llibWindow());
    }
    return true;
}
