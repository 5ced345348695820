/*
 * Declares the non-copyable per-pass paint context. The region is kept as a double origin and
 * size, from which integer edges are derived on demand. Font, colours and rendering flags are
 * stored here. LPaintSurface is a friend that edits the transform stack, clip depth and
 * pixel-offset flag directly.
 */
#pragma once
// The state of one paint pass: the graphics context it draws into, the view
// being painted (none off screen), the paint region in pixels, the current
// font and text colour, the rendering flags, the alpha, and the transform and
// clip stacks of the paint surface. Its creator builds it on the stack, binds
// it to a graphics context, sets the region and the initial matrix, and
// hands it to every paint call. The members below forward to the paint
// surface's operations of the same names.

#include <cstdint>

#include "library/foundation/bounding_box.h"
#include "library/foundation/list.h"
#include "library/foundation/matrix.h"
#include "library/foundation/point.h"
#include "library/foundation/rectangle.h"
#include "library/image/buffer/image_buffer.h"
#include "library/image/scale/image_scale.h"
#include "mac/paint/cg_types.h"
#include "mac/paint/draw_text_format.h"
#include "mac/paint/font_attributes.h"
#include "mac/paint/gui_brush.h"
#include "mac/paint/gui_color.h"
#include "mac/paint/gui_font.h"
#include "mac/paint/line_style.h"

class LGraphicsPath;
class LPaintSurface;

// Neither the graphics context nor the view is owned. Both are raw pointers set by the creator,
// which must keep them alive for the pass, and the default destructor does not release them.
class LPaintContext {
public:
    LPaintContext();
    virtual ~LPaintContext();
    LPaintContext(const LPaintContext&) = delete;
    LPaintContext& operator=(const LPaintContext&) = delete;

    // Set-up by the creator of the pass.
    void SetCGContext(CGContext* context) { cgContext = context; }
    CGContext* GetCGContext() const { return cgContext; }
    void SetView(LNativeView* paintedView) { view = paintedView; }
    LNativeView* GetView() const { return view; }
    void SetBounds(const CGRect& rect);
    void SetBounds(const Rect& rect);
    // Must follow SetCGContext; the surface measures user transforms relative to this matrix.
    void SetInitialMatrixFromContext();
    const CGAffineTransform& GetInitialMatrix() const { return initialMatrix; }

    // Queries; integers are truncated toward zero.
    bool IsValid() const { return cgContext != nullptr; }
    int GetPaintRegionLeft() const { return int(regionLeft); }
    int GetPaintRegionTop() const { return int(regionTop); }
    // Right and bottom add the size before truncating. Left 0.5 with width 10.7 gives right
    // int(11.2) = 11, while the width getter alone gives 10.
    int GetPaintRegionRight() const { return int(regionLeft + regionWidth); }
    int GetPaintRegionBottom() const { return int(regionTop + regionHeight); }
    int GetPaintRegionWidthPixels() const { return int(regionWidth); }
    int GetPaintRegionHeightPixels() const { return int(regionHeight); }
    // Short aliases returning exactly the same values as the paint-region getters.
    int GetLeft() const { return GetPaintRegionLeft(); }
    int GetTop() const { return GetPaintRegionTop(); }
    int GetRight() const { return GetPaintRegionRight(); }
    int GetBottom() const { return GetPaintRegionBottom(); }
    int GetWidthPixels() const { return GetPaintRegionWidthPixels(); }
    int GetHeightPixels() const { return GetPaintRegionHeightPixels(); }
    void GetPaintRegion(LRectangle& region) const;
    // With a view: its size in pixels; without one: the paint region's size.
    virtual void GetClientAreaDimensions(int& width, int& height) const;
    // The hint is stored on the font member rather than in a separate flag.
    bool GetTextRenderingHint() const { return font.IsRenderingHint(); }

    // State.
    void SetFont(const LGuiFont& newFont) { font.SetFont(newFont); }
    void SetFont(const LFontAttributes& attributes);
    const LGuiFont& GetFont() const { return font; }
    // A colour given without alpha is taken as fully opaque, 255.
    void SetTextColor(LGuiColorRef colour) { textColor = LGuiColorAlpha(colour, 255); }
    void SetTextColor(LGuiColorAlpha colour) { textColor = colour; }
    const LGuiColorAlpha& GetTextColor() const { return textColor; }
    bool IsTextOutline() const { return textOutline; }
    const LGuiColorAlpha& GetTextOutlineColor() const { return textOutlineColor; }
    float GetTextOutlineWidth() const { return textOutlineWidth; }
    void SetTextOutline(bool on, const LGuiColorAlpha& colour, float width);
    void SetAlpha(float value);
    float GetAlpha() const { return alpha; }
    void SetAntialiasing(bool on);
    bool IsAntialiasing() const { return antialiasing; }
    // This flag has no public setter.
    bool IsTextPathAntialiasing() const { return textPathAntialiasing; }
    void SetTextRenderingHint(bool on) { font.SetRenderingHint(on); }
    void SetPixelOffset(bool on);
    bool IsPixelOffset() const { return pixelOffset; }
    void OffsetOrigin();
    void OffsetOriginEnd();
    // The number of save-state levels the clip stack has pushed and not yet popped.
    uint64_t GetClipDepth() const { return clipDepth; }
    uint64_t GetTransformStackSize() const { return transformStack.GetSize(); }
    // Both have empty bodies, so calling them has no effect.
    void BeginDraw() {}
    void EndDraw() {}

