#pragma once
// Bounded waits for the tests: they drive the main context in the test thread
// with plain GLib calls, so they do not lean on the code under test.

#include <functional>

#include "platform/runloop/main_loop.h"

namespace zephon::runloop::test {

// Runs loop (with done, when given) and quits it after limitMs if nothing
// else ended it; the result is true when the run ended on its own.
bool RunBounded(MainLoop& loop, const std::function<bool()>& done = nullptr, unsigned int limitMs = 10000);

// Dispatches the main context until done() is true or limitMs have passed;
// the result is done().
bool DispatchUntil(const std::function<bool()>& done, unsigned int limitMs = 10000);

// Dispatches the main context for about ms: a window in which something that
// must not happen (a cancelled timer firing) would show.
void DispatchFor(unsigned int ms);

// Dispatches whatever is ready now, without waiting.
void DispatchPending();

}  // namespace zephon::runloop::test
