#pragma once
// LCocoaStepperImpl: a pair of up/down arrows holding a number: its value,
// minimum, maximum, increment and whether it wraps at its limits. A press
// on a half steps once, and again while the button is held over that half
// (after a pause, then at the key-repeat pace); each step runs the action.
// The toolkit has no stepper of its own, so it is drawn here: a light look,
// or in the dark theme the LUpDownDark painter, which also hears the
// pointer's entries, moves and presses. Origin top left; the id is its tag.
// Main thread only.

#include <functional>
#include <memory>

#include "mac/shell/native_view.h"
#include "platform/runloop/timer.h"

class LUpDownDark;

class LCocoaStepperImpl : public LNativeView {
public:
    // The platform stepper's defaults: 0 to 59 by 1, wrapping, repeating.
    static constexpr double kDefaultMinValue = 0;
    static constexpr double kDefaultMaxValue = 59;
    // The size the stepper fits itself to, in points.
    static constexpr double kFitWidth = 15;
    static constexpr double kFitHeight = 23;
    // The pause before the first repeat and the pace after it.
    static constexpr unsigned kRepeatDelayMs = 500;
    static constexpr unsigned kRepeatIntervalMs = 100;

    explicit LCocoaStepperImpl(const LNativeRect& frame);
    ~LCocoaStepperImpl() override;

    // Set values are kept within the range.
    double doubleValue() const { return value_; }
    void setDoubleValue(double value);
    double minValue() const { return min_; }
    void setMinValue(double value);
    double maxValue() const { return max_; }
    void setMaxValue(double value);
    double increment() const { return increment_; }
    void setIncrement(double value) { increment_ = value; }
    bool valueWraps() const { return wraps_; }
    void setValueWraps(bool wraps) { wraps_ = wraps; }
    bool autorepeat() const { return autorepeat_; }
    void setAutorepeat(bool repeat) { autorepeat_ = repeat; }
    // The target's action, run after each step of the user's.
    void setAction(std::function<void()> action) { action_ = std::move(action); }
    void sizeToFit();

    // One step up or down: the increment added or taken, past a limit
    // either the other limit (wrapping) or the limit itself; then the action.
    void stepUp() { step(+1); }
    void stepDown() { step(-1); }

    bool respondsToIsEnabled() const override { return true; }
    bool isEnabled() const override { return widget().IsSensitive(); }
    void setEnabled(bool enabled) override;

    bool mouseDown(const LNativeEvent& event) override;
    bool mouseUp(const LNativeEvent& event) override;
    bool mouseDragged(const LNativeEvent& event) override;
    bool mouseEntered(const LNativeEvent* event) override;
    bool mouseExited(const LNativeEvent* event) override;
    bool mouseMoved(const LNativeEvent& event) override;
    void drawRect(zephon::ui::DrawContext& context, const LNativeRect& dirty) override;
    void frameDidChange() override;

    // LCocoaStepperImpl(LDarkTheme): the painter's hooks; each does nothing
    // without a painter.
    void mouseEnteredDarkTheme(const LNativeEvent& event);
    void mouseMovedDarkTheme(const LNativeEvent& event);
    void mouseUpDarkTheme(const LNativeEvent& event);
    void mouseExitedDarkTheme();
    void mouseDownDarkTheme(const LNativeEvent& event);
    void handleFrameChangeDarkTheme();
    void deallocDarkTheme();
    LUpDownDark* darkPainter();

protected:
    void enableDarkThemeForView(bool on) override;
    void drawRectDarkThemeWithContext(const RECT& rect, zephon::paint::GraphicsContext& context) override;

private:
    enum class Part { kNone, kUp, kDown };
    Part partAt(LNativePoint p) const;
    LNativePoint pointOf(const LNativeEvent& event) const;
    void step(int direction);
    // One repeated step; false once the stepper is gone or let go.
    bool repeat(const std::weak_ptr<LNativeView>& weak);
    void stopTracking();
    void drawLight(zephon::paint::GraphicsContext& context) const;
    // Every flag cleared, then the half under the event hot (or pressed).
    void markHalfDarkTheme(const LNativeEvent& event, bool press);

    double value_ = kDefaultMinValue;
    double min_ = kDefaultMinValue;
    double max_ = kDefaultMaxValue;
    double increment_ = 1;
    bool wraps_ = true;
    bool autorepeat_ = true;
    std::function<void()> action_;
    // The half the button went down on, and whether the pointer is over
    // it now (only then does holding repeat).
    Part pressed_ = Part::kNone;
    bool overPressed_ = false;
    zephon::runloop::Timer repeat_;
};
