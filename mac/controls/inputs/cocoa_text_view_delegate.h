#pragma once
// LCocoaTextViewDelegate: a text view's delegate that, while
// allowsPositiveIntegersOnly is on, lets only digits be typed or pasted;
// deleting is always allowed.

#include <string_view>

class LCocoaTextViewDelegate {
public:
    bool allowsPositiveIntegersOnly() const { return positiveIntegersOnly_; }
    void setAllowsPositiveIntegersOnly(bool on) { positiveIntegersOnly_ = on; }
    // textView:shouldChangeTextInRange:replacementString:
    bool shouldChangeTextInRange(int location, int length, std::string_view replacement) const;

private:
    bool positiveIntegersOnly_ = false;
};
