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
#include "mac/paint/gui_color.h"
#include "mac/paint/paint_context.h"
#include "mac/paint/paint_region.h"
#include "mac/paint/paint_surface.h"

struct LPaintViewPlatform {
    using PaintContext = LPaintContext;
    using Color = LGuiColor;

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
    static void ClipIntersect(PaintContext& context, const LBoundingBox2T<float>& box) {
        const LPaintRegion region(box);
        LPaintSurface::ClipIntersect(context, region);
    }
};
