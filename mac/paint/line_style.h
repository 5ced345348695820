#pragma once
// The dash pattern, caps, join and miter limit of the float stroke
// operations. Dash lengths of a custom pattern are in line widths, dash first.

#include <cstdint>

#include "library/foundation/sized_array.h"

enum LLineDashStyle : int32_t {
    kLLineDashSolid = 0,
    kLLineDashDash = 1,
    kLLineDashDot = 2,
    kLLineDashDashDot = 3,
    kLLineDashDashDotDot = 4,
    kLLineDashCustom = 5,
};

// Start caps: 0 flat, 1 square, 2 round. Dash cap 1: round caps on dashes.
// Joins: 0 miter, 1 bevel, 2 round.
class LLineStyle {
public:
    explicit LLineStyle(LLineDashStyle style = kLLineDashSolid) : dashStyle(style) {}
    LLineStyle(const LLineStyle& other);
    LLineStyle& operator=(const LLineStyle& other);

    // An empty array clears the custom lengths and keeps the dash style;
    // otherwise the lengths are copied and the style becomes custom.
    void SetCustomDash(const LSizedArray<float>& lengths);
    void SetStartCapStyle(int32_t style) { startCapStyle = style; }
    void SetDashCapStyle(int32_t style) { dashCapStyle = style; }
    void SetJoinStyle(int32_t style) { joinStyle = style; }
    void SetDashStyle(LLineDashStyle style) { dashStyle = style; }
    void SetMiterLimit(float limit) { miterLimit = limit; }
    void SetDashOffset(float offset) { dashOffset = offset; }

    float GetDashOffset() const { return dashOffset; }
    int32_t GetStartCapStyle() const { return startCapStyle; }
    LLineDashStyle GetDashStyle() const { return dashStyle; }
    int32_t GetDashCapStyle() const { return dashCapStyle; }
    const LSizedArray<float>& GetCustomDash() const { return customDash; }
    int32_t GetJoinStyle() const { return joinStyle; }
    float GetMiterLimit() const { return miterLimit; }

private:
    int32_t startCapStyle = 0;
    int32_t dashCapStyle = 0;
    int32_t joinStyle = 0;
    LLineDashStyle dashStyle;
    LSizedArray<float> customDash;
    float miterLimit = 10.0f;
    float dashOffset = 0.0f;
};
