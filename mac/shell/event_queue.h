#pragma once
// Nested turns of the main loop: dispatching what is pending, and running
// until a condition holds or a time-out passes. While a modal window runs,
// mouse and key events for other windows are dropped.

#include <functional>

#include "library/system/threads/process_interface.h"

void LMacDispatchEvents();
void LEventQueueProcessEvents();

// 1 when the condition became true, 2 when the time-out passed first.
LProcessResult LEventQueueRunUntilStopConditionOrTimeout(const std::function<bool()>& condition, unsigned timeoutMs);
LProcessResult LEventQueueRunUntilStopConditionOrTimeout(const std::function<bool()>& condition, bool useTimeout,
                                                         unsigned timeoutMs);
