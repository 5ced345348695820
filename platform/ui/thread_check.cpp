/*
 * In debug builds, aborts with the caller's file, line and function when called off the main
 * thread.
 */
#include "platform/ui/thread_check.h"

#include <cstdio>
#include <cstdlib>

#include "platform/runloop/main_thread.h"

namespace zephon::ui {

#ifndef NDEBUG
void AssertMainThread(std::source_location where) {
    if (runloop::IsMainThread()) return;
    std::fprintf(stderr, "%s:%u: %s called off the main thread\n", where.file_name(), unsigned(where.line()),
                 where.function_name());
    std::abort();
}
#endif

}  // namespace zephon::ui
