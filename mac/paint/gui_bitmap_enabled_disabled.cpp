/*
 * Builds a toolbar bitmap's disabled and pressed looks from its loaded image and draws any of the
 * three scaled into a rectangle at full opacity. CreateDisabledAndDown has to run after the image
 * is loaded, because the looks are derived from it.
 */
#include "mac/paint/gui_bitmap_enabled_disabled.h"

#include "mac/paint/bitmap_variation_helper.h"

// Releasing the old looks first lets a repeated call replace them; normal retains the current
// Cocoa image, and the helper derives the other two from it.
void LGuiBitmapEnabledDisabled::CreateDisabledAndDown() {
    normal.Release();
    disabled.Release();
    pressed.Release();
    normal.AssignAndRetain(GetCocoaImage());
    LBitmapVariationHelper helper(normal);
    helper.CreateVariationDisabled(disabled);
    helper.CreateVariationDown(pressed);
}

void LGuiBitmapEnabledDisabled::DrawTransparentDisabled(CGContext* context, int x, int y, int width, int height) const {
    disabled.DrawTransparent(context, x, y, width, height, 1.0f);
}

void LGuiBitmapEnabledDisabled::DrawTransparentAlphaBlt(CGContext* context, int x, int y, int width, int height) const {
    normal.DrawTransparent(context, x, y, width, height, 1.0f);
}

void LGuiBitmapEnabledDisabled::DrawTransparentDown(CGContext* context, int x, int y, int width, int height) const {
    pressed.DrawTransparent(context, x, y, width, height, 1.0f);
}
