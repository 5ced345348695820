/*
 * Brings up the toolkit first and, only when that succeeds, installs the keyboard layout, the live
 * screen source, the dark theme preference, the desktop launcher and the launch watcher.
 */
#include "mac/shell/shell_init.h"

#include "library/system/info/screen_geometry.h"
#include "mac/shell/key_handler.h"
#include "mac/shell/launch_watch_maker.h"
#include "mac/shell/native_window.h"
#include "mac/shell/screen_space.h"
#include "platform/runloop/main_thread.h"
#include "platform/ui/desktop_launcher.h"
#include "platform/ui/ui.h"

namespace {

bool LiveScreens(std::vector<LScreenInfo>& screens, LNativeView* view, int& viewScreen) {
    screens = LNativeScreens::Current();
    viewScreen = LNativeScreens::MainScreenIndex();
    LNativeWindow* window = view != nullptr ? view->window() : nullptr;
    // A window with a known screen overrides the main screen index. Otherwise the key window's
    // screen is used, and failing that the primary.
    if (window != nullptr && window->screenIndex() >= 0) viewScreen = window->screenIndex();
    return true;
}

}  // namespace

bool LShellInit() {
    if (!zephon::ui::Init()) return false;
    LKeyInstallDisplayLayout();
    LSetScreenSource(LiveScreens);
    zephon::ui::SetPreferDarkTheme(true);
    zephon::ui::InstallDesktopLauncher();
    LInstallWaitApplicationToLaunch();
    return true;
}
