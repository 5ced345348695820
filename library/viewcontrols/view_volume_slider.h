/*
 * An integer slider for decibel levels that picks one of three looks each time it paints: the
 * base's filled look, a filled look split at 0 dB, or the classic look painted here. ViewInit
 * resolves every colour role through Pick from the light, dark or midnight theme before calling
 * the base's init, so the roles follow the theme in force at that moment. PaintClassic derives the
 * track, tick and thumb geometry from the control's height on each paint, hands the thumb width
 * and margins to the base, and builds the thumb picture only when none exists yet. Both split
 * looks find 0 dB through the base's value-to-position mapping and compare that pixel with the
 * thumb.
 */
#pragma once
// The slider for levels in decibels: an integer slider whose classic look
// draws a level line (green up to 0 dB, red from 0 dB to the thumb), tick
// marks every 3 dB and a thumb picture made once at the first paint. In the
// filled look the part above 0 dB takes a boost colour when variant "UFFd"
// is on and the range reaches above 0 dB.

#include <algorithm>
#include <cmath>

#include "library/image/buffer/image_buffer.h"
#include "library/image/format/image_format.h"
#include "library/system/settings/variant_app_hook.h"
#include "library/viewcontrols/view_slider_base.h"

template <class P>
class LViewVolumeSliderTemplate : public LViewSliderBaseTemplate<P, int> {
public:
    using Base = LViewSliderBaseTemplate<P, int>;
    using typename Base::Box;
    using typename Base::Brush;
    using typename Base::Container;
    using typename Base::LGuiColor;
    using typename Base::LPaintContext;
    using typename Base::Platform;
    using Painter = typename Platform::ImageBufferPainter;

    // Ticks are on by default with a step of 3 value units, which are decibels here.
    LViewVolumeSliderTemplate(Container& parent, int id, const Box& rect) : Base(parent, id, rect) {
        this->ticksOn = true;
        this->tickStep = 3;
    }

    // Every role is chosen once per ViewInit, not per paint; Pick's two-value form gives the
    // midnight theme the dark colour.
    void ViewInit() override {
        trackColour1 = Pick({64, 64, 64}, {48, 48, 48}, {39, 39, 46});
        trackColour2 = Pick({128, 128, 128}, {75, 75, 75}, {39, 39, 46});
        thumbFrameColour = Pick({149, 149, 149}, {32, 32, 32});
        thumbShadowColour = Pick({155, 155, 155}, {75, 75, 75}, {48, 49, 55});
        thumbFaceColour = Pick({200, 200, 200}, {100, 100, 100}, {94, 96, 108});
        gripLightColour = Pick({222, 222, 222}, {125, 125, 125});
        gripDarkColour = Pick({120, 120, 120}, {205, 205, 205});
        levelColour = Pick({0, 153, 1}, {0, 153, 1}, {91, 255, 145});
        boostLineColour = Pick({255, 0, 0}, {255, 0, 0});
        Base::ViewInit();
    }

    void Paint(LPaintContext& context) override {
        // The boosted check runs only when the filled look is on, so a classic slider never asks
        // the variant.
        if (this->IsShowingFilledTrack()) {
            if (IsShowingFilledTrackBoosted())
                PaintSliderFilledBoosted(context);
            else
                this->PaintSliderFilled(context);
            return;
        }
        PaintClassic(context);
    }

    // Never for a range that ends at or below 0 dB; else variant "UFFd",
    // asked once, the first time such a range asks.
    bool IsShowingFilledTrackBoosted() const {
        // Tested before the static below, so a range topping out at 0 dB or lower never triggers
        // the variant question.
        if (this->maximum <= 0) return false;
        // A function-local static: the first slider of this P that reaches here asks once, and
        // every later call in the process reuses that answer.
        static const bool bShowBoosted = LSVariantAppAsk("UFFd");
        return bShowBoosted;
    }

