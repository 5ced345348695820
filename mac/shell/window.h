#pragma once
// LWindow: the name every window class of the system derives from; it adds
// nothing to LMacWindow.

#include "mac/shell/mac_window.h"

class LWindow : public LMacWindow {};
