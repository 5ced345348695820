// The application's start on a display: windowed starts run, and the run
// ends with its last window.
#include <signal.h>

#include <ctime>
#include <string>
#include <vector>

#include "gui_fixture.h"
#include "library/system/settings/user_settings.h"
#include "mac/shell/native_application.h"
#include "platform/runloop/main_queue.h"
#include "test_window.h"
#include "tests/mac/shell/run_program.h"
#include "tests/test_folders.h"
#include "tests/library/system/settings_home.h"

namespace {

class ApplicationStart : public GuiTest {};

// Windowed starts open the main window, and the end of the login ends them.
TEST_F(ApplicationStart, WindowedStartsRunAndEnd) {
    TemporarySettingsHome home;
    // Installed already: no start here is an installation run with its
    // wizard. ("-installer" moves the bundle into the applications folder
    // first; the installation's own tests cover that.)
    LUserSettingSetString("Settings", "CurrentVersion", "7.03");
    LUserSettingSetInt("Settings", "InstallDate", int(time(nullptr)));
    const std::string program = zephon_test::BinaryDir() + "/Zephon.app/Contents/MacOS/Zephon";
    const std::vector<std::vector<std::string>> starts = {{}, {"-exe"}, {"-crashhandler", "x"}};
    for (const auto& extra : starts) {
        std::vector<std::string> args{program};
        args.insert(args.end(), extra.begin(), extra.end());
        const shell_test::Child child = shell_test::StartProgram(args, {{"ASAN_OPTIONS", "detect_leaks=0"}});
        // The main window's dark background over a point of its default frame.
        EXPECT_TRUE(WaitFor(
            [] {
                const Rgb p = ScreenPixel(600, 600);
                return p.r == 75 && p.g == 75 && p.b == 75;
            },
            30000))
            << (extra.empty() ? "" : extra[0]);
        kill(child.pid, SIGTERM);
        std::string errors;
        EXPECT_EQ(shell_test::WaitProgram(child, &errors), 0) << (extra.empty() ? "" : extra[0]) << errors;
        // The next start finds the screen without it.
        WaitFor(
            [] {
                const Rgb p = ScreenPixel(600, 600);
                return !(p.r == 75 && p.g == 75 && p.b == 75);
            },
            5000);
    }
}

// The related programs' run opens the display to show its progress; the
// windowless hand-over is for a start without one.
TEST_F(ApplicationStart, TheRelatedProgramsRunShowsItsProgressOnTheDisplay) {
    TemporarySettingsHome home;
    std::string errors;
    EXPECT_EQ(shell_test::RunProgram({zephon_test::Program("shell_test_app"), "-installrelated", "1f"},
                                     {{"ASAN_OPTIONS", "detect_leaks=0"}}, &errors),
              0)
        << errors;
    EXPECT_NE(errors.find("hook related shown 1f\n"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("hook related 1f"), std::string::npos) << errors;
}

// Opens a window once launching has finished; closing it ends the run.
class OneWindowDelegate : public LNativeApplicationDelegate {
public:
    void applicationDidFinishLaunching() override {
        ASSERT_TRUE(window.CreateNonResizableModelessWindow(200, 100, nullptr));
        window.ShowWindow(true);
        zephon::runloop::PostToMainThread([this] { window.Close(); });
    }
    void applicationWillTerminate() override { ++terminations; }
    RecordingWindow window;
    int terminations = 0;
};

TEST_F(ApplicationStart, ClosingTheLastWindowEndsTheRun) {
    OneWindowDelegate delegate;
    LNativeApplication& application = LNativeApplication::Shared();
    application.setDelegate(&delegate);
    application.run();
    application.setDelegate(nullptr);
    EXPECT_EQ(delegate.terminations, 1);
    EXPECT_EQ(delegate.window.destroys, 1);
}

}  // namespace
