/*
 * Implements the bounded waits with a GLib timeout that either sets a flag or quits the loop once
 * the limit passes. When the wait ends first, the timeout is removed before returning, since its
 * data lives in this stack frame.
 */
#include "tests/platform/runloop/loop_wait.h"

#include <glib.h>

namespace zephon::runloop::test {

bool DispatchUntil(const std::function<bool()>& done, unsigned int limitMs) {
    bool expired = false;
    const guint guard = g_timeout_add(
        limitMs,
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &expired);
    while (!done() && !expired) g_main_context_iteration(nullptr, TRUE);
    if (!expired) g_source_remove(guard);
    return done();
}

bool RunBounded(MainLoop& loop, const std::function<bool()>& done, unsigned int limitMs) {
    struct Guard {
        MainLoop* loop;
        bool fired;
    } guard{&loop, false};
    const guint source = g_timeout_add(
        limitMs,
        [](gpointer data) -> gboolean {
            auto* g = static_cast<Guard*>(data);
            g->fired = true;
            g->loop->Quit();
            return G_SOURCE_REMOVE;
        },
        &guard);
    loop.RunUntil(done);
    if (!guard.fired) g_source_remove(source);
    return !guard.fired;
}

void DispatchFor(unsigned int ms) {
    DispatchUntil([] { return false; }, ms);
}

void DispatchPending() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

}  // namespace zephon::runloop::test
