/*
 * Draws the corner only when it is shown and has positive width and height. It fills solid grey in
 * the dark theme and the theme background otherwise.
 */
#include "mac/shell/scroller_corner_view.h"

void LScrollerCornerView::drawRect(zephon::ui::DrawContext& context) const {
    if (hidden_ || frame_.size.width <= 0 || frame_.size.height <= 0) return;
    const zephon::ui::Rect rect{frame_.origin.x, frame_.origin.y, frame_.size.width, frame_.size.height};
    if (dark_) {
        context.FillRect(rect, 48 / 255.0, 48 / 255.0, 48 / 255.0, 1);
    } else {
        context.FillThemeBackground(rect);
    }
}
