#pragma once
// Loading the images of toolbar buttons: an icon resource of the number, or
// failing that a bitmap resource, with the disabled and pressed looks made
// once.

class LGuiJPG;
class LGuiBitmapEnabledDisabled;
class LWindow;

// Releases the image and loads the icon of the number, else the bitmap of
// the number (537 is looked up only as an icon); whether one was loaded.
bool LGuiBitmapLoadFromBitmapOrIcon(LGuiJPG& image, int id, LWindow* window);
// True at once for a pair that already holds an image; otherwise loads as
// above and makes the other looks; false when nothing was loaded.
bool LGuiBitmapEnabledDisabledLoadFromBitmapOrIcon(LGuiBitmapEnabledDisabled& image, int id);
