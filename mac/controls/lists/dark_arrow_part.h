#pragma once
// The arrow part that the dark pull-down list and combo box draw at their
// right end: a gradient of 92 over 64 (hot: 100 over 75; down, which wins
// over hot: 64 over 92), framed in grey 32, with the down arrow image in
// its square. Backing pixels, y down.

#include "library/foundation/rectangle.h"
#include "mac/paint/cg_types.h"

void LDarkThemeDrawArrowPart(CGContext& ctx, const RECT& part, const RECT& arrow, bool hot, bool down);
