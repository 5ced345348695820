#include "mac/dialogs/paint_control_pre_paint_scrollable.h"

#include "mac/paint/paint_scopes.h"

void LPaintControlPrePaintScrollable::Prepaint(LPaintContext& context) {
    // The visible area: the surface is the whole host, bars included.
    int width = GetWidthPixels();
    int height = GetHeightPixels();
    LPaintSurfaceCTMRestoreScope scope(context);
    context.TransformTranslate(float(GetScrolledPositionHorizontalPixels()), float(GetScrolledPositionVerticalPixels()));
    PaintScrolled(context, height, width, false);
}
