#pragma once
// Which thread is the main thread: the one that runs the main loop, windows,
// timers and posted work.

namespace zephon::runloop {

// Makes the calling thread the main thread. Start-up calls it once; until then
// the process's initial thread counts as main.
void RecordMainThread();

// True on the main thread.
bool IsMainThread();

}  // namespace zephon::runloop
