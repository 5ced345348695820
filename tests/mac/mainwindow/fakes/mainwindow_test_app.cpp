// The application's start with the real delegate and a test main window, for
// the tests that run it as a process. What the window receives goes, one
// line each, to the file ZEPHON_TEST_LOG: "args <arguments>", "load <path>",
// "ready".
// ZEPHON_TEST_ROLE selects:
//   (none)           the application;
//   bus-open         the application, which once ready and owning its bus name
//                    asks gdbus to call Open with ZEPHON_TEST_OPEN_URI on the
//                    session bus, and quits once that file has loaded;
//   print-settings   no window: writes the settings the tests check to the log.
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "library/system/settings/user_settings.h"
#include "mac/gui/gui_init.h"
#include "mac/mainwindow/app_delegate.h"
#include "mac/mainwindow/main_window.h"
#include "mac/shell/application_main.h"
#include "platform/runloop/timer.h"
#include "platform/ui/apple_event_sources.h"

extern char** environ;

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

void Log(const std::string& line) {
    const std::string path = Environment("ZEPHON_TEST_LOG");
    if (path.empty()) return;
    if (FILE* file = std::fopen(path.c_str(), "a")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

void CallOpenOverTheBus() {
    const std::string uri = "['" + Environment("ZEPHON_TEST_OPEN_URI") + "']";
    const char* argv[] = {"/usr/bin/gdbus",
                          "call",
                          "--session",
                          "--dest",
                          kApplicationBusName,
                          "--object-path",
                          kApplicationObjectPath,
                          "--method",
                          "org.freedesktop.Application.Open",
                          uri.c_str(),
                          "{}",
                          nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        Log("gdbus failed to start");
        return;
    }
    // The call's answer comes from this process's main loop: it must go on
    // turning while gdbus waits.
    static zephon::runloop::Timer reap;
    reap.StartRepeating(20, [pid] {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) != pid) return;
        reap.Cancel();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Log("gdbus failed");
    });
}

// Looks for the bus name every 20 ms, for up to 10 s, then calls Open.
zephon::runloop::Timer gNameWait;
int gNameChecks = 0;
void OpenWhenNamed() {
    gNameWait.StartRepeating(20, [] {
        if (zephon::ui::AppleEventBusNameOwned()) {
            gNameWait.Cancel();
            CallOpenOverTheBus();
        } else if (++gNameChecks == 500) {
            gNameWait.Cancel();
            Log("no bus name");
        }
    });
}

class AppWindow : public LMainWindow {
public:
    void InitDialog() override { SetMenu(nullptr, 0, nullptr, 0); }
    void CmSettings() override {}
    void EvRunArguments(const char* const* arguments, int count) override {
        std::string line = "args";
        for (int i = 0; i < count; ++i) line += std::string(" ") + arguments[i];
        Log(line);
    }
    void EvLoadFile(const char* path) override {
        Log(std::string("load ") + path);
        if (Environment("ZEPHON_TEST_ROLE") == "bus-open") PostCommand(kCmdQuit);
    }
    void EvNotifyIconContextMenu() override {}
    void EvWindowReady() override {
        Log("ready");
        if (Environment("ZEPHON_TEST_ROLE") == "bus-open") OpenWhenNamed();
    }
};

int PrintSettings() {
    for (const char* name : {"Runs", "Thanks", "FirstRunDurationSeconds", "MainWindowShownAtStartup"}) {
        char value[260];
        LUserSettingGetString("Settings", name, "", value);
        Log(std::string(name) + "=" + value);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (Environment("ZEPHON_TEST_ROLE") == "print-settings") return PrintSettings();
    LApplicationStartHooks hooks;
    hooks.interfaceInit = LGuiInit;
    hooks.makeDelegate = []() -> LNativeApplicationDelegate* {
        return new LAppDelegate([]() -> std::unique_ptr<LMainWindow> { return std::make_unique<AppWindow>(); });
    };
    LSetApplicationStartHooks(hooks);
    return LApplicationMain(argc, argv);
}
