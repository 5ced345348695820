/*
 * Paints the arrow part of a dark pull-down list or combo box: a vertical gradient chosen by the
 * hot and down flags, a grey frame, and then the shared down-arrow image scaled into the arrow
 * rectangle.
 */
#include "mac/controls/lists/dark_arrow_part.h"

#include "mac/controls/dark_theme/dark_theme_draw.h"
#include "mac/controls/dark_theme/dark_theme_images.h"
#include "mac/paint/paint_context.h"
#include "mac/paint/paint_surface.h"

void LDarkThemeDrawArrowPart(CGContext& ctx, const RECT& part, const RECT& arrow, bool hot, bool down) {
    LGuiColor top(92, 92, 92), bottom(64, 64, 64);
    if (hot) top = LGuiColor(100, 100, 100), bottom = LGuiColor(75, 75, 75);
    if (down) top = LGuiColor(64, 64, 64), bottom = LGuiColor(92, 92, 92);
    LDarkThemeDrawGradientRounded(ctx, part, top, bottom, 0.0f);
    LDarkThemeDrawFrameRounded(ctx, part, LGuiColor(32, 32, 32), 0.0f);
    const LGuiJPG& image = LDarkThemeSharedImage(kDarkThemeImagePulldownDown);
    // Without a valid image the part still shows its gradient and frame; only the arrow is left
    // out.
    if (!image.IsValid()) return;
    LPaintContext paint;
    paint.SetCGContext(&ctx);
    paint.SetInitialMatrixFromContext();
    LPaintSurface::DrawImage(paint, image, arrow.left, arrow.top, arrow.right - arrow.left, arrow.bottom - arrow.top);
}
