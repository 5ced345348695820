#pragma once
// The light grey of a prompt, counted across the middle of a field.

#include <cstdlib>
#include <functional>

#include "gui_fixture.h"

// The light grey pixels from x `from` to `to` (points, half-point steps),
// within 4 points of the line `middle`; pixelAt gives the field's pixel at a
// point.
inline int PromptInk(const std::function<Rgb(double, double)>& pixelAt, double from, double to, double middle) {
    int ink = 0;
    for (double x = from; x < to; x += 0.5) {
        for (double y = middle - 4; y <= middle + 4; y += 0.5) {
            const Rgb p = pixelAt(x, y);
            if (p.r > 120 && p.r < 215 && std::abs(p.r - p.b) < 12) ++ink;
        }
    }
    return ink;
}
