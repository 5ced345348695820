#pragma once
// LPaintControlPrePaint: the paint control that every custom-drawn view and
// widget derives from; its Paint hands the context to Prepaint.

#include "mac/gui/paint_control.h"

class LPaintControlPrePaint : public LPaintControl {
public:
    void Paint(LPaintContext& context) override { Prepaint(context); }
    virtual void Prepaint(LPaintContext& context) = 0;
};