    // Forwarders to the paint surface.
    void FillRect(LGuiColorRef colour, int x, int y, int w, int h);
    void FillRect(const LGuiBrush& brush, int x, int y, int w, int h);
    void FillRect(const LGuiBrush& brush, float x, float y, float w, float h);
    void FillRectangle(float x, float y, float w, float h, const LGuiBrush& brush);
    void FillRectangle(const LBoundingBox2T<float>& box, const LGuiBrush& brush);
    void FillEllipse(float cx, float cy, float r, const LGuiBrush& brush);
    void FillTriangle(const LGuiBrush& brush, int x1, int y1, int x2, int y2, int x3, int y3);
    void FillGray();
    void FillDarkGray();
    void Clear(LGuiColorRef colour);
    void Clear(const LGuiColorAlpha& colour);
    void FillRectGradientVertical(LGuiColorRef top, LGuiColorRef bottom, int x, int y, int w, int h);
    void FillRectGradientVertical(LGuiColorRef top, LGuiColorRef bottom, const LBoundingBox2T<float>& box);
    void FillRectGradientHorizontal(LGuiColorRef left, LGuiColorRef right, int x, int y, int w, int h);
    void DrawLine(int x1, int y1, int x2, int y2);
    void DrawLine(float x1, float y1, float x2, float y2, const LGuiBrush& brush, float width,
                  const LLineStyle* style);
    void DrawLine(const LPointTemplate<float>& a, const LPointTemplate<float>& b, const LGuiBrush& brush, float width,
                  const LLineStyle* style);
    void DrawLines(const LPoint* points, unsigned long count);
    void DrawRectangle(int left, int top, int right, int bottom);
    void DrawRectangle(const LBoundingBox2T<float>& box, const LGuiBrush& brush, float width,
                       const LLineStyle* style);
    void DrawFrame(const LGuiBrush& brush, int x, int y, int w, int h);
    void DrawFrameBlack(int x, int y, int w, int h);
    // The frame one pixel inside the box's right and bottom edges.
    void DrawFrameInternal(const LGuiBrush& brush, const LBoundingBox2T<float>& box);
    void DrawEllipse(float cx, float cy, float r, const LGuiBrush& brush, float width, const LLineStyle* style);
    void DrawPath(const LGuiBrush& brush, const LGraphicsPath& path, float width, const LLineStyle* style);
    void DrawImage(const LImageBuffer& image, float x, float y, float w, float h, float alphaValue,
                   LImageInterpolationMode mode);
    void DrawImage(const LImageBuffer& image, float x, float y, float alphaValue, LImageInterpolationMode mode);
    void SetPen(const LGuiPen& pen);
    void SetPenColor(LGuiColorRef colour);
    void SetBlackPen();
    void DrawText(const char* text, int x, int y);
    void DrawText(const char* text, const LBoundingBox2T<float>& box, const LDrawTextFormat& format,
                  const LGuiBrush& brush);
    void DrawTextCenter(const char* text, int x, int y, int w, int h);
    void DrawTextVertHorzCenter(const char* text, int x, int y, int w, int h);
    void DrawTextGenericTypographic(const char* text, const LBoundingBox2T<float>& box,
                                    const LDrawTextFormat& format, const LGuiBrush& brush);
    // With a solid brush of the context's text colour.
    void DrawTextGenericTypographic(const char* text, const LBoundingBox2T<float>& box,
                                    const LDrawTextFormat& format);
    void DrawTextGenericTypographic(const unsigned short* text, const LBoundingBox2T<float>& box,
                                    const LDrawTextFormat& format);
    void MeasureTextGenericTypographic(float& w, float& h, const char* text, const LBoundingBox2T<float>& box,
                                       const LDrawTextFormat& format) const;
    int MeasureTextWidth(const char* text) const;
    int MeasureTextHeight(const char* text, int width) const;
    void TransformScale(float sx, float sy);
    void TransformTranslate(float dx, float dy);
    void ClipReset();
    void ClipIntersect(const LGraphicsPath& path);
    void GraphicsStatePush();
    void GraphicsStatePop();

private:
    // The surface edits transformStack, clipDepth and pixelOffset directly, bypassing any setter.
    friend class LPaintSurface;

    // Null until SetCGContext; IsValid reports whether it is set.
    CGContext* cgContext = nullptr;
    LNativeView* view = nullptr;
    // Region stored as origin plus size in doubles; integer views are computed on demand.
    double regionLeft = 0;
    double regionTop = 0;
    double regionWidth = 0;
    double regionHeight = 0;
    LGuiFont font;
    LGuiColorAlpha textColor;
    bool textOutline = false;
    LGuiColorAlpha textOutlineColor;
    // Defaults used until SetTextOutline replaces all three outline fields together.
    float textOutlineWidth = 1.5f;
    bool antialiasing = true;
    bool textPathAntialiasing = true;
    float alpha = 1.0f;
    // Records only the last SetPixelOffset argument; the transform shift itself is applied
    // separately.
    bool pixelOffset = false;
    // Entries are allocated by TransformStackPush and deleted by TransformStackPop after it
    // detaches them.
    LList<LListableMatrix<float>> transformStack;
    // Counts clip levels opened with a state save; ClipStackPop does nothing at zero.
    uint64_t clipDepth = 0;
    // Default-constructed until SetInitialMatrixFromContext runs with a bound context.
    CGAffineTransform initialMatrix;
};
