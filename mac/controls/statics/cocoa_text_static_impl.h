#pragma once
// LCocoaTextStaticImpl: a static text of a window.

#include <memory>

#include "mac/controls/statics/cocoa_label_view.h"

class LCocoaTextStaticImpl : public LCocoaLabelView {
public:
    LCocoaTextStaticImpl(const LNativeRect& rect, LMacWindow* window) : LCocoaLabelView(rect, window, false) {}
    // A static text at the rectangle (points) showing the text.
    static std::shared_ptr<LCocoaTextStaticImpl> staticWithStringandRect(const char* text, const LNativeRect& rect,
                                                                         LMacWindow* window) {
        auto view = std::make_shared<LCocoaTextStaticImpl>(rect, window);
        view->setText(text);
        return view;
    }
};
