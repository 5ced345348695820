#pragma once
// The view framework over the paint control every custom-drawn view is made
// with: its host in real windows, and the surface and adapter named as the
// program uses them.

#include "library/view/view_surface.h"
#include "mac/gui/gui_view_platform.h"
#include "mac/gui/paint_control_pre_paint.h"

template <>
struct LViewPlatform<LPaintControlPrePaint> : LGuiViewPlatform {};

using LViewPaintAdapter = LViewPaintAdapterTemplate<LPaintControlPrePaint>;
