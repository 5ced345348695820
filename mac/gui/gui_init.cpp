#include "mac/gui/gui_init.h"

#include "mac/gui/window_layer.h"
#include "mac/paint/paint_window_layer.h"
#include "mac/shell/shell_init.h"

bool LGuiInit() {
    if (!LShellInit()) return false;
    LPaintSetWindowLayer(&LGuiWindowLayer());
    // The image codecs install themselves here (LImageCodecsInstall) once
    // their library is built: pictures of windows load through them.
    return true;
}
