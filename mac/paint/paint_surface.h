#pragma once
// The drawing layer of the library. Its object face is a small base class
// holding the drawing area's size in pixels and the scroll offsets, with the
// virtual scale operations; paint controls and image-buffer painters derive
// from it. Its static face holds every transform, clip, state and drawing
// operation, each taking the paint pass's LPaintContext first.
//
// Coordinates are device pixels, origin at the top-left of the drawing area,
// y downward. Integer coordinates name pixel edges: the line operations that
// take points (DrawLine, MoveToPoint, DrawLines, FillTriangle) add 0.5 to
// every coordinate unless the context is in pixel-offset mode, where the
// transform carries the 0.5 instead. The integer rectangle outline and the
// rounded rectangle always inset their edges by 0.5; fills, float
// rectangles, ellipses and paths are never offset.
//
// The user transform that these operations report and restore is the
// context's transform relative to the initial matrix of the pass. The clip
// stack saves the graphics state lazily: the first clip of a pass saves it,
// later clips intersect further, and a pop undoes all of them but keeps the
// transform in force.

#include <cstdint>

#include "library/foundation/bounding_box.h"
#include "library/foundation/matrix.h"
#include "library/foundation/point.h"
#include "library/foundation/rectangle.h"
#include "library/image/buffer/image_buffer.h"
#include "library/image/scale/image_scale.h"
#include "mac/paint/cg_types.h"
#include "mac/paint/draw_text_format.h"
#include "mac/paint/gui_brush.h"
#include "mac/paint/gui_color.h"
#include "mac/paint/gui_font.h"
#include "mac/paint/gui_image.h"
#include "mac/paint/line_style.h"

class LGraphicsPath;
class LPaintContext;
class LPaintRegion;

class LPaintSurface {
public:
    // 0 and 2 reset origin and flip, 1 and 3 keep them; 2 and 3 scale
    // uniformly. Any other value behaves as 1.
    enum ScaleMode : int32_t {
        kScaleResetPerAxis = 0,
        kScaleKeepPerAxis = 1,
        kScaleResetUniform = 2,
        kScaleKeepUniform = 3,
    };

    LPaintSurface() = default;
    virtual ~LPaintSurface() = default;

    virtual int GetScrollOffsetX() const { return scrollOffsetX; }
    virtual int GetScrollOffsetY() const { return scrollOffsetY; }
    // sx and sy are logical units per current unit; old values receive where
    // the point (1, 1) lay. Nothing changes for a zero scale.
    virtual void SetScale(LPaintContext& ctx, float sx, float sy, float& oldX, float& oldY, ScaleMode mode);
    virtual void SetScaleFromLogicalExtents(LPaintContext& ctx, int w, int h, float& oldX, float& oldY,
                                            ScaleMode mode);
    // 1 / (a + c) and 1 / (b + d) of the transform: negative on a flipped axis.
    virtual void GetScale(LPaintContext& ctx, float& sx, float& sy) const;

    int GetWidthPixels() const { return widthPixels; }
    int GetHeightPixels() const { return heightPixels; }
    void SetSizePixels(int width, int height) {
        widthPixels = width;
        heightPixels = height;
    }
    void SetWidthPixels(int width) { widthPixels = width; }
    void SetHeightPixels(int height) { heightPixels = height; }
    void SetScrollOffsetX(int offset) { scrollOffsetX = offset; }
    void SetScrollOffsetY(int offset) { scrollOffsetY = offset; }

    // Transforms. Matrices carry the transform (a, b, c, d, tx, ty) in the
    // entries (0,0), (0,1), (1,0), (1,1), (3,0), (3,1).
    static void NativeTransform(LPaintContext& ctx, const LMatrix<float>& m);
    static void NativeTransformGet(LPaintContext& ctx, LMatrix<float>& m);
    static void NativeTransformReset(LPaintContext& ctx, const LMatrix<float>& m);
    static void Transform(LPaintContext& ctx, const LMatrix<float>& m) { NativeTransform(ctx, m); }
    static void TransformGet(LPaintContext& ctx, LMatrix<float>& m) { NativeTransformGet(ctx, m); }
    static void TransformTranslate(LPaintContext& ctx, float dx, float dy);
    static void TransformScale(LPaintContext& ctx, float sx, float sy);
    // A transform that cannot be inverted is not pushed.
    static void TransformStackPush(LPaintContext& ctx);
    static void TransformStackPop(LPaintContext& ctx);