    // The filled look split at 0 dB: the part from 0 dB to the thumb, and
    // the thumb's dot, in the boost colour.
    void PaintSliderFilledBoosted(LPaintContext& context) {
        const LGuiColor boost(255, 110, 110);
        const Box track = this->GetTrackRect();
        // Integer halving before the cast: a thickness of 7 gives a radius of 3.0.
        const float radius = static_cast<float>(this->trackThickness / 2);
        const Brush full{LGuiColor(LViewColorThemeSliderTrackFull())};
        const Brush empty{LGuiColor(LViewColorThemeSliderTrack())};
        // Orientation 0 runs along x with its low end on the left; otherwise the low end is at the
        // bottom and y grows downward.
        const bool across = this->orientation == 0;
        if (across) {
            // Round caps: the low end in the full colour, the high end in the empty colour.
            context.FillEllipse(track.GetLeft() + radius, track.GetCenterY(), radius, full);
            context.FillEllipse(track.GetRight() - radius, track.GetCenterY(), radius, empty);
        } else {
            context.FillEllipse(track.GetCenterX(), track.GetBottom() - radius, radius, full);
            context.FillEllipse(track.GetCenterX(), track.GetTop() + radius, radius, empty);
        }
        // 0 dB as a relative position, then as a pixel coordinate z on the track's axis.
        const double zero = this->MapValueToRelativePos(0);
        const float z = static_cast<float>(across ? this->MapRelativePosXToPixelPosX(zero)
                                                  : this->MapRelativePosYToPixelPosY(zero));
        float cx = 0.0f;
        float cy = 0.0f;
        this->GetThumbCenter(track, cx, cy);
        // Floor and ceil make a thumb less than a pixel past 0 dB count as not boosted: z 100.5
        // and cx 100.7 give 100 > 100.5, false, so the dot keeps the full colour.
        const bool boosted = across ? std::floor(cx) > z : z > std::ceil(cy);
        // Padded by minus the radius along the axis so the bars lie between the two end caps.
        const Box inner = across ? track.GetPadded(-radius, 0.0f) : track.GetPadded(0.0f, -radius);
        Box low = inner;
        Box high = inner;
        if (across) {
            // The full part stops at whichever of thumb and 0 dB comes first; above 0 dB the
            // raised box below covers z to the thumb.
            low.SetRight(std::min(cx, z));
            high.SetLeft(cx);
        } else {
            // Vertically the larger y is the lower point, hence max where the horizontal case uses
            // min.
            low.SetTop(std::max(cy, z));
            high.SetBottom(cy);
        }
        context.FillRectangle(low, full);
        if (boosted) {
            Box raised = inner;
            if (across) {
                raised.SetLeft(z);
                raised.SetRight(cx);
            } else {
                raised.SetBottom(z);
                raised.SetTop(cy);
            }
            context.FillRectangle(raised, Brush(boost));
        }
        // Painted after the lower parts, from the thumb to the high end.
        context.FillRectangle(high, empty);
        const float thumbRadius = static_cast<float>(this->thumbWidth / 2);
        context.FillEllipse(cx, cy, thumbRadius, Brush(LGuiColor(255, 255, 255)));
        // A white disc with a smaller dot on it: 0.6 of the thumb radius while pressed, 0.75
        // otherwise.
        context.FillEllipse(cx, cy, thumbRadius * (this->IsPressed() ? 0.6f : 0.75f),
                            boosted ? Brush(boost) : full);
    }

    // A face, a frame with a shadow along its bottom and right edges, and
    // three grip marks, painted once into the picture.
    void ThumbImageCreate(float a, float b) {
        // Called with e for both a and b: e 22 gives a picture 46 by 23 pixels.
        const int width = static_cast<int>(2.0f * (b + 1.0f));
        const int height = static_cast<int>(a + 1.0f);
        thumb.AllocateNewBuffer(LImageFormat(kPixelFormatB8G8R8A8, width, height));
        Painter painter(thumb);
        LPaintContext& context = painter.GetPaintData();
        context.FillRect(thumbFaceColour, 0, 0, width, height);
        // The frame is two pixels short of the picture in each direction; the shadow lines sit one
        // pixel further right and down.
        const Box frame(0.0f, 0.0f, static_cast<float>(width - 2), static_cast<float>(height - 2));
        context.DrawRectangle(frame, Brush(thumbFrameColour), 1.0f, nullptr);
        const Box shadow(frame.GetLeft(), frame.GetTop(), frame.GetRight() + 1.0f, frame.GetBottom() + 1.0f);
        const Brush shade(thumbShadowColour);
        context.DrawLine(shadow.GetLeft(), shadow.GetBottom(), shadow.GetRight(), shadow.GetBottom(), shade, 1.0f,
                         nullptr);
        context.DrawLine(shadow.GetRight(), shadow.GetTop(), shadow.GetRight(), shadow.GetBottom(), shade, 1.0f,
                         nullptr);
        // The frame's middle column, truncated to a whole pixel: a frame width of 44 gives 22.
        const float c = static_cast<float>(static_cast<int>(frame.GetWidth() / 2.0f));
        // The centre mark spans the middle half of the frame's height.
        float y1 = frame.GetTop() + frame.GetHeight() / 4.0f;
        float y2 = frame.GetBottom() - frame.GetHeight() / 4.0f;
        GripMark(context, c, y1, y2);
        // The two side marks are 2 pixels shorter at each end than the centre mark.
        y1 += 2.0f;
        y2 -= 2.0f;
        const float g = static_cast<float>(this->MapCharacterUnitsToPixelsX(0.75f));
        GripMark(context, c - g, y1, y2);
        GripMark(context, c + g, y1, y2);
        // Flush completes the painting into thumb before the picture is drawn elsewhere.
        painter.Flush();
    }

