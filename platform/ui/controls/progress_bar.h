#pragma once
// A progress bar over a GtkProgressBar: a fraction from empty to full, or,
// while indeterminate, a block pulsed to and fro by a timer.

#include <memory>

#include "platform/runloop/timer.h"

namespace zephon::ui {

class Widget;

class ProgressBar {
public:
    // The pulse of the indeterminate bar.
    static constexpr unsigned kPulseIntervalMs = 100;

    ProgressBar();
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    std::unique_ptr<Widget> MakeWidget();
    void* native() const { return bar_; }

    // 0 empty to 1 full; kept while indeterminate and shown after it.
    void SetFraction(double fraction);
    double Fraction() const { return fraction_; }
    void SetIndeterminate(bool on);
    bool IsIndeterminate() const { return indeterminate_; }
    bool IsPulsing() const { return pulse_.IsArmed(); }

private:
    void* bar_ = nullptr;  // GtkProgressBar*, one reference held
    double fraction_ = 0;
    bool indeterminate_ = false;
    zephon::runloop::Timer pulse_;
};

}  // namespace zephon::ui
