/*
 * Loads toolbar button images, trying an icon resource before a bitmap resource of the same
 * number.
 */
#include "mac/toolbars/records/tool_bar_images.h"

#include "mac/paint/gui_bitmap_enabled_disabled.h"
#include "mac/paint/gui_image.h"

bool LGuiBitmapLoadFromBitmapOrIcon(LGuiJPG& image, int id, LWindow*) {
    image.Release();
    LGuiIcon icon;
    if (icon.LoadFromResource(id)) {
        image.AssignAndRetain(icon.GetCocoaImage());
        return image.IsValid();
    }
    // Image 537 is kept only as an icon.
    if (id == 537) return false;
    return image.LoadFromResource(id);
}

bool LGuiBitmapEnabledDisabledLoadFromBitmapOrIcon(LGuiBitmapEnabledDisabled& image, int id) {
    // A pair that already holds an image is not reloaded, so its disabled and pressed looks are
    // made only once.
    if (image.IsValid()) return true;
    if (!LGuiBitmapLoadFromBitmapOrIcon(image, id, nullptr)) return false;
    image.CreateDisabledAndDown();
    return true;
}
