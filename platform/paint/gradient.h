#pragma once
// A gradient as the graphics context paints it: an axis from a start point to
// an end point, or two circles about their centres, coloured by a function
// of the position t that runs linearly between its stops. Between two stops
// the colour runs linearly; before the first and after the last stop it
// stays at the stop's colour. `extend` paints beyond the ends with the end
// colours; without it nothing is painted there. The geometry is in pattern
// space, which `transform` maps into the user space of the drawing.

#include <vector>

#include "platform/paint/geometry.h"

namespace zephon::paint {

struct GradientStop {
    double position = 0;
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
};

struct Gradient {
    enum class Kind { Axial, Radial };

    Kind kind = Kind::Axial;
    // Axial: start and end of the axis. Radial: the centres of the circles at
    // t = 0 and t = 1.
    Point start;
    Point end;
    // Radial only: the radii of those circles.
    double startRadius = 0;
    double endRadius = 0;
    std::vector<GradientStop> stops;
    bool extend = false;
    AffineTransform transform;
};

}  // namespace zephon::paint
