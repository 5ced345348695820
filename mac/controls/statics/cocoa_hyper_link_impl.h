#pragma once
// LCocoaHyperLinkImpl: a text that opens its web address when clicked, or,
// without one, sends its id as a command to its window. Only http and https
// addresses open: a link's address may come from outside the program.

#include <memory>
#include <string>

#include "mac/controls/statics/cocoa_label_view.h"

class LCocoaHyperLinkImpl : public LCocoaLabelView {
public:
    LCocoaHyperLinkImpl(const LNativeRect& rect, LMacWindow* window);
    static std::shared_ptr<LCocoaHyperLinkImpl> hyperLinkWithStringAndRect(const char* text, const LNativeRect& rect,
                                                                           LMacWindow* window);
    // An empty or null address clears it.
    void setURL(const char* url) { url_ = url != nullptr ? url : ""; }
    const std::string& url() const { return url_; }

    bool mouseDown(const LNativeEvent& event) override;

private:
    std::string url_;
};
