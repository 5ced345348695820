#include "platform/runloop/main_thread.h"

#include <atomic>

#include <sys/types.h>
#include <unistd.h>

namespace zephon::runloop {
namespace {

// Kernel thread id of the recorded main thread, 0 while none is recorded.
std::atomic<pid_t> gMainThread{0};

}  // namespace

void RecordMainThread() {
    gMainThread.store(gettid(), std::memory_order_release);
}

bool IsMainThread() {
    const pid_t recorded = gMainThread.load(std::memory_order_acquire);
    if (recorded != 0) return recorded == gettid();
    return gettid() == getpid();
}

}  // namespace zephon::runloop
