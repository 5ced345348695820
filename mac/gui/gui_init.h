#pragma once
// The start of the interface on the main thread: the image codecs, the
// window layer (display, keyboard layout, screens) and the painting layer's
// answers from it. Every program with windows calls it once before its
// first window and its first picture; false without a display.

bool LGuiInit();
