/*
 * Draws and tracks a stepper whose value stays between min_ and the larger of min_ and max_, moved
 * by increment_ per step. A press picks the half under the pointer and steps at once. With
 * autorepeat on, a timer steps again after 500 ms and then every 100 ms while that half stays
 * held. mouseUp or disabling cancels the timer. Each step runs the action under a strong
 * reference, since the action may drop the stepper. Drawing uses the light look unless the dark
 * theme is on, and the dark hooks keep that painter's hot and pressed flags and bounds current.
 */
#include "mac/controls/steppers/cocoa_stepper_impl.h"

#include <algorithm>
#include <cmath>

#include "mac/controls/dark_theme/dark_theme_keys.h"
#include "mac/controls/steppers/up_down_dark.h"
#include "platform/paint/graphics_context.h"
#include "platform/ui/thread_check.h"

namespace {

// The light look, in points.
constexpr double kLightBodyWidth = 11;
constexpr double kLightRadius = 2;

// half is both the base's half-width and the triangle's height, centred on cy. y grows downward,
// so an up triangle's tip has the smaller y. Example: cx 7.5, cy 6.25, half 3, up gives the base
// at y 7.75 from x 4.5 to 10.5 and the tip at y 4.75.
void StepperLightTriangle(zephon::paint::GraphicsContext& g, double cx, double cy, double half, bool up) {
    const double tip = up ? cy - half / 2 : cy + half / 2;
    const double base = up ? cy + half / 2 : cy - half / 2;
    g.BeginPath();
    g.MoveToPoint(cx - half, base);
    g.AddLineToPoint(cx + half, base);
    g.AddLineToPoint(cx, tip);
    g.ClosePath();
    g.FillPath(zephon::paint::FillRule::Winding);
}

void StepperLightRoundedPath(zephon::paint::GraphicsContext& g, double x, double y, double w, double h, double r) {
    g.BeginPath();
    g.MoveToPoint(x + r, y);
    g.AddLineToPoint(x + w - r, y);
    g.AddArcToPoint(x + w, y, x + w, y + r, r);
    g.AddLineToPoint(x + w, y + h - r);
    g.AddArcToPoint(x + w, y + h, x + w - r, y + h, r);
    g.AddLineToPoint(x + r, y + h);
    g.AddArcToPoint(x, y + h, x, y + h - r, r);
    g.AddLineToPoint(x, y + r);
    g.AddArcToPoint(x, y, x + r, y, r);
    g.ClosePath();
}

}  // namespace

LCocoaStepperImpl::LCocoaStepperImpl(const LNativeRect& frame) : LNativeView(frame) {}

LCocoaStepperImpl::~LCocoaStepperImpl() {
    if (isDarkThemeEnabled()) deallocDarkTheme();
}

// NaN becomes the minimum. The upper bound is never below the lower, so std::clamp's lo <= hi
// holds. Example: min 10, max 5, value 7 gives 10. No action runs.
void LCocoaStepperImpl::setDoubleValue(double value) {
    zephon::ui::AssertMainThread();
    if (std::isnan(value)) value = min_;
    value_ = std::clamp(value, min_, std::max(min_, max_));
    setNeedsDisplay(true);
}

// A new limit re-clamps the current value; for example, value 30 with a new maximum 20 becomes 20.
void LCocoaStepperImpl::setMinValue(double value) {
    min_ = value;
    setDoubleValue(value_);
}

void LCocoaStepperImpl::setMaxValue(double value) {
    max_ = value;
    setDoubleValue(value_);
}

void LCocoaStepperImpl::sizeToFit() { setFrameSize(LNativeSize{kFitWidth, kFitHeight}); }

void LCocoaStepperImpl::setEnabled(bool enabled) {
    zephon::ui::AssertMainThread();
    // Disabling mid-press cancels the repeat timer and the pressed state, so a held arrow stops
    // stepping.
    if (!enabled) stopTracking();
    LNativeView::setEnabled(enabled);
    setNeedsDisplay(true);
}

// Example: range 0 to 59, increment 5, value 57, Up gives 62 > 59, so 0 when wrapping or 59 when
// not. The action runs even when the value stays at a limit.
void LCocoaStepperImpl::step(int direction) {
    zephon::ui::AssertMainThread();
    const double top = std::max(min_, max_);
    double next = value_ + direction * increment_;
    if (next > top) {
        next = wraps_ ? min_ : top;
    } else if (next < min_) {
        next = wraps_ ? top : min_;
    }
    value_ = next;
    setNeedsDisplay(true);
    // The action may remove the stepper; it lives until the end of this.
    const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
    if (action_) action_();
}