    // Clipping.
    static void ClipStackPush(LPaintContext& ctx);
    static void ClipStackPop(LPaintContext& ctx);
    static void ClipReset(LPaintContext& ctx);
    static void ClipIntersect(LPaintContext& ctx, const LPaintRegion& region);
    static void ClipIntersect(LPaintContext& ctx, const LGraphicsPath& path);
    static void ClipExclude(LPaintContext& ctx, const LGraphicsPath& path);
    static void GraphicsStatePush(LPaintContext& ctx);
    static void GraphicsStatePop(LPaintContext& ctx);

    // Other state.
    static void SetAntialiasing(LPaintContext& ctx, bool on);
    static void SetTextRenderingHint(LPaintContext& ctx, bool on);
    static void SetPixelOffset(LPaintContext& ctx, bool on);

    // Strokes and fills from brushes and line styles.
    static void ApplyLineStyle(const LPaintContext& ctx, float width, const LLineStyle* style);
    static void ApplyStroke(const LPaintContext& ctx, const LGuiBrush& brush);
    static void ApplyFill(const LPaintContext& ctx, const LGuiBrush& brush);
    // Gradients of brushes, drawn over the current clip. The radial one is
    // squeezed vertically by ry / rx into an ellipse; a zero radius draws
    // nothing.
    static void ApplyLinearGradient(LPaintContext& ctx, const LGuiBrushGradientLinear& brush);
    static void ApplyRadialGradient(LPaintContext& ctx, const LGuiBrushGradientRadial& brush);
    static void ApplyTexturePattern(LPaintContext& ctx, const LGuiTextureBrush& brush);
    // The colour functions of the gradients: out receives red, green, blue
    // and alpha for the input t. `colors` holds two colours (eight floats);
    // `stops` holds count groups of red, green, blue, alpha and position.
    static void GradientCallback(const float* colors, float t, float out[4]);
    static void GradientStopCallback(const float* stops, unsigned long count, float t, float out[4]);

    // Fills.
    static void FillRect(LPaintContext& ctx, LGuiColorRef colour, int x, int y, int w, int h);
    static void FillRect(LPaintContext& ctx, const LGuiBrush& brush);
    static void FillRect(LPaintContext& ctx, const LGuiBrush& brush, int x, int y, int w, int h);
    static void FillRect(LPaintContext& ctx, const LGuiBrush& brush, float x, float y, float w, float h);
    static void FillRectangle(LPaintContext& ctx, float x, float y, float w, float h, const LGuiBrush& brush);
    static void FillRectangle(LPaintContext& ctx, const LBoundingBox2T<float>& box, const LGuiBrush& brush);
    static void FillEllipse(LPaintContext& ctx, const LGuiBrush& brush, int left, int top, int right, int bottom);
    static void FillEllipse(LPaintContext& ctx, float x, float y, float w, float h, const LGuiBrush& brush);
    static void FillEllipse(LPaintContext& ctx, float cx, float cy, float r, const LGuiBrush& brush);
    static void FillTriangle(LPaintContext& ctx, const LGuiBrush& brush, int x1, int y1, int x2, int y2, int x3,
                             int y3);
    // With a view this changes no pixel; off screen it makes the region transparent.
    static void Clear(LPaintContext& ctx);
    static void Clear(LPaintContext& ctx, LGuiColorRef colour);
    static void Clear(LPaintContext& ctx, const LGuiColorAlpha& colour);
    static void FillWhite(LPaintContext& ctx);
    static void FillWhite(LPaintContext& ctx, int x, int y, int w, int h);
    static void FillGray(LPaintContext& ctx);
    static void FillDarkGray(LPaintContext& ctx);
    static void FillRectGradientVertical(LPaintContext& ctx, LGuiColorRef top, LGuiColorRef bottom, int x, int y,
                                         int w, int h);
    static void FillRectGradientVertical(LPaintContext& ctx, LGuiColorRef top, LGuiColorRef bottom);
    static void FillRectGradientVertical(LPaintContext& ctx, LGuiColorRef top, LGuiColorRef bottom, const RECT& rect);
    static void FillRectGradientHorizontal(LPaintContext& ctx, LGuiColorRef left, LGuiColorRef right, int x, int y,
                                           int w, int h);
    static void FillRectGradientHorizontal(LPaintContext& ctx, LGuiColorRef left, LGuiColorRef right,
                                           const RECT& rect);
    // The two-colour gradient behind the forms above, colours with alpha.
    static void FillRectGradient(LPaintContext& ctx, const LGuiColorAlpha& first, const LGuiColorAlpha& second,
                                 bool vertical, int x, int y, int w, int h);

