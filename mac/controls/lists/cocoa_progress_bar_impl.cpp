#include "mac/controls/lists/cocoa_progress_bar_impl.h"

#include <algorithm>

#include "platform/ui/controls/progress_bar.h"
#include "platform/ui/thread_check.h"
#include "platform/ui/widget.h"

LCocoaProgressBarImpl::LCocoaProgressBarImpl(const LNativeRect& frame)
    : LCocoaProgressBarImpl(frame, std::make_unique<zephon::ui::ProgressBar>()) {}

LCocoaProgressBarImpl::LCocoaProgressBarImpl(const LNativeRect& frame, std::unique_ptr<zephon::ui::ProgressBar> bar)
    : LNativeView(frame, bar->MakeWidget()), bar_(std::move(bar)) {}

LCocoaProgressBarImpl::~LCocoaProgressBarImpl() { zephon::ui::AssertMainThread(); }

void LCocoaProgressBarImpl::setDoubleValue(double value) {
    value_ = value == value ? std::clamp(value, 0.0, 100.0) : 0.0;  // NaN: empty
    bar_->SetFraction(value_ / 100.0);
}

void LCocoaProgressBarImpl::enableIndeterminate(bool on) { bar_->SetIndeterminate(on); }

bool LCocoaProgressBarImpl::isIndeterminate() const { return bar_->IsIndeterminate(); }

bool LCocoaProgressBarImpl::isAnimating() const { return bar_->IsPulsing(); }
