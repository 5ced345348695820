#pragma once
// LCocoaProgressBarImpl: a progress bar with the range 0 to 100,
// determinate at creation; while indeterminate a timer pulses it.

#include <memory>

#include "mac/shell/native_view.h"

namespace zephon::ui {
class ProgressBar;
}

class LCocoaProgressBarImpl : public LNativeView {
public:
    // initWithFrame: (points).
    explicit LCocoaProgressBarImpl(const LNativeRect& frame);
    ~LCocoaProgressBarImpl() override;

    // 0 to 100; values outside are held at the ends.
    void setDoubleValue(double value);
    double doubleValue() const { return value_; }
    // On: indeterminate with its animation started; off: stopped, the value shown.
    void enableIndeterminate(bool on);
    bool isIndeterminate() const;
    bool isAnimating() const;

    zephon::ui::ProgressBar& platformBar() const { return *bar_; }

private:
    LCocoaProgressBarImpl(const LNativeRect& frame, std::unique_ptr<zephon::ui::ProgressBar> bar);

    std::unique_ptr<zephon::ui::ProgressBar> bar_;
    double value_ = 0;
};
