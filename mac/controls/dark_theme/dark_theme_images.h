#pragma once
// The images the dark painters share, one per resource number, loaded from
// the application's resources the first time a painter asks and kept until
// the process ends, at the same address. An image that cannot be loaded is
// empty (painters test it before drawing) and is tried again when the
// resources folder has changed since.

#include "mac/paint/gui_image.h"

enum LDarkThemeImageResource : int {
    kDarkThemeImageStepperDown = 333,
    kDarkThemeImageStepperUp = 334,
    kDarkThemeImageCheck = 336,
    kDarkThemeImageIndeterminate = 337,
    kDarkThemeImageRadio = 338,
    kDarkThemeImageSlider = 339,
    kDarkThemeImagePulldownDown = 340,
    kDarkThemeImagePulldownUp = 341,
    kDarkThemeImageHelp = 342,
};

// Main thread only, like the painters.
const LGuiJPG& LDarkThemeSharedImage(LDarkThemeImageResource resource);
