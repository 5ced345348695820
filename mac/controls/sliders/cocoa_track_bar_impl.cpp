/*
 * Wraps a slider-kind range control as a native view and pairs it with an LCocoaSliderCellImpl
 * that draws over it. A press sends the start command and begins tracking, and user value changes
 * pass through trackBarChanged. The release is deferred on a zero-delay timer, after which
 * finishTracking ends tracking and sends the end command. pressed_ and release_ tie each press to
 * its release.
 */
#include "mac/controls/sliders/cocoa_track_bar_impl.h"

#include "mac/controls/control_command_keys.h"
#include "mac/controls/dark_theme/dark_theme_images.h"
#include "mac/shell/mac_window.h"
#include "platform/paint/graphics_context.h"
#include "platform/ui/controls/range_control.h"
#include "platform/ui/thread_check.h"
#include "platform/ui/widget.h"

namespace {

LNativeRect NativeRectOf(const zephon::ui::Rect& r) { return LMakeRect(r.x, r.y, r.width, r.height); }

}  // namespace

LCocoaTrackBarImpl::LCocoaTrackBarImpl(const LNativeRect& frame, LMacWindow* window)
    : LCocoaTrackBarImpl(frame, window,
                         std::make_unique<zephon::ui::RangeControl>(zephon::ui::RangeControl::Kind::kSlider)) {}

LCocoaTrackBarImpl::LCocoaTrackBarImpl(const LNativeRect& frame, LMacWindow* window,
                                       std::unique_ptr<zephon::ui::RangeControl> range)
    : LNativeView(frame, range->MakeWidget()),
      range_(std::move(range)),
      cell_(std::make_unique<LCocoaSliderCellImpl>(this)),
      pWindow(window) {
    range_->SetVertical(frame.size.height > frame.size.width);
    range_->onUserChange = [this] { trackBarChanged(); };
    // This runs after the platform has drawn, so the ticks land on top. If no Cairo-backed context
    // can be made, the ticks are skipped for that pass.
    range_->onDrawnOver = [this](zephon::ui::DrawContext& context) {
        auto graphics = zephon::paint::GraphicsContext::CreateForCairo(context.native(), this->frame().size.height);
        if (graphics != nullptr) cell_->drawTickMarks(*graphics);
    };
}

LCocoaTrackBarImpl::~LCocoaTrackBarImpl() {
    zephon::ui::AssertMainThread();
    range_->onUserChange = nullptr;
    range_->onDrawnOver = nullptr;
}

double LCocoaTrackBarImpl::minValue() const { return range_->Minimum(); }

void LCocoaTrackBarImpl::setMinValue(double value) {
    // A minimum above the maximum carries the maximum with it.
    range_->SetRange(value, std::max(value, range_->Maximum()));
    setNeedsDisplay(true);
}

double LCocoaTrackBarImpl::maxValue() const { return range_->Maximum(); }

void LCocoaTrackBarImpl::setMaxValue(double value) {
    // In the same way, a maximum below the minimum pulls the minimum down: with a range of 10 to
    // 50, setMaxValue(5) gives 5 to 5.
    range_->SetRange(std::min(value, range_->Minimum()), value);
    setNeedsDisplay(true);
}

double LCocoaTrackBarImpl::doubleValue() const { return range_->Value(); }

void LCocoaTrackBarImpl::setDoubleValue(double value) {
    range_->SetValue(value);
    setNeedsDisplay(true);
}

void LCocoaTrackBarImpl::setNumberOfTickMarks(int count) {
    // Negative counts are stored as 0, and LSliderTickLines turns 0 into no marks.
    tickMarks_ = std::max(count, 0);
    setNeedsDisplay(true);
}

bool LCocoaTrackBarImpl::isVertical() const { return range_->IsVertical(); }

void LCocoaTrackBarImpl::trackBarChanged() {
    zephon::ui::AssertMainThread();
    if (pWindow == nullptr) return;
    if (showToolTip_) cell_->updatetooltip();
    sendCommandWithKey(&keyCmdTrackBarChanged, pWindow);
}

LNativeRect LCocoaTrackBarImpl::platformKnobRect() const { return NativeRectOf(range_->KnobRect()); }

LNativeRect LCocoaTrackBarImpl::platformBarRect() const { return NativeRectOf(range_->TrackRect()); }

bool LCocoaTrackBarImpl::mouseDown(const LNativeEvent&) {
    zephon::ui::AssertMainThread();
    if (!isEnabled()) return true;  // no command, no dragging
    loseEditControlFocus();
    // A release still pending from an earlier drag is cancelled, so its end command cannot arrive
    // after this start.
    release_.Cancel();
    pressed_ = true;
    sendCommandWithKey(&keyCmdTrackBarStart, pWindow);
    cell_->startTracking();
    return false;  // GTK tracks the knob from here
}

bool LCocoaTrackBarImpl::mouseUp(const LNativeEvent&) {
    zephon::ui::AssertMainThread();
    // Only a press accepted here schedules the end. A press ignored while disabled never sets
    // pressed_, so no end command follows it.
    if (pressed_) release_.Start(0, [this] { finishTracking(); });
    return false;
}

void LCocoaTrackBarImpl::finishTracking() {
    pressed_ = false;
    cell_->stopTracking();
    sendCommandWithKey(&keyCmdTrackBarEnd, pWindow);
}

void LCocoaTrackBarImpl::drawRect(zephon::ui::DrawContext& context, const LNativeRect&) {
    if (!isDarkThemeEnabled()) return;  // GTK draws; the tick marks follow
    // The context is built from the frame height, as in the tick pass.
    auto graphics = zephon::paint::GraphicsContext::CreateForCairo(context.native(), frame().size.height);
    if (graphics == nullptr) return;
    cell_->drawBarInside(*graphics, bounds(), true);
    if (LDarkThemeSharedImage(kDarkThemeImageSlider).IsValid()) {
        cell_->drawKnob(*graphics, cell_->knobRectFlipped(true));
        // Marking the pass handled keeps the platform from drawing its own knob over this one.
        context.SetHandled();
    }
    // Without the knob image GTK draws its own knob over the bar.
}

void LCocoaTrackBarImpl::frameDidChange() {
    range_->SetVertical(frame().size.height > frame().size.width);
}

void LCocoaTrackBarImpl::setGradientStartingColorEndingColor(LGuiColor first, LGuiColor second) {
    cell_->setGradientStartingColorEndingColor(first, second);
    setNeedsDisplay(true);
}

void LCocoaTrackBarImpl::enableHueFilling(bool on) {
    cell_->enableHueFilling(on);
    setNeedsDisplay(true);
}

void LCocoaTrackBarImpl::enableDarkThemeForView(bool on) {
    // The dark theme drops the tick marks, and turning it off restores 10 rather than any earlier
    // count.
    setNumberOfTickMarks(on ? 0 : kDefaultTickMarks);
    // The returned image is discarded; the call is made so the image is loaded before drawRect
    // checks IsValid.
    if (on) LDarkThemeSharedImage(kDarkThemeImageSlider);
    setNeedsDisplay(true);
}