    const LImageBuffer& GetThumbImage() const { return thumb; }
    const LGuiColor& GetLevelColour() const { return levelColour; }
    const LGuiColor& GetBoostLineColour() const { return boostLineColour; }

private:
    struct Rgb {
        unsigned char r, g, b;
    };

    // The dark value replaces the light one, the midnight value the dark
    // one; a role without a midnight value keeps its dark one.
    static LGuiColor Pick(Rgb light, Rgb dark) { return Pick(light, dark, dark); }
    static LGuiColor Pick(Rgb light, Rgb dark, Rgb midnight) {
        Rgb chosen = light;
        // The midnight setting is consulted only when the dark theme is on globally.
        if (Platform::DarkThemeIsEnabledGlobal()) chosen = Platform::DarkThemeIsMidnightEnabled() ? midnight : dark;
        return LGuiColor(chosen.r, chosen.g, chosen.b);
    }

    void PaintClassic(LPaintContext& context) {
        const Box& r = this->GetRect();
        const int left = static_cast<int>(r.GetLeft());
        const int top = static_cast<int>(r.GetTop());
        // All sizes come from the height: height 30 gives t 10, o 10, k 6, e 22, and a width of
        // 200 gives length 156.
        const int t = static_cast<int>(r.GetHeight() / 3.0f);
        const int o = static_cast<int>((r.GetHeight() - static_cast<float>(t)) / 2.0f);
        const int k = 2 * t / 3;
        const int e = t + 2 * k;
        const int length = static_cast<int>(r.GetWidth()) - 2 * e;
        const int trackLeft = left + e;
        const int trackTop = top + o;
        // The picture is sized from the e of the first paint and kept for later paints.
        if (!thumb.IsValid()) ThumbImageCreate(static_cast<float>(e), static_cast<float>(e));
        // Written to the base before the mapping calls below, on every paint, so they follow the
        // current height.
        this->thumbWidth = 2 * e;
        this->leftMargin = e;
        this->rightMargin = e;
        context.FillRectGradientVertical(trackColour1, trackColour2, trackLeft, trackTop, length, t);
        if (this->ticksOn && this->tickStep > 0)
            this->TicksPaint(context, static_cast<float>(trackTop - 1), static_cast<float>(k + 2),
                             static_cast<float>(k - 2));
        // The level line runs along the track's vertical middle.
        const int y = trackTop + t / 2;
        const int z = this->MapRelativePosXToPixelPosX(this->MapValueToRelativePos(0));
        // With length 156 and position 0.5, the thumb sits 22 + 78 pixels right of the control's
        // left edge.
        const int thumbX = left + this->leftMargin + static_cast<int>(length * this->position);
        // Past 0 dB the line is level colour up to z and boost colour from z to the thumb;
        // otherwise level colour up to the thumb only.
        if (thumbX > z) {
            LevelLine(context, levelColour, trackLeft, z, y);
            LevelLine(context, boostLineColour, z, thumbX, y);
        } else {
            LevelLine(context, levelColour, trackLeft, thumbX, y);
        }
        // The picture's left edge is e left of the thumb point and its top k above the track.
        context.DrawImage(thumb, static_cast<float>(thumbX - e), static_cast<float>(top + o - k), 1.0f, 1);
    }

    // A one-pixel horizontal line from x1 to x2.
    static void LevelLine(LPaintContext& context, const LGuiColor& colour, int x1, int x2, int y) {
        // An empty or reversed span draws nothing; x2 is inclusive, hence the +1.
        if (x2 <= x1) return;
        Platform::FillRectAliased(context, colour, x1, y, x2 - x1 + 1, 1);
    }

    // A dark centre line with a light line on each side.
    void GripMark(LPaintContext& context, float x, float y1, float y2) {
        context.DrawLine(x, y1, x, y2, Brush(gripDarkColour), 1.0f, nullptr);
        context.DrawLine(x - 1.0f, y1, x - 1.0f, y2, Brush(gripLightColour), 1.0f, nullptr);
        context.DrawLine(x + 1.0f, y1, x + 1.0f, y2, Brush(gripLightColour), 1.0f, nullptr);
    }

    LGuiColor trackColour1;
    LGuiColor trackColour2;
    LGuiColor thumbFrameColour;
    LGuiColor thumbShadowColour;
    LGuiColor thumbFaceColour;
    LGuiColor gripLightColour;
    LGuiColor gripDarkColour;
    LGuiColor levelColour;
    LGuiColor boostLineColour;
    LImageBuffer thumb;
};
