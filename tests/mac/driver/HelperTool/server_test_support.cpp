/*
 * Lets a test serve on the calling thread while another thread plays the clients, then ends the
 * serving.
 */
#include "tests/mac/driver/HelperTool/server_test_support.h"

#include <thread>

#include "platform/runloop/main_loop.h"

namespace lxpc_test {

void ServeWhile(const std::function<void()>& start, const std::function<void()>& body) {
    std::thread clients([&] {
        body();
        // Ends the main loop that start serves in, so start returns and the join below can finish.
        zephon::runloop::MainLoop::Application().Quit();
    });
    start();
    clients.join();
}

}  // namespace lxpc_test
