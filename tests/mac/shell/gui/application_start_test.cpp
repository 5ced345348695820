// The application's start on a display: windowed starts run, and the run
// ends with its last window.
#include <string>
#include <vector>

#include "gui_fixture.h"
#include "mac/shell/native_application.h"
#include "platform/runloop/main_queue.h"
#include "test_window.h"
#include "tests/mac/shell/run_program.h"
#include "tests/test_folders.h"
#include "tests/library/system/settings_home.h"

namespace {

class ApplicationStart : public GuiTest {};

TEST_F(ApplicationStart, WindowedStartsRunAndEnd) {
    TemporarySettingsHome home;
    const std::string program = zephon_test::BinaryDir() + "/Zephon.app/Contents/MacOS/Zephon";
    const std::vector<std::vector<std::string>> starts = {{}, {"-exe"}, {"-crashhandler", "x"}, {"-installer", "p"}};
    for (const auto& extra : starts) {
        std::vector<std::string> args{program};
        args.insert(args.end(), extra.begin(), extra.end());
        std::string errors;
        EXPECT_EQ(shell_test::RunProgram(args, {{"ASAN_OPTIONS", "detect_leaks=0"}}, &errors), 0)
            << (extra.empty() ? "" : extra[0]) << errors;
    }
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
