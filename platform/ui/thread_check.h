#pragma once
// The window system belongs to the main thread. Debug builds stop the
// program at the first call that comes from another thread, naming the
// caller; release builds check nothing.

#include <source_location>

namespace zephon::ui {

#ifdef NDEBUG
inline void AssertMainThread(std::source_location = std::source_location::current()) {}
#else
void AssertMainThread(std::source_location where = std::source_location::current());
#endif

}  // namespace zephon::ui
