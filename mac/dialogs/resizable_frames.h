#pragma once
// The frame arithmetic of resizable windows, in the global space of the
// screens (points, origin at the primary's bottom-left corner, y upward).

#include "mac/shell/native_geometry.h"

// Which edge or corner the user dragged, from the frames before and after:
// 1 left, 2 right, 3 top, 6 bottom, 4 top-left, 5 top-right, 7 bottom-left,
// 8 bottom-right; 0 when the size did not change or nothing tells.
int LResizableEdgeCode(const LNativeRect& before, const LNativeRect& after);

// The frame kept inside the visible area of its screen: no larger than it,
// and moved back onto it when it lies partly outside.
LNativeRect LResizableConstrainFrame(const LNativeRect& frame, const LNativeRect& visible);
