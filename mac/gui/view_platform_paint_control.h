#pragma once
// The view framework over the paint control every custom-drawn view is made
// with: its host in real windows, and the surface and adapter named as the
// program uses them. A surface moves its control and shows its tips through
// the window's control operations, which zephon_mac_controls defines.

#include "library/view/view_surface.h"
#include "mac/gui/gui_view_platform.h"
#include "mac/gui/paint_control_pre_paint.h"

template <>
struct LViewPlatform<LPaintControlPrePaint> : LGuiViewPlatform {};

using LViewPaintAdapter = LViewPaintAdapterTemplate<LPaintControlPrePaint>;
