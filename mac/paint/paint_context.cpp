/*
 * Most methods pass this context to the paint surface's static operation of the same name; as a
 * friend, the surface can read and change the context's private fields. A few methods do their own
 * work. They set the region from either rectangle type, record the initial matrix, and report the
 * client size. They build a font from attributes, and set alpha and antialiasing both on the
 * fields and, when a graphics context is bound, on it too.
 */
#include "mac/paint/paint_context.h"

#include "mac/paint/font_size.h"
#include "mac/paint/graphics_path.h"
#include "mac/paint/paint_surface.h"
#include "mac/paint/paint_window_layer.h"

// Starts with a font at the system font size, converted to pixels for the font constructor.
LPaintContext::LPaintContext() : font(LMacFontPixelsFromSize(LMacSystemFontSize()), false, false, false, nullptr, false) {}

LPaintContext::~LPaintContext() = default;

// Stores origin and size as doubles without rounding; only the integer getters truncate.
void LPaintContext::SetBounds(const CGRect& rect) {
    regionLeft = rect.origin.x;
    regionTop = rect.origin.y;
    regionWidth = rect.size.width;
    regionHeight = rect.size.height;
}

// This Rect holds edges rather than a size, so width and height are derived. The subtraction is
// done in double so extreme int edges cannot overflow: right 2147483647 and left -10 give
// 2147483657.
void LPaintContext::SetBounds(const Rect& rect) {
    regionLeft = rect.left;
    regionTop = rect.top;
    regionWidth = double(rect.right) - rect.left;
    regionHeight = double(rect.bottom) - rect.top;
}

// Records the current transform as the baseline that the surface's user-transform methods remove
// and reapply. Call it after SetCGContext: with no context bound nothing is recorded and the
// previous matrix stays.
void LPaintContext::SetInitialMatrixFromContext() {
    if (cgContext != nullptr) initialMatrix = cgContext->GetCTM();
}

void LPaintContext::GetPaintRegion(LRectangle& region) const {
    region.SetLeftTopRightBottom(GetPaintRegionLeft(), GetPaintRegionTop(), GetPaintRegionRight(),
                                 GetPaintRegionBottom());
}

// Without a view, returns the paint region's truncated size. With a view, the bounds are truncated
// to int first, then multiplied by the backing scale only when it exceeds 1, truncating again. For
// example, bounds 100.7 by 50.2 at scale 2 give 100 by 50, then 200 by 100.
void LPaintContext::GetClientAreaDimensions(int& width, int& height) const {
    if (view == nullptr) {
        width = GetPaintRegionWidthPixels();
        height = GetPaintRegionHeightPixels();
        return;
    }
    double w = 0, h = 0;
    LPaintGetViewBoundsSize(view, w, h);
    width = int(w);
    height = int(h);
    const double scale = LPaintGetBackingScaleFactor(view);
    if (scale > 1) {
        width = int(width * scale);
        height = int(height * scale);
    }
}

// Each listed unit is converted to points, starting from the system size so an unlisted unit falls
// back to it. With a system size of 13, 1.5 characters gives 19.5 points. Pixel sizes are
// truncated to int before conversion.
void LPaintContext::SetFont(const LFontAttributes& attributes) {
    float points = LMacSystemFontSize();
    switch (attributes.SizeUnitGet()) {
        case kLFontSizeCharacters:
            points = attributes.SizeGetCharacters() * LMacSystemFontSize();
            break;
        case kLFontSizePoints:
            points = attributes.SizeGetPoints();
            break;
        case kLFontSizePixels:
            points = LMacFontSizeFromPixels(int(attributes.SizeGetPixels()));
            break;
        case kLFontSizeMillimeters:
            points = float(LUnitsMillimetersToPoints(attributes.SizeGetMillimeters()));
            break;
        case kLFontSizeCustom:
            points = attributes.SizeGetCustom();
            break;
    }
    // Builds a fresh font from name, size and the bold and italic flags, and adds underline and
    // strikeout. It then installs it through the LGuiFont overload, which passes it to the current
    // font's SetFont.
    LGuiFont made;
    made.CocoaFontCreate(attributes.GetName(), points, attributes.IsBold(), attributes.IsItalic(), 0);
    made.SetUnderline(attributes.IsUnderline());
    made.SetStrikeout(attributes.IsStrikeout());
    SetFont(made);
}

// Only stores the three outline settings; nothing is sent to the graphics context here.
void LPaintContext::SetTextOutline(bool on, const LGuiColorAlpha& colour, float width) {
    textOutline = on;
    textOutlineColor = colour;
    textOutlineWidth = width;
}

// Keeps the field and the graphics context in step. With no context bound only the field changes,
// so GetAlpha still reports the new value.
void LPaintContext::SetAlpha(float value) {
    alpha = value;
    if (cgContext != nullptr) cgContext->SetAlpha(value);
}

// As with alpha, the flag is recorded even when unbound; the alpha and antialiasing scopes read
// these getters to restore the prior value.
void LPaintContext::SetAntialiasing(bool on) {
    if (cgContext != nullptr) cgContext->SetShouldAntialias(on);
    antialiasing = on;
}

