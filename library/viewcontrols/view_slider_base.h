/*
 * The value lives as a relative position 0..1 and becomes a T only when read, through the current
 * minimum and maximum. A press captures the mouse and sets dragState to 1. The press and each move
 * go through EvEdit, which maps the pointer to a position, repaints the band between the old and
 * new thumb, and sends a command to the parent; release ends the drag. Values set by message go
 * through SetValue, which clamps and repaints but sends no command.
 */
#pragma once
// The slider's model and mouse handling over a value type T (int or double):
// a relative position 0..1 between a minimum and a maximum, the geometry of
// the track and thumb, tick marks, and the two looks' shared painting (the
// filled track and the tick marks). A press moves the thumb under the
// pointer; the press and every move of the drag are reported to the parent.

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "library/system/settings/variant_app_hook.h"
#include "library/view/color_theme.h"
#include "library/view/view_control_with_tip.h"

template <class P, class T>
class LViewSliderBaseTemplate : public LViewControlWithTipTemplate<P> {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, double>, "sliders hold int or double values");

public:
    using Base = LViewControlWithTipTemplate<P>;
    using typename Base::Box;
    using typename Base::Container;
    using typename Base::LGuiColor;
    using typename Base::LPaintContext;
    using typename Base::Platform;
    using Brush = typename Platform::SolidBrush;

    // Each setting comes as an int and a double message, and both are cast to T. So a double sent
    // to an int slider, or an int value read from a double one, is truncated toward zero.
    static constexpr int kViewMsgGetValueInt = 0x0C000402;
    static constexpr int kViewMsgGetValueDouble = 0x28000401;
    static constexpr int kViewMsgSetValueInt = 0x0E000405;
    static constexpr int kViewMsgSetValueDouble = 0x2A000401;
    static constexpr int kViewMsgSetMinimumInt = 0x0E000407;
    static constexpr int kViewMsgSetMinimumDouble = 0x2A000403;
    static constexpr int kViewMsgSetMaximumInt = 0x0E000406;
    static constexpr int kViewMsgSetMaximumDouble = 0x2A000402;
    static constexpr int kViewMsgSetTicks = 0x1A000915;
    static constexpr int kViewMsgSetTickStepInt = 0x0E000915;
    static constexpr int kViewMsgSetTickStepDouble = 0x2A000915;
    static constexpr int kViewMsgSetOrientation = 0x0E000107;
    // More marks than this could not be told apart on any track.
    static constexpr long kMaxTicks = 4096;

    LViewSliderBaseTemplate(Container& parent, int id, const Box& rect) : Base(parent, id, rect) { Construct(); }

    void Construct() {
        position = 0.5;
        minimum = 0;
        maximum = 100;
        leftMargin = rightMargin = topMargin = bottomMargin = 0;
        thumbWidth = thumbHeight = 0;
        trackThickness = 0;
        // The filled look fixes its geometry here. The margins equal the thumb radius b, so a
        // thumb at either end just meets the rect's edge. If one character unit maps to 16 pixels,
        // b = 8, the track is 8 thick and the thumb 16 wide.
        if (IsShowingFilledTrack()) {
            const int b = this->MapCharacterUnitsToPixelsY(0.5f);
            trackThickness = this->MapCharacterUnitsToPixelsY(1.0f) / 2;
            leftMargin = rightMargin = topMargin = bottomMargin = b;
            thumbWidth = thumbHeight = 2 * b;
        }
        dragState = 0;
        ticksOn = false;
        tickStep = 0;
        orientation = 0;
    }

    void ViewInit() override {
        tickColor = Platform::DarkThemeIsEnabledGlobal() ? LGuiColor(125, 125, 125) : LGuiColor(64, 64, 64);
        Base::ViewInit();
    }

    // Sets the range before the position, since the mapping reads the range and clamps the value
    // into it.
    void InitRangeSet(int minimumValue, int maximumValue, int value)
        requires std::is_same_v<T, int>
    {
        minimum = minimumValue;
        maximum = maximumValue;
        position = MapValueToRelativePos(value);
    }

    // The look of this value type, asked once per run.
    bool IsShowingFilledTrack() const {
        // This is a static local in a template member, so each P, T combination asks once, on its
        // first call.
        static const bool bUsingNewLook = LSVariantAppAsk("Rztb");
        return bUsingNewLook;
    }

    T MapRelativePosToValue(double p) const {
        const double product = static_cast<double>(maximum - minimum) * p;
        if constexpr (std::is_same_v<T, int>) {
            // A value set by message reads back as itself: the product of the
            // round trip may fall a hair below the whole number.
            const double epsilon = 1e-9 * std::max(1.0, std::abs(static_cast<double>(maximum - minimum)));
            // The nudge goes away from zero to match truncation. For a range of 10, epsilon is
            // 1e-8, so a product just under 3 reads 3; with a falling range, a product just above
            // -3 reads -3.
            const double nudged = product < 0.0 ? product - epsilon : product + epsilon;
            // Otherwise the result is truncated toward zero: position 0.37 of 0..10 gives 3.
            return minimum + static_cast<int>(nudged);
        } else {
            return minimum + product;
        }
    }

    // Position 0 when the range is empty, rather than a division by zero.
    double MapValueToRelativePos(T value) const {
        if (maximum == minimum) return 0.0;
        const T low = std::min(minimum, maximum);
        const T high = std::max(minimum, maximum);
        // Clamping between the lower and higher bound lets a falling range work. With minimum 100
        // and maximum 0, value 25 gives (25 - 100) / (0 - 100) = 0.75, and value 150 clamps to 100
        // and gives 0.
        const T clamped = std::clamp(value, low, high);
        return static_cast<double>(clamped - minimum) / static_cast<double>(maximum - minimum);
    }

    int MapRelativePosXToPixelPosX(double p) const {
        const Box& r = this->GetRect();
        const double length = static_cast<double>(r.GetWidth()) - leftMargin - rightMargin;
        // Left 0, width 200, margins 10 and position 0.25 give 10 + 0.25 * 180 = 55.
        return static_cast<int>(static_cast<double>(r.GetLeft()) + leftMargin + Clamp01(p) * length);
    }
    int MapRelativePosYToPixelPosY(double p) const {
        const Box& r = this->GetRect();
        const double length = static_cast<double>(r.GetHeight()) - topMargin - bottomMargin;
        return static_cast<int>(static_cast<double>(r.GetTop()) + topMargin + (1.0 - Clamp01(p)) * length);
    }
    double MapPixelPosXToRelativePosX(int x) const {
        const double length = static_cast<double>(this->GetRect().GetWidth()) - leftMargin - rightMargin;
        // A rect no wider than its margins gives position 0 rather than dividing by zero or a
        // negative length.
        if (length <= 0.0) return 0.0;
        // x is taken from the rect's own left edge, since only the left margin is subtracted. The
        // result is clamped, so a press beyond either end pins to 0 or 1.
        return Clamp01((x - leftMargin) / length);
    }
    double MapPixelPosYToRelativePosY(int y) const {
        const double length = static_cast<double>(this->GetRect().GetHeight()) - topMargin - bottomMargin;
        if (length <= 0.0) return 0.0;
        return Clamp01(1.0 - (y - topMargin) / length);
    }

    void EvEdit(int pixel) {
        const double old = position;
        if (orientation == 0) {
            position = MapPixelPosXToRelativePosX(pixel);
        } else if (orientation == 1) {
            position = MapPixelPosYToRelativePosY(pixel);
        } else {
            // An orientation other than 0 or 1 leaves the position alone and sends no command.
            return;
        }
        Invalidate(old, position);
        // The position is already updated when the parent is told.
        this->CommandSendToParent();
    }

    // The band a thumb moving from a to b touches.
    void Invalidate(double a, double b) {
        const Box& r = this->GetRect();
        if (orientation == 0) {
            // The band is widened by a thumb width on each side so the whole thumb at both spots
            // is redrawn. Width 200, margins 10, positions 0.25 and 0.75 and thumbWidth 10 give x
            // from 45 to 155, over the full height.
            const float x1 = static_cast<float>(MapRelativePosXToPixelPosX(std::min(a, b)) - thumbWidth);
            const float x2 = static_cast<float>(MapRelativePosXToPixelPosX(std::max(a, b)) + thumbWidth);
            this->InvalidateView(Box(x1, r.GetTop(), x2, r.GetBottom()));
        } else if (orientation == 1) {
            // Vertically the higher position has the smaller y, so the larger of a and b gives the
            // band's top.
            const float y1 = static_cast<float>(MapRelativePosYToPixelPosY(std::max(a, b)) - thumbHeight);
            const float y2 = static_cast<float>(MapRelativePosYToPixelPosY(std::min(a, b)) + thumbHeight);
            this->InvalidateView(Box(r.GetLeft(), y1, r.GetRight(), y2));
        }
    }

    Box GetTrackRect() const {
        const Box& r = this->GetRect();
        Box track(r.GetLeft() + static_cast<float>(leftMargin), r.GetTop() + static_cast<float>(topMargin),
                  r.GetRight() - static_cast<float>(rightMargin), r.GetBottom() - static_cast<float>(bottomMargin));
        const float thickness = static_cast<float>(trackThickness);
        // The track is the rect inside the margins, cut to trackThickness and centred across the
        // axis. Along the axis it keeps the margins, so its length matches the pixel mappings.
        if (orientation == 0) {
            track.SetHeight(thickness);
            track.Move(r.GetLeft() + static_cast<float>(leftMargin), r.GetCenterY() - thickness / 2.0f);
        } else {
            track.SetWidth(thickness);
            track.Move(r.GetCenterX() - thickness / 2.0f, r.GetTop() + static_cast<float>(topMargin));
        }
        return track;
    }

    void GetThumbCenter(const Box& track, float& x, float& y) const {
        if (orientation == 0) {
            x = track.GetLeft() + track.GetWidth() * static_cast<float>(position);
            y = track.GetCenterY();
        } else {
            x = track.GetCenterX();
            y = track.GetBottom() - track.GetHeight() * static_cast<float>(position);
        }
    }

    void PaintSliderFilled(LPaintContext& context) {
        const Box track = GetTrackRect();
        const int r = trackThickness / 2;
        const float radius = static_cast<float>(r);
        const LGuiColor fullColour = LViewColorThemeSliderTrackFull();
        const LGuiColor emptyColour = LViewColorThemeSliderTrack();
        const Brush full(fullColour);
        const Brush empty(emptyColour);
        // The end caps are circles of half the track thickness, one radius in from each end:
        // filled colour at the low end (left or bottom), empty colour at the high end.
        if (orientation == 0) {
            context.FillEllipse(track.GetLeft() + radius, track.GetCenterY(), radius, full);
            context.FillEllipse(track.GetRight() - radius, track.GetCenterY(), radius, empty);
        } else {
            context.FillEllipse(track.GetCenterX(), track.GetBottom() - radius, radius, full);
            context.FillEllipse(track.GetCenterX(), track.GetTop() + radius, radius, empty);
        }
        float cx = 0.0f;
        float cy = 0.0f;
        GetThumbCenter(track, cx, cy);
        // The track, padded by minus the radius along its axis, is split at the thumb centre: the
        // part toward position 0 is filled and the rest is empty.
        const Box inner = orientation == 0 ? track.GetPadded(-radius, 0.0f) : track.GetPadded(0.0f, -radius);
        Box low = inner;
        Box high = inner;
        if (orientation == 0) {
            low.SetRight(cx);
            high.SetLeft(cx);
        } else {
            low.SetTop(cy);
            high.SetBottom(cy);
        }
        context.FillRectangle(low, full);
        context.FillRectangle(high, empty);
        // The thumb is a white disc of radius thumbWidth / 2 with an inner dot in the filled
        // colour. The dot is 0.6 of that radius while pressed and 0.75 otherwise, so a 16-wide
        // thumb gives 4.8 or 6.
        const float thumbRadius = static_cast<float>(thumbWidth / 2);
        context.FillEllipse(cx, cy, thumbRadius, Brush(LGuiColor(255, 255, 255)));
        context.FillEllipse(cx, cy, thumbRadius * (this->IsPressed() ? 0.6f : 0.75f), full);
    }

    // The count of marks from the minimum up to the maximum, one every step.
    long TickCount() const {
        if (!(tickStep > 0) || maximum < minimum) return 0;
        const double steps = static_cast<double>(maximum - minimum) / static_cast<double>(tickStep);
        // The count is the whole number of steps plus one for the minimum's mark, with a small
        // lift against floating error. 0..100 in steps of 25 gives 5 marks, and in steps of 30
        // gives 4 (0, 30, 60, 90). Anything from 4096 up is capped there.
        const double count = steps + 1e-9 * std::max(1.0, steps) + 1.0;
        return count >= static_cast<double>(kMaxTicks) ? kMaxTicks : static_cast<long>(count);
    }

    void TicksPaint(LPaintContext& context, float base, float longLength, float shortLength) {
        const Brush brush(tickColor);
        const long count = TickCount();
        for (long i = 0; i < count; ++i) {
            // Each mark's value is the minimum plus i steps, in T, and goes through the same
            // mappings as the thumb, so marks line up with thumb positions.
            const T value = static_cast<T>(minimum + static_cast<T>(i) * tickStep);
            // Even marks, including the one at the minimum, are long and odd ones short.
            const float length = i % 2 == 0 ? longLength : shortLength;
            if (orientation == 0) {
                const float x = static_cast<float>(MapRelativePosXToPixelPosX(MapValueToRelativePos(value)));
                // Horizontal marks run upward from base by their length; vertical ones run
                // rightward.
                context.DrawLine(x, base, x, base - length, brush, 1.0f, nullptr);
            } else if (orientation == 1) {
                const float y = static_cast<float>(MapRelativePosYToPixelPosY(MapValueToRelativePos(value)));
                context.DrawLine(base, y, base + length, y, brush, 1.0f, nullptr);
            }
        }
    }

    T GetValue() const { return MapRelativePosToValue(position); }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgGetValueInt:
                message.IntSet(static_cast<int>(GetValue()));
                return 1;
            case kViewMsgGetValueDouble:
                message.DoubleSet(static_cast<double>(GetValue()));
                return 1;
            case kViewMsgSetValueInt:
                // The value is clamped into the range in force, so set the range first: with the
                // default 0..100, 150 becomes position 1.
                SetValue(static_cast<T>(message.IntGet()));
                return 1;
            case kViewMsgSetValueDouble:
                SetValue(static_cast<T>(message.DoubleGet()));
                return 1;
            case kViewMsgSetMinimumInt:
                // Setting the minimum or maximum keeps the relative position and repaints nothing,
                // so the value read back moves: at 0..100 with value 50, a maximum of 200 makes it
                // 100.
                minimum = static_cast<T>(message.IntGet());
                return 1;
            case kViewMsgSetMinimumDouble:
                minimum = static_cast<T>(message.DoubleGet());
                return 1;
            case kViewMsgSetMaximumInt:
                maximum = static_cast<T>(message.IntGet());
                return 1;
            case kViewMsgSetMaximumDouble:
                maximum = static_cast<T>(message.DoubleGet());
                return 1;
            case kViewMsgSetTicks:
                ticksOn = message.BoolGet();
                return 1;
            case kViewMsgSetTickStepInt:
                tickStep = static_cast<T>(message.IntGet());
                return 1;
            case kViewMsgSetTickStepDouble:
                tickStep = static_cast<T>(message.DoubleGet());
                return 1;
            case kViewMsgSetOrientation: {
                const int value = message.IntGet();
                // Any orientation but 0 or 1 is refused with 0 and changes nothing.
                if (value != 0 && value != 1) return 0;
                orientation = value;
                this->InvalidateView();
                return 1;
            }
            default:
                return Base::MessageHandler(message);
        }
    }

    int EventHandler(LViewEvent event) override {
        switch (event.IdGet()) {
            case kViewEvLButtonDown:
                // Pressed is set before EvEdit's repaint so the filled thumb's dot draws small. A
                // press while already dragging releases the old capture before taking it again.
                this->SetPressed(true);
                if (this->IsEnabled()) {
                    if (dragState == 1) {
                        this->MouseRelease();
                        dragState = 0;
                    }
                    this->MouseCapture(this->GetViewHandle());
                    dragState = 1;
                    EvEdit(orientation == 1 ? event.PosYGet() : event.PosXGet());
                }
                return 1;
            case kViewEvMouseMove:
                if (this->IsEnabled() && dragState == 1) EvEdit(orientation == 1 ? event.PosYGet() : event.PosXGet());
                return 1;
            case kViewEvLButtonUp:
                this->SetPressed(false);
                if (this->IsEnabled() && dragState == 1) {
                    this->MouseRelease();
                    dragState = 0;
                    // The thumb's inner dot grows back.
                    if (IsShowingFilledTrack()) Invalidate(position, position);
                }
                return 1;
            default:
                return Base::EventHandler(event);
        }
    }

    double GetPosition() const { return position; }
    T GetMinimum() const { return minimum; }
    T GetMaximum() const { return maximum; }
    int GetOrientation() const { return orientation; }
    int GetDragState() const { return dragState; }
    bool AreTicksOn() const { return ticksOn; }
    T GetTickStep() const { return tickStep; }
    const LGuiColor& GetTickColor() const { return tickColor; }
    int GetLeftMargin() const { return leftMargin; }
    int GetTopMargin() const { return topMargin; }
    int GetThumbWidth() const { return thumbWidth; }
    int GetThumbHeight() const { return thumbHeight; }
    int GetTrackThickness() const { return trackThickness; }

protected:
    void SetValue(T value) {
        const double old = position;
        position = MapValueToRelativePos(value);
        Invalidate(old, position);
    }
    static double Clamp01(double p) { return p < 0.0 ? 0.0 : (p > 1.0 ? 1.0 : p); }

    // 0 when idle, 1 while the left button drags the thumb.
    int dragState = 0;
    // The mappings that set it keep it within 0..1; 0 is the left or bottom end.
    double position = 0.5;
    T minimum = 0;
    T maximum = 100;
    int leftMargin = 0;
    int rightMargin = 0;
    int topMargin = 0;
    int bottomMargin = 0;
    int thumbWidth = 0;
    int thumbHeight = 0;
    int trackThickness = 0;
    bool ticksOn = false;
    T tickStep = 0;
    LGuiColor tickColor = LGuiColor(64, 64, 64);
    // 0 works along x, 1 along y.
    int orientation = 0;
};