    // Strokes.
    static void SetPen(LPaintContext& ctx, const LGuiPen& pen);
    static void UnsetPen(LPaintContext& ctx, const LGuiPen& pen);
    static void SetPenColor(LPaintContext& ctx, LGuiColorRef colour);
    static void SetBlackPen(LPaintContext& ctx);
    static void SetWhitePen(LPaintContext& ctx);
    static void DrawLine(LPaintContext& ctx, int x1, int y1, int x2, int y2);
    static void DrawLine(LPaintContext& ctx, float x1, float y1, float x2, float y2, const LGuiBrush& brush,
                         float width, const LLineStyle* style);
    static void DrawLine(LPaintContext& ctx, const LPointTemplate<float>& a, const LPointTemplate<float>& b,
                         const LGuiBrush& brush, float width, const LLineStyle* style);
    static bool MoveToPoint(LPaintContext& ctx, int x, int y);
    static void DrawLines(LPaintContext& ctx, const LPoint* points, unsigned long count);
    static void EndLines(LPaintContext& ctx);
    static void DrawRectangle(LPaintContext& ctx, int left, int top, int right, int bottom);
    static void DrawFrame(LPaintContext& ctx, const LGuiBrush& brush, int x, int y, int w, int h);
    static void DrawFrameBlack(LPaintContext& ctx, int x, int y, int w, int h);
    static void DrawFrameAA(LPaintContext& ctx, LGuiColorRef colour, float x, float y, float w, float h,
                            float width);
    static void DrawRectangle(LPaintContext& ctx, const LBoundingBox2T<float>& box, const LGuiBrush& brush,
                              float width, const LLineStyle* style);
    static void DrawRoundedRectangle(LPaintContext& ctx, int left, int top, int right, int bottom, int radius);
    static void DrawEllipse(LPaintContext& ctx, float x, float y, float w, float h, const LGuiBrush& brush,
                            float width, const LLineStyle* style);
    static void DrawEllipse(LPaintContext& ctx, float cx, float cy, float r, const LGuiBrush& brush, float width,
                            const LLineStyle* style);
    static void DrawPath(LPaintContext& ctx, const LGuiBrush& brush, const LGraphicsPath& path, float width,
                         const LLineStyle* style);
    // The text segments of a path, stroked or filled with the path's rule.
    static void DrawTextPaths(LPaintContext& ctx, const LGraphicsPath& path, bool stroke);

    // Images.
    static void DrawImage(LPaintContext& ctx, const LImageBuffer& image, float x, float y, float w, float h,
                          float alpha, LImageInterpolationMode mode);
    static void DrawImage(LPaintContext& ctx, const LImageBuffer& image, float x, float y, float alpha,
                          LImageInterpolationMode mode);
    static void DrawImage(LPaintContext& ctx, const LGuiImage& image, int x, int y, int w, int h);
    static void DrawImage(LPaintContext& ctx, const LGuiImage& image, float x, float y, float w, float h,
                          float alpha, LImageInterpolationMode mode);
    static void DrawImage(LPaintContext& ctx, const LGuiIcon& icon, int x, int y, int w, int h);