// The surface translates the transform by half a pixel and records the flag. Each call translates
// rather than sets, so two calls with true shift by a full pixel, and the flag only reflects the
// last call.
void LPaintContext::SetPixelOffset(bool on) { LPaintSurface::SetPixelOffset(*this, on); }

// Shifts the origin by half a pixel, and OffsetOriginEnd shifts it back. The two calls must be
// paired, and unlike SetPixelOffset they leave the pixelOffset flag alone.
void LPaintContext::OffsetOrigin() {
    if (cgContext != nullptr) cgContext->TranslateCTM(0.5, 0.5);
}

void LPaintContext::OffsetOriginEnd() {
    if (cgContext != nullptr) cgContext->TranslateCTM(-0.5, -0.5);
}

void LPaintContext::FillRect(LGuiColorRef colour, int x, int y, int w, int h) {
    LPaintSurface::FillRect(*this, colour, x, y, w, h);
}

void LPaintContext::FillRect(const LGuiBrush& brush, int x, int y, int w, int h) {
    LPaintSurface::FillRect(*this, brush, x, y, w, h);
}

void LPaintContext::FillRect(const LGuiBrush& brush, float x, float y, float w, float h) {
    LPaintSurface::FillRect(*this, brush, x, y, w, h);
}

void LPaintContext::FillRectangle(float x, float y, float w, float h, const LGuiBrush& brush) {
    LPaintSurface::FillRectangle(*this, x, y, w, h, brush);
}

void LPaintContext::FillRectangle(const LBoundingBox2T<float>& box, const LGuiBrush& brush) {
    LPaintSurface::FillRectangle(*this, box, brush);
}

void LPaintContext::FillEllipse(float cx, float cy, float r, const LGuiBrush& brush) {
    LPaintSurface::FillEllipse(*this, cx, cy, r, brush);
}

void LPaintContext::FillTriangle(const LGuiBrush& brush, int x1, int y1, int x2, int y2, int x3, int y3) {
    LPaintSurface::FillTriangle(*this, brush, x1, y1, x2, y2, x3, y3);
}

void LPaintContext::FillGray() { LPaintSurface::FillGray(*this); }

void LPaintContext::FillDarkGray() { LPaintSurface::FillDarkGray(*this); }

void LPaintContext::Clear(LGuiColorRef colour) { LPaintSurface::Clear(*this, colour); }

void LPaintContext::Clear(const LGuiColorAlpha& colour) { LPaintSurface::Clear(*this, colour); }

void LPaintContext::FillRectGradientVertical(LGuiColorRef top, LGuiColorRef bottom, int x, int y, int w, int h) {
    LPaintSurface::FillRectGradientVertical(*this, top, bottom, x, y, w, h);
}

void LPaintContext::FillRectGradientVertical(LGuiColorRef top, LGuiColorRef bottom,
                                             const LBoundingBox2T<float>& box) {
    // Converts the float box for the integer overload by truncating each edge and the derived
    // width and height separately. A box from 0.6 to 10.4 gives x 0 and width int(9.8) = 9, not
    // the 10 of the truncated right edge.
    LPaintSurface::FillRectGradientVertical(*this, top, bottom, int(box.left), int(box.top),
                                            int(box.right - box.left), int(box.bottom - box.top));
}

void LPaintContext::FillRectGradientHorizontal(LGuiColorRef left, LGuiColorRef right, int x, int y, int w, int h) {
    LPaintSurface::FillRectGradientHorizontal(*this, left, right, x, y, w, h);
}

void LPaintContext::DrawLine(int x1, int y1, int x2, int y2) { LPaintSurface::DrawLine(*this, x1, y1, x2, y2); }

void LPaintContext::DrawLine(float x1, float y1, float x2, float y2, const LGuiBrush& brush, float width,
                             const LLineStyle* style) {
    LPaintSurface::DrawLine(*this, x1, y1, x2, y2, brush, width, style);
}

void LPaintContext::DrawLine(const LPointTemplate<float>& a, const LPointTemplate<float>& b, const LGuiBrush& brush,
                             float width, const LLineStyle* style) {
    LPaintSurface::DrawLine(*this, a, b, brush, width, style);
}

void LPaintContext::DrawLines(const LPoint* points, unsigned long count) {
    LPaintSurface::DrawLines(*this, points, count);
}

void LPaintContext::DrawRectangle(int left, int top, int right, int bottom) {
    LPaintSurface::DrawRectangle(*this, left, top, right, bottom);
}

void LPaintContext::DrawRectangle(const LBoundingBox2T<float>& box, const LGuiBrush& brush, float width,
                                  const LLineStyle* style) {
    LPaintSurface::DrawRectangle(*this, box, brush, width, style);
}

void LPaintContext::DrawFrame(const LGuiBrush& brush, int x, int y, int w, int h) {
    LPaintSurface::DrawFrame(*this, brush, x, y, w, h);
}

void LPaintContext::DrawFrameBlack(int x, int y, int w, int h) { LPaintSurface::DrawFrameBlack(*this, x, y, w, h); }

