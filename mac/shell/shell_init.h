#pragma once
// Start of the window layer on the main thread: opens the display and hands
// the library the display's keyboard layout, the answer of IsKeyPressed and
// the live screens. False without a display.

bool LShellInit();