// Points on the right and bottom edges are outside. With height 23, y 11 is the up half (11 <
// 11.5) and y 12 the down half.
LCocoaStepperImpl::Part LCocoaStepperImpl::partAt(LNativePoint p) const {
    const LNativeRect b = bounds();
    if (p.x < 0 || p.x >= b.size.width || p.y < 0 || p.y >= b.size.height) return Part::kNone;
    return p.y < b.size.height / 2 ? Part::kUp : Part::kDown;
}

LNativePoint LCocoaStepperImpl::pointOf(const LNativeEvent& event) const { return convertRootPoint(event.root); }

// A disabled stepper still takes the click, returning true, but does nothing.
bool LCocoaStepperImpl::mouseDown(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    if (!isEnabled()) return true;
    const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
    const bool dark = isDarkThemeEnabled();
    if (dark) mouseDownDarkTheme(event);
    pressed_ = partAt(pointOf(event));
    overPressed_ = pressed_ != Part::kNone;
    if (pressed_ == Part::kNone) return true;
    step(pressed_ == Part::kUp ? +1 : -1);
    // pressed_ is checked again because the step's action may disable the stepper, which clears it
    // through stopTracking.
    if (autorepeat_ && pressed_ != Part::kNone) {
        // A step's action may remove the stepper, and its timer with it.
        const std::weak_ptr<LNativeView> weak = weak_from_this();
        // The faster repeating timer starts only if the first repeat finds the stepper still alive
        // and pressed.
        repeat_.Start(kRepeatDelayMs, [this, weak] {
            if (!repeat(weak)) return;
            repeat_.StartRepeating(kRepeatIntervalMs, [this, weak] { repeat(weak); });
        });
    }
    return true;
}

// A use_count above 1 means an owner besides this local reference still holds the stepper. While
// the pointer is off the pressed half, nothing steps.
bool LCocoaStepperImpl::repeat(const std::weak_ptr<LNativeView>& weak) {
    const std::shared_ptr<LNativeView> keep = weak.lock();
    if (keep == nullptr || pressed_ == Part::kNone) return false;
    if (overPressed_) step(pressed_ == Part::kUp ? +1 : -1);
    return keep.use_count() > 1 && pressed_ != Part::kNone;
}

void LCocoaStepperImpl::stopTracking() {
    repeat_.Cancel();
    pressed_ = Part::kNone;
    overPressed_ = false;
}

// Dragging off the pressed half pauses stepping and dragging back resumes it, since only
// overPressed_ changes.
bool LCocoaStepperImpl::mouseDragged(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    if (pressed_ != Part::kNone) overPressed_ = partAt(pointOf(event)) == pressed_;
    return true;
}

// Returns whether a press was being tracked. In the dark theme, the half under the pointer goes
// back to hot rather than pressed.
bool LCocoaStepperImpl::mouseUp(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    const bool tracking = pressed_ != Part::kNone;
    stopTracking();
    if (isDarkThemeEnabled()) mouseUpDarkTheme(event);
    setNeedsDisplay(true);
    return tracking;
}

bool LCocoaStepperImpl::mouseEntered(const LNativeEvent* event) {
    if (isDarkThemeEnabled() && event != nullptr) mouseEnteredDarkTheme(*event);
    return false;
}

bool LCocoaStepperImpl::mouseExited(const LNativeEvent*) {
    if (isDarkThemeEnabled()) mouseExitedDarkTheme();
    return false;
}

bool LCocoaStepperImpl::mouseMoved(const LNativeEvent& event) {
    if (isDarkThemeEnabled()) mouseMovedDarkTheme(event);
    return false;
}

void LCocoaStepperImpl::frameDidChange() {
    if (isDarkThemeEnabled()) handleFrameChangeDarkTheme();
}

void LCocoaStepperImpl::drawRect(zephon::ui::DrawContext& context, const LNativeRect&) {
    if (isDarkThemeEnabled()) {
        drawRectDarkTheme(context, bounds());
        return;
    }
    // The light look is drawn through a Cairo-backed context given the frame's height; if none is
    // made, nothing is drawn.
    auto graphics = zephon::paint::GraphicsContext::CreateForCairo(context.native(), frame().size.height);
    if (graphics != nullptr) drawLight(*graphics);
}

