#pragma once
// LCocoaProgressBarImpl: a progress bar with the range 0 to 100,
// determinate at creation; while indeterminate a timer pulses it. In a
// window with the dark background its face is light grey while the window
// is key and dark grey while it is not.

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

    // Ends text editing in the window; the bar itself takes no clicks.
    bool mouseDown(const LNativeEvent& event) override;
    // The face behind the bar: grey 170 (key window) or 85, only in a window
    // with the dark background; false when the toolkit's own stays.
    bool updateLayer(double& grey) const;
    void drawRect(zephon::ui::DrawContext& context, const LNativeRect& dirty) override;

    zephon::ui::ProgressBar& platformBar() const { return *bar_; }

private:
    LCocoaProgressBarImpl(const LNativeRect& frame, std::unique_ptr<zephon::ui::ProgressBar> bar);

    std::unique_ptr<zephon::ui::ProgressBar> bar_;
    double value_ = 0;
};