void LPaintContext::DrawFrameInternal(const LGuiBrush& brush, const LBoundingBox2T<float>& box) {
    // Width and height are reduced by one before truncation, so a box whose GetWidth is 20.5 draws
    // with w int(19.5) = 19.
    DrawFrame(brush, int(box.left), int(box.top), int(box.GetWidth() - 1), int(box.GetHeight() - 1));
}

void LPaintContext::DrawEllipse(float cx, float cy, float r, const LGuiBrush& brush, float width,
                                const LLineStyle* style) {
    LPaintSurface::DrawEllipse(*this, cx, cy, r, brush, width, style);
}

void LPaintContext::DrawPath(const LGuiBrush& brush, const LGraphicsPath& path, float width,
                             const LLineStyle* style) {
    LPaintSurface::DrawPath(*this, brush, path, width, style);
}

void LPaintContext::DrawImage(const LImageBuffer& image, float x, float y, float w, float h, float alphaValue,
                              LImageInterpolationMode mode) {
    LPaintSurface::DrawImage(*this, image, x, y, w, h, alphaValue, mode);
}

void LPaintContext::DrawImage(const LImageBuffer& image, float x, float y, float alphaValue,
                              LImageInterpolationMode mode) {
    LPaintSurface::DrawImage(*this, image, x, y, alphaValue, mode);
}

void LPaintContext::SetPen(const LGuiPen& pen) { LPaintSurface::SetPen(*this, pen); }

void LPaintContext::SetPenColor(LGuiColorRef colour) { LPaintSurface::SetPenColor(*this, colour); }

void LPaintContext::SetBlackPen() { LPaintSurface::SetBlackPen(*this); }

void LPaintContext::DrawText(const char* text, int x, int y) { LPaintSurface::DrawText(*this, text, x, y); }

void LPaintContext::DrawText(const char* text, const LBoundingBox2T<float>& box, const LDrawTextFormat& format,
                             const LGuiBrush& brush) {
    LPaintSurface::DrawText(*this, text, box, format, brush);
}

void LPaintContext::DrawTextCenter(const char* text, int x, int y, int w, int h) {
    LPaintSurface::DrawTextCenter(*this, text, x, y, w, h);
}

void LPaintContext::DrawTextVertHorzCenter(const char* text, int x, int y, int w, int h) {
    LPaintSurface::DrawTextVertHorzCenter(*this, text, x, y, w, h);
}

void LPaintContext::DrawTextGenericTypographic(const char* text, const LBoundingBox2T<float>& box,
                                               const LDrawTextFormat& format, const LGuiBrush& brush) {
    LPaintSurface::DrawTextGenericTypographic(*this, text, box, format, brush);
}

void LPaintContext::DrawTextGenericTypographic(const char* text, const LBoundingBox2T<float>& box,
                                               const LDrawTextFormat& format) {
    // Wraps the current text colour in a temporary solid brush that lives only for this call, so
    // callers without a brush draw in the colour set by SetTextColor.
    const LGuiSolidBrush brush(textColor);
    LPaintSurface::DrawTextGenericTypographic(*this, text, box, format, brush);
}

void LPaintContext::DrawTextGenericTypographic(const unsigned short* text, const LBoundingBox2T<float>& box,
                                               const LDrawTextFormat& format) {
    // The 16-bit text overload does the same with its own temporary brush.
    const LGuiSolidBrush brush(textColor);
    LPaintSurface::DrawTextGenericTypographic(*this, text, box, format, brush);
}

void LPaintContext::MeasureTextGenericTypographic(float& w, float& h, const char* text,
                                                  const LBoundingBox2T<float>& box,
                                                  const LDrawTextFormat& format) const {
    LPaintSurface::MeasureTextGenericTypographic(*this, w, h, text, box, format);
}

int LPaintContext::MeasureTextWidth(const char* text) const { return LPaintSurface::MeasureTextWidth(*this, text); }

int LPaintContext::MeasureTextHeight(const char* text, int width) const {
    return LPaintSurface::MeasureTextHeight(*this, text, width);
}

// Both transform calls compose onto the current graphics transform rather than replacing it, so
// scaling by 2 twice gives an overall scale of 4.
void LPaintContext::TransformScale(float sx, float sy) { LPaintSurface::TransformScale(*this, sx, sy); }

void LPaintContext::TransformTranslate(float dx, float dy) { LPaintSurface::TransformTranslate(*this, dx, dy); }

// Pops every clip level the context has opened, then begins an empty path.
void LPaintContext::ClipReset() { LPaintSurface::ClipReset(*this); }

// If no clip level is open, the first intersection opens one, so ClipReset can later undo it.
void LPaintContext::ClipIntersect(const LGraphicsPath& path) { LPaintSurface::ClipIntersect(*this, path); }

// These raw save and restore calls do not change clipDepth, so a push and pop pair must not
// straddle a clip level.
void LPaintContext::GraphicsStatePush() { LPaintSurface::GraphicsStatePush(*this); }

void LPaintContext::GraphicsStatePop() { LPaintSurface::GraphicsStatePop(*this); }