// Example: bounds 15 by 23 give w = min(11, 13) = 11, h = 21, x = 2, y = 1, middle = 11.5. The
// body path is inset half a point (2.5, 1.5, 10 by 20) for 1-point strokes. The divider runs at
// 11.5 from x 3 to 12. The arrows, 3 half-wide at cx 7.5, centre at y 6.25 and 16.75.
void LCocoaStepperImpl::drawLight(zephon::paint::GraphicsContext& g) const {
    const LNativeRect b = bounds();
    const double w = std::min(kLightBodyWidth, b.size.width - 2);
    const double h = b.size.height - 2;
    if (w <= 0 || h <= 0) return;
    const double x = (b.size.width - w) / 2, y = 1, middle = y + h / 2;
    const bool enabled = isEnabled();
    StepperLightRoundedPath(g, x + 0.5, y + 0.5, w - 1, h - 1, kLightRadius);
    g.SetRGBFillColor(0.98, 0.98, 0.98, 1);
    g.FillPath(zephon::paint::FillRule::Winding);
    // The pressed half is shaded only while the pointer is over it, clipped to the rounded body so
    // the corners stay round.
    if (pressed_ != Part::kNone && overPressed_) {
        g.SaveGState();
        StepperLightRoundedPath(g, x + 0.5, y + 0.5, w - 1, h - 1, kLightRadius);
        g.Clip(zephon::paint::FillRule::Winding);
        g.SetRGBFillColor(0.78, 0.78, 0.78, 1);
        g.FillRect(pressed_ == Part::kUp ? zephon::paint::MakeRect(x, y, w, h / 2)
                                         : zephon::paint::MakeRect(x, middle, w, h / 2));
        g.RestoreGState();
    }
    g.SetLineWidth(1);
    g.SetRGBStrokeColor(0.55, 0.55, 0.55, 1);
    StepperLightRoundedPath(g, x + 0.5, y + 0.5, w - 1, h - 1, kLightRadius);
    g.StrokePath();
    g.BeginPath();
    g.MoveToPoint(x + 1, std::floor(middle) + 0.5);
    g.AddLineToPoint(x + w - 1, std::floor(middle) + 0.5);
    g.StrokePath();
    const double grey = enabled ? 0.25 : 0.65;
    g.SetRGBFillColor(grey, grey, grey, 1);
    const double cx = x + w / 2, arrow = std::min(3.0, w / 2 - 1);
    StepperLightTriangle(g, cx, y + h / 4, arrow, true);
    StepperLightTriangle(g, cx, middle + h / 4, arrow, false);
}

// ---- The dark theme ---------------------------------------------------------

LUpDownDark* LCocoaStepperImpl::darkPainter() {
    // Null when no painter is stored under the key, which makes every dark hook a no-op.
    return LDarkThemeGetPainter<LUpDownDark>(*this, &kControlDarkThemeUpDownKey);
}

void LCocoaStepperImpl::enableDarkThemeForView(bool on) {
    zephon::ui::AssertMainThread();
    if (on) {
        LDarkThemeSetPainter(*this, &kControlDarkThemeUpDownKey, std::make_unique<LUpDownDark>(this));
        // The halves are cut now too: a stepper laid out before it entered
        // the theme would otherwise never show its hover and pressed looks.
        handleFrameChangeDarkTheme();
    } else {
        LDarkThemeDeletePainter(*this, &kControlDarkThemeUpDownKey);
    }
    setNeedsDisplay(true);
}

void LCocoaStepperImpl::drawRectDarkThemeWithContext(const RECT& rect, zephon::paint::GraphicsContext& context) {
    if (LUpDownDark* painter = darkPainter()) painter->Draw(context, rect);
}

void LCocoaStepperImpl::markHalfDarkTheme(const LNativeEvent& event, bool press) {
    LUpDownDark* painter = darkPainter();
    if (painter == nullptr) return;
    const LNativePoint p = pointOf(event);
    painter->Reset();
    if (painter->IsPointInsideUpBounds(p)) {
        press ? painter->SetUpClicked(true) : painter->SetUpHot(true);
    } else if (painter->IsPointInsideDownBounds(p)) {
        press ? painter->SetDownClicked(true) : painter->SetDownHot(true);
    }
}

void LCocoaStepperImpl::mouseEnteredDarkTheme(const LNativeEvent& event) { markHalfDarkTheme(event, false); }

// Moves and mouse-ups are treated as entries: the half under the pointer becomes hot.
void LCocoaStepperImpl::mouseMovedDarkTheme(const LNativeEvent& event) { mouseEnteredDarkTheme(event); }

void LCocoaStepperImpl::mouseUpDarkTheme(const LNativeEvent& event) { mouseEnteredDarkTheme(event); }

void LCocoaStepperImpl::mouseExitedDarkTheme() {
    if (LUpDownDark* painter = darkPainter()) painter->Reset();
}

void LCocoaStepperImpl::mouseDownDarkTheme(const LNativeEvent& event) { markHalfDarkTheme(event, true); }

void LCocoaStepperImpl::handleFrameChangeDarkTheme() {
    if (LUpDownDark* painter = darkPainter()) painter->SetBoundsFromView(bounds());
}

void LCocoaStepperImpl::deallocDarkTheme() { LDarkThemeDeletePainter(*this, &kControlDarkThemeUpDownKey); }
