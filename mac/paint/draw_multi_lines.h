#pragma once
// Collects up to N line segments and strokes them as one path, without
// antialiasing: a wave or a grid of many short lines costs one stroke. A
// full batch is stroked at once; the caller strokes the rest with
// DrawAndClear after its last Add (nothing is flushed at the end of scope).

#include "library/foundation/point.h"
#include "mac/paint/gui_brush.h"
#include "mac/paint/gui_color.h"
#include "mac/paint/paint_context.h"
#include "mac/paint/paint_scopes.h"
#include "mac/paint/paint_surface.h"

template <unsigned N>
class LDrawMultiLinesTemplate {
public:
    LDrawMultiLinesTemplate(LPaintSurface& surface, LPaintContext& context, LGuiColorRef colour)
        : pen(colour), surface(surface), context(context) {}
    LDrawMultiLinesTemplate(const LDrawMultiLinesTemplate&) = delete;
    LDrawMultiLinesTemplate& operator=(const LDrawMultiLinesTemplate&) = delete;

    void Add(int x1, int y1, int x2, int y2) { Add(LPoint{x1, y1}, LPoint{x2, y2}); }
    void Add(const LPoint& start, const LPoint& end) {
        segments[count].start = start;
        segments[count].end = end;
        if (++count == N) DrawAndClear();
    }

    void DrawAndClear() {
        if (count == 0) return;
        LPaintSurface::SetPen(context, pen);
        const LPaintSurfaceAntialiasingScope aliased(context, false);
        if (CGContext* cg = context.GetCGContext()) {
            const double o = context.IsPixelOffset() ? 0.0 : 0.5;
            cg->BeginPath();
            for (unsigned i = 0; i < count; ++i) {
                cg->MoveToPoint(segments[i].start.x + o, segments[i].start.y + o);
                cg->AddLineToPoint(segments[i].end.x + o, segments[i].end.y + o);
            }
            cg->StrokePath();
        }
        count = 0;
    }

    unsigned GetPendingCount() const { return count; }

private:
    struct Segment {
        LPoint start;
        LPoint end;
    };

    LGuiSolidPen pen;
    unsigned count = 0;
    LPaintSurface& surface;
    LPaintContext& context;
    Segment segments[N];
};
