#pragma once
// Brushes say how an area or a stroke is coloured: a solid colour, a linear or
// radial gradient of up to 20 stops, or a tiled image. Pens are the stroke
// settings of the integer drawing operations: colour, width (at least 1) and
// whether the line is dashed. All are values built on the stack.

#include <cstdint>

#include "library/foundation/point.h"
#include "mac/paint/cg_types.h"
#include "mac/paint/gui_color.h"
#include "mac/paint/gui_image.h"

enum LGuiBrushType : int32_t {
    kLGuiBrushSolid = 0,
    kLGuiBrushGradientLinear = 1,
    kLGuiBrushGradientRadial = 2,
    kLGuiBrushTexture = 3,
};

class LGuiBrush {
public:
    // Opaque colour. A plain brush paints as a solid one.
    explicit LGuiBrush(LGuiColorRef colour) : color(colour, 255) {}
    explicit LGuiBrush(const LGuiColorAlpha& colour) : color(colour) {}
    LGuiBrush(const LGuiBrush&) = default;
    LGuiBrush& operator=(const LGuiBrush&) = default;
    virtual ~LGuiBrush() = default;

    // The fill colour with the brush's alpha, whatever the kind.
    virtual void Apply(CGContext* context) const;
    virtual void Restore(CGContext* context) const;

    int32_t GetType() const { return type; }
    const LGuiColorAlpha& GetColor() const { return color; }
    float GetRedf() const { return color.GetRedf(); }
    float GetGreenf() const { return color.GetGreenf(); }
    float GetBluef() const { return color.GetBluef(); }
    float GetAlphaf() const { return color.GetAlphaf(); }

    // The colour becomes opaque.
    void BrushChangeColor(LGuiColorRef colour) { color = LGuiColorAlpha(colour, 255); }

protected:
    int32_t type = kLGuiBrushSolid;
    LGuiColorAlpha color;
};

class LGuiSolidBrush : public LGuiBrush {
public:
    explicit LGuiSolidBrush(LGuiColorRef colour) : LGuiBrush(colour) { type = kLGuiBrushSolid; }
    explicit LGuiSolidBrush(const LGuiColorAlpha& colour) : LGuiBrush(colour) { type = kLGuiBrushSolid; }
    ~LGuiSolidBrush() override = default;

    void ChangeColor(LGuiColorRef colour) { BrushChangeColor(colour); }
};

// Black with alpha 0; it paints as a solid brush (nothing visible).
class LGuiTransparentBrush : public LGuiBrush {
public:
    LGuiTransparentBrush() : LGuiBrush(LGuiColorAlpha(0, 0, 0, 0)) {}
    ~LGuiTransparentBrush() override = default;
};

inline constexpr unsigned long kLGuiBrushMaxStops = 20;

// Colour stops at positions from 0 to 1, ascending.
class LGuiBrushGradientStops {
public:
    // False when the brush already has 20 stops.
    bool AddStop(const LGuiColorAlpha& colour, float position);
    unsigned long GetStopCount() const { return static_cast<unsigned long>(stopCount); }
    // Out-of-range indexes read the last stop (opaque black without stops).
    LGuiColorAlpha GetStopColor(unsigned long i) const;
    float GetStopPosition(unsigned long i) const;

private:
    LGuiColorAlpha stopColors[kLGuiBrushMaxStops];
    float stopPositions[kLGuiBrushMaxStops] = {};
    uint64_t stopCount = 0;
};

class LGuiBrushGradientLinear : public LGuiBrush, public LGuiBrushGradientStops {
public:
    // The brush's plain colour (for operations that take only a colour) is
    // the first stop's once one is added.
    LGuiBrushGradientLinear(const LPointTemplate<float>& start, const LPointTemplate<float>& end);
    ~LGuiBrushGradientLinear() override = default;

    bool AddStop(const LGuiColorAlpha& colour, float position);
    const LPointTemplate<float>& GetStartPoint() const { return startPoint; }
    const LPointTemplate<float>& GetEndPoint() const { return endPoint; }

private:
    LPointTemplate<float> startPoint;
    LPointTemplate<float> endPoint;
};

// Position 0 lies on the ellipse's rim, position 1 at its centre.
class LGuiBrushGradientRadial : public LGuiBrush, public LGuiBrushGradientStops {
public:
    LGuiBrushGradientRadial(const LPointTemplate<float>& centre, float radiusX, float radiusY);
    ~LGuiBrushGradientRadial() override = default;

    bool AddStop(const LGuiColorAlpha& colour, float position);
    const LPointTemplate<float>& GetCenterPoint() const { return centerPoint; }
    float GetRadiusX() const { return radiusX; }
    float GetRadiusY() const { return radiusY; }

private:
    LPointTemplate<float> centerPoint;
    float radiusX = 0;
    float radiusY = 0;
};

// The image repeated; the matrix maps the image's cells into user space.
class LGuiTextureBrush : public LGuiBrush {
public:
    LGuiTextureBrush(const LGuiImage& image, const CGAffineTransform& matrix);
    ~LGuiTextureBrush() override = default;

    const LGuiImage& GetBitmap() const { return bitmap; }
    const CGAffineTransform& GetMatrix() const { return matrix; }

private:
    LGuiImage bitmap;
    CGAffineTransform matrix;
};

class LGuiPen {
public:
    // A width of 0 or less becomes 1.
    LGuiPen(LGuiColorRef colour, int penWidth);
    LGuiPen(LGuiColorRef colour, int penWidth, bool dashedLine);

    const LGuiColor& GetColor() const { return color; }
    int GetWidth() const { return width; }
    bool IsDashed() const { return dashed; }
    void PenChangeColor(LGuiColorRef colour) { color = colour; }

protected:
    bool dashed = false;
    LGuiColor color;
    int32_t width = 1;
};

class LGuiSolidPen : public LGuiPen {
public:
    explicit LGuiSolidPen(LGuiColorRef colour) : LGuiPen(colour, 1) {}
    LGuiSolidPen(LGuiColorRef colour, int penWidth) : LGuiPen(colour, penWidth) {}

    void ChangeColor(LGuiColorRef colour) { PenChangeColor(colour); }
};
