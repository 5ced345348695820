#pragma once
// The default centre frequencies of an equalizer's bands: n bands over ten
// octaves from 20 Hz, each band's centre halfway between its edges.

#include "library/foundation/array.h"

// Resizes the array to n entries and fills them.
void LEqDisplayFreqsInitDefaults(LArray<int>& frequencies, unsigned long n);
