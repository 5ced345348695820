#pragma once
// The painting half of the view framework's host seam (LViewPlatform<P> in
// library/view/view_platform.h). The window layer's specialisation derives
// from this and adds its window, handle and timer types:
//
//   template <>
//   struct LViewPlatform<LPaintControlPrePaint> : LPaintViewPlatform {
//       using Window = LWindow;
//       ...
//   };

#include "library/foundation/bounding_box.h"
#include "library/foundation/rectangle.h"
#include "mac/paint/advanced_text_measurer.h"
#include "mac/paint/draw_text_format.h"
#include "mac/paint/font_attributes.h"
#include "mac/paint/gui_brush.h"
#include "mac/paint/gui_color.h"
#include "mac/paint/image_buffer_painter.h"
#include "mac/paint/line_style.h"
#include "mac/paint/paint_context.h"
#include "mac/paint/paint_region.h"
#include "mac/paint/paint_scopes.h"
#include "mac/paint/paint_surface.h"

struct LPaintViewPlatform {
    using PaintContext = LPaintContext;
    using Color = LGuiColor;
    using TextFormat = LDrawTextFormat;
    using Font = LFontAttributes;

    // Controls: left, vertically centred, one line, cut with an ellipsis.
    static TextFormat ControlTextFormat() {
        return TextFormat(kLAlignLeft, kLAlignCenterY, kLTextSingleLine, kLTextTrimEllipsis, true);
    }
    static void TextFormatSetAlignmentX(TextFormat& f, int value) { f.SetAlignmentX(LAlignmentX(value)); }
    static void TextFormatSetAlignmentY(TextFormat& f, int value) { f.SetAlignmentY(LAlignmentY(value)); }
    static void TextFormatSetWrapping(TextFormat& f, int value) { f.SetTextWrapping(LTextWrapping(value)); }
    static void TextFormatSetTrimming(TextFormat& f, int value) { f.SetTextTrimming(LTextTrimming(value)); }

    // What the view controls paint and measure with.
    using SolidBrush = LGuiSolidBrush;
    using ColorAlpha = LGuiColorAlpha;
    using TextMeasurer = LPaintSurfaceAdvancedTextMeasurer;
    using TextMeasurerSettings = LPaintSurfaceAdvancedTextMeasurerSettings;
    static TextFormat MakeTextFormat(int x, int y, int wrapping, int trimming, bool flag) {
        return TextFormat(LAlignmentX(x), LAlignmentY(y), LTextWrapping(wrapping), LTextTrimming(trimming), flag);
    }

    // One character unit, no face name, no style.
    static Font ControlFont() { return Font("", 1.0f, kLFontSizeCharacters, 0, 1.0f); }
    static bool FontIsPixels(const Font& font) { return font.SizeUnitGet() == kLFontSizePixels; }
    static void FontSetPixels(Font& font, int pixels) { font.SizeSet(float(pixels), kLFontSizePixels); }

    // Fills and frames drawn without antialiasing, on whole pixels.
    static void FillRectAliased(PaintContext& context, const Color& colour, int x, int y, int w, int h) {
        const LPaintAAOffScope aliased(context);
        context.FillRect(colour, x, y, w, h);
    }
    static void FillBoxAliased(PaintContext& context, const Color& colour, const LBoundingBox2T<float>& box) {
        const LPaintAAOffScope aliased(context);
        context.FillRectangle(box, LGuiSolidBrush(colour));
    }
    static void FillContextAliased(PaintContext& context, const Color& colour) {
        FillRectAliased(context, colour, context.GetLeft(), context.GetTop(), context.GetWidthPixels(),
                        context.GetHeightPixels());
    }
    static void FillTriangleAliased(PaintContext& context, const Color& colour, int x1, int y1, int x2, int y2, int x3,
                                    int y3) {
        const LPaintAAOffScope aliased(context);
        context.FillTriangle(LGuiSolidBrush(colour), x1, y1, x2, y2, x3, y3);
    }
    // A dotted one-pixel frame.
    static void DrawFocusRect(PaintContext& context, const Color& colour, const LBoundingBox2T<float>& box) {
        const LPaintAAOffScope aliased(context);
        const LLineStyle dotted(kLLineDashDot);
        context.DrawRectangle(box, LGuiSolidBrush(colour), 1.0f, &dotted);
    }

    static void SetTextRenderingHint(PaintContext& context, bool antialias) {
        LPaintSurface::SetTextRenderingHint(context, antialias);
    }
    static void GetPaintRegion(PaintContext& context, LRectangle& region) { context.GetPaintRegion(region); }
    static void SetBounds(PaintContext& context, const LRectangle& bounds) {
        context.SetBounds(bounds.GetCGRect<CGRect>());
    }
    static void TransformTranslate(PaintContext& context, float dx, float dy) {
        LPaintSurface::TransformTranslate(context, dx, dy);
    }
    static void ClipStackPush(PaintContext& context) { LPaintSurface::ClipStackPush(context); }
    static void ClipStackPop(PaintContext& context) { LPaintSurface::ClipStackPop(context); }
    // Inside a pushed clip a box clips as a plain rectangle, with no path
    // to build: a tree of many views clips once for each.
    static void ClipIntersect(PaintContext& context, const LBoundingBox2T<float>& box) {
        CGContext* cg = context.GetCGContext();
        if (cg != nullptr && context.GetClipDepth() > 0) {
            cg->ClipToRect(zephon::paint::MakeRect(box.GetLeft(), box.GetTop(), box.GetWidth(), box.GetHeight()));
            return;
        }
        const LPaintRegion region(box);
        LPaintSurface::ClipIntersect(context, region);
    }

    // Paints into an image buffer (the volume slider's thumb picture).
    using ImageBufferPainter = LImageBufferPainter;
};
