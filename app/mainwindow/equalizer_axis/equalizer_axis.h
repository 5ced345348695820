#pragma once
// The axes of the equalizer display. Frequency runs from 10 Hz to 20 kHz in
// four equal quarters (10-100 Hz, 100 Hz-1 kHz, 1-10 kHz, 10-20 kHz), each
// logarithmic or linear; on the logarithmic scale the last quarter is a
// decade of the frequency less 10 kHz, so 10 to 11 kHz all land at its start.
// Gain runs linearly from +20 dB at the top to -60 dB at the bottom.
// Positions count from the plotting area's left or top edge; callers add or
// remove the display's margin. Pixel positions are unsigned 16-bit values.

#include "library/sound/db.h"

// The horizontal offset of a frequency on an area `width` pixels wide; below
// 10 Hz counts as 10, above 20000 as 20000.
unsigned short MapFrequencyToPointXDisplay(float frequency, int width, bool logScale);
// The inverse: the frequency at x (slightly above 10 Hz at x = 0).
float MapPointXToFrequencyDisplay(int x, int width, bool logScale);
// The vertical offset of a gain in dB on an area `height` pixels high. Gains
// above +20 dB lie above the area and have no position: their negative
// offset wraps around the 16 bits.
unsigned short MapAmplitudeDBToPointYDisplay(float gain, int height);
// The inverse in whole decibels: +20 at the top down to -60 at the bottom.
LdB<signed char> MapPointYToAmplitudeDB(int y, int height);