    // Text. Integer boxes draw in opaque background mode, the others in
    // transparent mode.
    static void DrawText(LPaintContext& ctx, const char* text, int x, int y);
    static void DrawText(LPaintContext& ctx, const char* text, int x, int y, int w, int h, LAlignmentX alignX,
                         LAlignmentY alignY, LTextWrapping wrapping, LTextTrimming trimming);
    static void DrawTextWrap(LPaintContext& ctx, const char* text, int x, int y, int w, int h);
    static void DrawTextCut(LPaintContext& ctx, const char* text, int x, int y, int w, int h);
    static void DrawTextCenter(LPaintContext& ctx, const char* text, int x, int y, int w, int h);
    static void DrawTextVertHorzCenter(LPaintContext& ctx, const char* text, int x, int y, int w, int h);
    static void DrawText(LPaintContext& ctx, const char* text, const LPointTemplate<float>& p,
                         const LGuiColorAlpha* colour);
    static void DrawTextAA(LPaintContext& ctx, LGuiColorRef colour, const char* text, float x, float y);
    static void DrawText(LPaintContext& ctx, const char* text, const LBoundingBox2T<float>& box,
                         const LDrawTextFormat& format, const LGuiBrush& brush);
    static void DrawText(LPaintContext& ctx, const unsigned short* text, const LBoundingBox2T<float>& box,
                         const LDrawTextFormat& format, const LGuiBrush& brush);
    static void DrawTextGenericTypographic(LPaintContext& ctx, const char* text, const LBoundingBox2T<float>& box,
                                           const LDrawTextFormat& format, const LGuiBrush& brush);
    static void DrawTextGenericTypographic(LPaintContext& ctx, const unsigned short* text,
                                           const LBoundingBox2T<float>& box, const LDrawTextFormat& format,
                                           const LGuiBrush& brush);
    static void MeasureText(const LPaintContext& ctx, float& w, float& h, const char* text,
                            const LBoundingBox2T<float>& box, const LDrawTextFormat& format);
    static void MeasureText(const LPaintContext& ctx, float& w, float& h, const unsigned short* text,
                            const LBoundingBox2T<float>& box, const LDrawTextFormat& format);
    static int MeasureTextWidth(const LPaintContext& ctx, const char* text);
    static int MeasureTextHeight(const LPaintContext& ctx, const char* text, int width);
    static int MeasureTextWidthBounded(const LPaintContext& ctx, const char* text, int maxWidth);
    static void MeasureTextGenericTypographic(const LPaintContext& ctx, float& w, float& h, const char* text,
                                              const LBoundingBox2T<float>& box, const LDrawTextFormat& format);
    static void SetFont(LPaintContext& ctx, const LGuiFont& font);
    static void SetTextColor(LPaintContext& ctx, LGuiColorRef colour);
    static void SetTextColor(LPaintContext& ctx, LGuiColorAlpha colour);

protected:
    int widthPixels = 0;
    int heightPixels = 0;
    int scrollOffsetX = 0;
    int scrollOffsetY = 0;

private:
    static void FillRectByKind(LPaintContext& ctx, const LGuiBrush& brush, float x, float y, float w, float h);
    static void FillEllipseByKind(LPaintContext& ctx, const LGuiBrush& brush, float x, float y, float w, float h);
    static void DrawPathByKind(LPaintContext& ctx, const LGuiBrush& brush, const LGraphicsPath& path);
    static void ClipIntersectStep(LPaintContext& ctx, const CGPath& path);
    static void ClipExcludeStep(LPaintContext& ctx, const CGPath& path);
    static bool MakeBrushGradient(const LGuiBrush& brush, zephon::paint::Gradient& gradient);
    static void DrawTextStep(LPaintContext& ctx, const char* text, float x, float y, float w, float h,
                             const LDrawTextFormat& format, bool transparent);
    static void SetUserTransform(LPaintContext& ctx, const CGAffineTransform& transform);
    static CGAffineTransform GetUserTransform(const LPaintContext& ctx);
};
