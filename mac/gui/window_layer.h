#pragma once
// The painting layer's questions, answered by the window layer: a view's
// size and its window's backing scale factor, a control's font. Installed
// by the start of the interface (LGuiInit).

#include "mac/paint/paint_window_layer.h"

// The answers of the window layer; they live for the whole process.
const LPaintWindowLayer& LGuiWindowLayer();
