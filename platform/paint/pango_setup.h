#pragma once
// The Pango context every font and layout of a thread is made with: the
// thread's Cairo font map, 72 dots per inch (one point is one user unit, as
// on the platform), metrics neither hinted nor rounded to whole pixels, so a
// text measures the same at every scale. Hinting and antialiasing of the
// glyphs themselves come from fontconfig.

#include <pango/pango.h>

#include <cstdint>
#include <string>

namespace zephon::paint {

PangoContext* ThreadPangoContext();
PangoFontMap* ThreadFontMap();

// Pango units to user units and back.
inline double FromPango(int units) { return double(units) / PANGO_SCALE; }
int ToPango(double value);

}  // namespace zephon::paint
