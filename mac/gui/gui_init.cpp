#include "mac/gui/gui_init.h"

#include "library/imagecodec/image_codecs_install.h"
#include "library/view/color_theme.h"
#include "mac/gui/window_layer.h"
#include "mac/paint/paint_window_layer.h"
#include "mac/shell/dark_theme.h"
#include "mac/shell/shell_init.h"

bool LGuiInit() {
    // Pictures of windows (icons, toolbar images, previews) load through the
    // image codecs, which need no display.
    LImageCodecsInstall();
    if (!LShellInit()) return false;
    LPaintSetWindowLayer(&LGuiWindowLayer());
    LViewColorThemeDarkQueryInstall(LDarkThemeIsEnabledGlobal);
    return true;
}
