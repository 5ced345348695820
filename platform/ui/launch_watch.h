#pragma once
// Watches for launched programs to show themselves on the X display: a
// program announces with the startup-notification "remove" message for its
// DESKTOP_STARTUP_ID that its start is complete (GTK sends it when its first
// window maps), and a toplevel whose _NET_WM_PID is the program's process
// maps. Either one makes a launch complete.

#include <functional>

namespace zephon::ui {

// Main thread, once the display is open: starts looking at the display's
// messages and maps. Later calls do nothing.
void InstallLaunchWatch();

// Any thread. done runs once (on the main thread, under the watches' lock:
// it must be short and call nothing here) when the program of that startup
// id or process shows itself; the returned number cancels the watch, after
// which done never runs.
// 0, with nothing watched, before InstallLaunchWatch.
unsigned WatchLaunch(const char* startupId, int pid, std::function<void()> done);
void CancelLaunchWatch(unsigned watch);

}  // namespace zephon::ui
