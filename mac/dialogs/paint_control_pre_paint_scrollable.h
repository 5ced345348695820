#pragma once
// LPaintControlPrePaintScrollable: the scrollable form of the pre-paint
// control; its Prepaint moves the context by the scroll position and hands
// the visible size to PaintScrolled.

#include "mac/dialogs/paint_control_scrollable_template.h"
#include "mac/gui/paint_control_pre_paint.h"

class LPaintControlPrePaintScrollable : public LPaintControlScrollableTemplate<LPaintControlPrePaint> {
public:
    void Prepaint(LPaintContext& context) override;
};
