/*
 * Loops over the default main context until quit_ is set or done() holds, with running_ keeping
 * each object to one run at a time; Quit sets the flag and wakes a blocked iteration so the loop
 * tests again.
 */
#include "platform/runloop/main_loop.h"

#include <glib.h>

#include "platform/runloop/main_thread.h"

namespace zephon::runloop {

void MainLoop::Run() {
    RunUntil(nullptr);
}

void MainLoop::RunUntil(const std::function<bool()>& done) {
    if (!IsMainThread()) return;
    if (running_.exchange(true, std::memory_order_acq_rel)) return;
    while (!quit_.load(std::memory_order_acquire)) {
        if (done && done()) break;
        // Blocks until some source is ready; the Wakeup in Quit makes it return so the quit_ test
        // runs again.
        g_main_context_iteration(nullptr, TRUE);
    }
    // The run is over either way; a quit that raced with done() ends nothing later.
    quit_.store(false, std::memory_order_release);
    running_.store(false, std::memory_order_release);
}

void MainLoop::Quit() {
    quit_.store(true, std::memory_order_release);
    Wakeup();
}

MainLoop& MainLoop::Application() {
    static MainLoop loop;
    return loop;
}

bool MainLoop::Iterate(bool mayBlock) {
    if (!IsMainThread()) return false;
    return g_main_context_iteration(nullptr, mayBlock ? TRUE : FALSE) != FALSE;
}

void MainLoop::Wakeup() {
    g_main_context_wakeup(nullptr);
}

}  // namespace zephon::runloop
