#pragma once
// The desktop launcher of the window layer: opens URIs in their default
// application with a launch context of the display that carries the time of
// the user's current event, so the window manager raises the application
// that opens them. Installed into platform/shell by InstallDesktopLauncher.

namespace zephon::ui {

// Main thread, once the display is open.
void InstallDesktopLauncher();

}  // namespace zephon::ui
