#pragma once
// Runs of the main loop over the main context: the application's outermost
// loop and the nested loops of modal runs. Everything here is driven from the
// main thread; Quit and Wakeup may come from any thread.

#include <atomic>
#include <functional>

namespace zephon::runloop {

class MainLoop {
public:
    MainLoop() = default;
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    // Dispatches the main context until Quit. May run inside another run
    // (a modal loop inside the application's loop). Off the main thread, or
    // while this object already runs, it returns at once.
    void Run();

    // Like Run, and also ends once done() is true. done() is tested on the
    // main thread before each iteration; a thread that changes what it reads
    // calls Wakeup so the test runs again.
    void RunUntil(const std::function<bool()>& done);

    // Ends the current run once the iteration under way is over. Before a
    // run starts, it makes the next run return at once.
    void Quit();

    bool IsRunning() const { return running_.load(std::memory_order_acquire); }

    // The application's outermost loop.
    static MainLoop& Application();

    // One iteration of the main context, as modal sessions step it; true when
    // something was dispatched. Off the main thread: nothing, false.
    static bool Iterate(bool mayBlock);

    // Makes a blocked iteration return so that running loops test again.
    static void Wakeup();

private:
    std::atomic<bool> quit_{false};
    std::atomic<bool> running_{false};
};

}  // namespace zephon::runloop
