/*
 * Wraps a toolkit progress bar as a native view. The 0 to 100 value is kept here, and the bar is
 * given a 0 to 1 fraction. The indeterminate state and the pulsing are read from the bar itself.
 * drawRect paints a grey face under the bar only in a window whose content view has a dark
 * background.
 */
#include "mac/controls/lists/cocoa_progress_bar_impl.h"

#include <algorithm>

#include "mac/shell/cocoa_window_content_view.h"
#include "mac/shell/native_window.h"
#include "platform/ui/controls/progress_bar.h"
#include "platform/ui/draw_context.h"
#include "platform/ui/thread_check.h"
#include "platform/ui/widget.h"

LCocoaProgressBarImpl::LCocoaProgressBarImpl(const LNativeRect& frame)
    : LCocoaProgressBarImpl(frame, std::make_unique<zephon::ui::ProgressBar>()) {}

LCocoaProgressBarImpl::LCocoaProgressBarImpl(const LNativeRect& frame, std::unique_ptr<zephon::ui::ProgressBar> bar)
    : LNativeView(frame, bar->MakeWidget()), bar_(std::move(bar)) {}

LCocoaProgressBarImpl::~LCocoaProgressBarImpl() { zephon::ui::AssertMainThread(); }

void LCocoaProgressBarImpl::setDoubleValue(double value) {
    // value == value is false only for NaN. Example: 150 is held at 100 and gives fraction 1.0,
    // while 42 gives 0.42.
    value_ = value == value ? std::clamp(value, 0.0, 100.0) : 0.0;  // NaN: empty
    bar_->SetFraction(value_ / 100.0);
}

void LCocoaProgressBarImpl::enableIndeterminate(bool on) { bar_->SetIndeterminate(on); }

bool LCocoaProgressBarImpl::isIndeterminate() const { return bar_->IsIndeterminate(); }

bool LCocoaProgressBarImpl::isAnimating() const { return bar_->IsPulsing(); }

bool LCocoaProgressBarImpl::mouseDown(const LNativeEvent&) {
    // Returns false so that the press is not reported as handled by the bar.
    loseEditControlFocus();
    return false;
}

bool LCocoaProgressBarImpl::updateLayer(double& grey) const {
    LNativeWindow* w = window();
    if (w == nullptr) return false;
    auto* content = dynamic_cast<LCocoaWindowContentView*>(w->contentView());
    if (content == nullptr || !content->hasDarkBackground()) return false;
    // 170/255 is about 0.67 and 85/255 about 0.33; the same grey is used for all three channels.
    grey = w->isKeyWindow() ? 170.0 / 255 : 85.0 / 255;
    return true;
}

void LCocoaProgressBarImpl::drawRect(zephon::ui::DrawContext& context, const LNativeRect&) {
    // The toolkit draws the bar over this face; its window's state changes
    // redraw it.
    double grey = 0;
    if (updateLayer(grey)) context.FillRect(zephon::ui::Rect{0, 0, frame().size.width, frame().size.height}, grey, grey, grey, 1.0);
}
