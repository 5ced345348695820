/*
 * Wraps a platform range control of the scroll-bar kind as a native view. The constructor builds
 * the widget from that range, derives the orientation from the frame and hooks the range's
 * user-change callback, which stays silent until setID sets hasAction_. Position and knob
 * proportion go straight to the range and then ask for a redraw. Only the dark theme is drawn
 * here.
 */
#include "mac/controls/sliders/cocoa_scroll_bar_impl.h"

#include "mac/controls/control_command_keys.h"
#include "mac/controls/sliders/scroll_bar_dark.h"
#include "mac/shell/mac_window.h"
#include "platform/ui/controls/range_control.h"
#include "platform/ui/thread_check.h"
#include "platform/ui/widget.h"

LCocoaScrollBarImpl::LCocoaScrollBarImpl(const LNativeRect& frame, LMacWindow* window)
    : LCocoaScrollBarImpl(frame, window,
                          std::make_unique<zephon::ui::RangeControl>(zephon::ui::RangeControl::Kind::kScrollBar)) {}

LCocoaScrollBarImpl::LCocoaScrollBarImpl(const LNativeRect& frame, LMacWindow* window,
                                         std::unique_ptr<zephon::ui::RangeControl> range)
    : LNativeView(frame, range->MakeWidget()), range_(std::move(range)), pWindow(window) {
    // Taller than wide means vertical, so a 15×200 frame is vertical; a square frame counts as
    // horizontal.
    range_->SetVertical(frame.size.height > frame.size.width);
    range_->onUserChange = [this] {
        // Moves made before setID are dropped, not queued for later.
        if (hasAction_) scrollBarChanged();
    };
}

LCocoaScrollBarImpl::~LCocoaScrollBarImpl() {
    zephon::ui::AssertMainThread();
    // The lambda captures this, so it is cleared before range_ goes away with the object.
    range_->onUserChange = nullptr;
}

void LCocoaScrollBarImpl::setID(int id) {
    setTag(id);
    hasAction_ = true;
}

void LCocoaScrollBarImpl::scrollBarChanged() {
    zephon::ui::AssertMainThread();
    sendCommandWithKey(&keyCmdScrollBarChanged, pWindow);
}

double LCocoaScrollBarImpl::doubleValue() const { return range_->Position(); }

void LCocoaScrollBarImpl::setDoubleValue(double value) {
    range_->SetPosition(value);
    setNeedsDisplay(true);
}

double LCocoaScrollBarImpl::knobProportion() const { return range_->KnobProportion(); }

void LCocoaScrollBarImpl::setKnobProportion(double proportion) {
    range_->SetKnobProportion(proportion);
    setNeedsDisplay(true);
}

bool LCocoaScrollBarImpl::isVertical() const { return range_->IsVertical(); }

LNativeRect LCocoaScrollBarImpl::rectForPartKnob() const {
    const zephon::ui::Rect k = range_->KnobRect();
    return LMakeRect(k.x, k.y, k.width, k.height);
}

void LCocoaScrollBarImpl::drawRect(zephon::ui::DrawContext& context, const LNativeRect&) {
    // Outside the dark theme nothing is drawn here and the platform widget paints itself.
    if (isDarkThemeEnabled()) drawRectDarkTheme(context, bounds());
}

// A resize can change the orientation, so the same height-versus-width rule is applied again.
void LCocoaScrollBarImpl::frameDidChange() { range_->SetVertical(frame().size.height > frame().size.width); }

void LCocoaScrollBarImpl::drawRectDarkThemeWithContext(const RECT& rect, zephon::paint::GraphicsContext& context) {
    LDarkThemeScrollBarDraw(&context, this, rect);
}
