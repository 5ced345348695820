#pragma once
// The dialogs made of views as the program names them, with the native
// dialogs their floating windows are made of, and the floating surfaces of
// the drop-down list and the popup menu over the program's paint control.

#include "library/view/view_dialog.h"
#include "library/view/view_floating_surface_modeless.h"
#include "library/view/view_resizable_dialog.h"
#include "library/viewcontrols/view_popup_menu_open.h"
#include "mac/dialogs/mac_key_dialog.h"
#include "mac/dialogs/modeless_dialog.h"
#include "mac/dialogs/resizable_dialog.h"
#include "mac/gui/view_platform_paint_control.h"

using LViewDialog = LViewDialogTemplate<LPaintControlPrePaint>;
using LViewResizableDialog = LViewResizableDialogTemplate<LPaintControlPrePaint>;
using LViewFloatingSurfaceModeless = LViewFloatingSurfaceModelessTemplate<LPaintControlPrePaint>;
using LViewPopupMenuModal = LViewPopupMenuModalTemplate<LPaintControlPrePaint>;
