#pragma once
// Tasks run later on a shared worker thread, off the caller's thread: for
// work that must not run inside the call that asks for it (a driver calling
// back into its host from a property call).

#include <functional>

namespace audioserver {

// Runs the task after the delay, in the order of their times.
void DispatchGlobal(std::function<void()> task, int delayMs = 0);

}  // namespace audioserver
