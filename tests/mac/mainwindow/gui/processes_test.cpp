// The delegate and a test main window as real processes on a display: the
// hand-over of a second start, the session bus, the end of a login; and the
// executable itself.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gui_fixture.h"
#include "tests/library/system/settings_home.h"
#include "tests/mac/shell/run_program.h"
#include "tests/test_folders.h"

namespace {

using shell_test::StartProgram;
using shell_test::WaitProgram;

std::string ReadText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Moves the pointer through the X server to the middle of the screen.
void PointerToScreenMiddle() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    const int screen = DefaultScreen(display);
    XTestFakeMotionEvent(display, screen, DisplayWidth(display, screen) / 2, DisplayHeight(display, screen) / 2,
                         CurrentTime);
    XFlush(display);
    XCloseDisplay(display);
}

std::string TestApp() { return zephon_test::BinaryDir() + "/tests/fakes/mainwindow_test_app"; }

class MainWindowProcesses : public GuiTest {
protected:
    // The widths, in device pixels, of the menu bar's titles of the window whose
    // background lies under the point: the first band of light text above the
    // point, near the window's left edge (the caption's text lies further in).
    // Empty when there is no such band.
    static std::vector<int> MenuTitleWidths(const Picture& picture, int x, int y, int scale) {
        const auto isBackground = [](const Rgb& p) { return p.r == 75 && p.g == 75 && p.b == 75; };
        const auto isInk = [](const Rgb& p) { return p.r > 160 && p.g > 160 && p.b > 160; };
        int left = x;
        while (left > 0 && isBackground(picture.At(left - 1, y))) --left;
        const int right = left + 300 * scale;
        const auto rowHasInk = [&](int row) {
            for (int column = left; column < right; ++column)
                if (isInk(picture.At(column, row))) return true;
            return false;
        };
        int bottom = y;
        while (bottom >= 0 && !rowHasInk(bottom)) --bottom;
        int top = bottom;
        while (top > 0 && rowHasInk(top - 1)) --top;
        if (bottom < 0 || bottom - top + 1 > 30 * scale) return {};
        // Columns of text; letters of one title lie closer than the titles.
        std::vector<int> widths;
        int start = -1, last = -1;
        for (int column = left; column < right; ++column) {
            bool ink = false;
            for (int row = top; row <= bottom && !ink; ++row) ink = isInk(picture.At(column, row));
            if (!ink) continue;
            if (start < 0 || column - last > 8 * scale) {
                if (start >= 0) widths.push_back(last - start + 1);
                start = column;
            }
            last = column;
        }
        if (start >= 0) widths.push_back(last - start + 1);
        return widths;
    }

    // The window shows the titles of its three menus, "Zephon", "Window" and
    // "Help": three words, the last the shortest.
    static void ExpectTheMenuBar() {
        const int scale = Scale();
        const std::vector<int> widths = MenuTitleWidths(Picture(), 600, 600, scale);
        std::string shown;
        for (const int width : widths) shown += " " + std::to_string(width);
        ASSERT_EQ(widths.size(), 3u) << "no menu bar with three titles; text widths:" << shown;
        EXPECT_LT(widths[2], widths[0]) << shown;
        EXPECT_LT(widths[2], widths[1]) << shown;
        for (const int width : widths) EXPECT_GT(width, 12 * scale) << shown;
    }

    void SetUp() override {
        GuiTest::SetUp();
        logPath = home.Folder() + "/log.txt";
    }
    std::map<std::string, std::string> Env(const std::string& role = "") const {
        return {{"ASAN_OPTIONS", "detect_leaks=0"},
                {"ZEPHON_TEST_LOG", logPath},
                {"ZEPHON_TEST_ROLE", role},
                {"XDG_CACHE_HOME", ""}};
    }
    std::vector<std::string> Log() const {
        std::ifstream file(logPath);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) lines.push_back(line);
        return lines;
    }
    bool LogHas(const std::string& line) const {
        const std::vector<std::string> lines = Log();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Waits for the line without turning this process's main loop: the
    // windows are another process's.
    bool WaitForLine(const std::string& line, int seconds = 30) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (LogHas(line)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    TemporarySettingsHome home;
    std::string logPath;
};

TEST_F(MainWindowProcesses, ASecondStartHandsItsCommandLineOverAndEnds) {
    const std::string app = TestApp();
    shell_test::Child first = StartProgram({app}, Env());
    ASSERT_TRUE(WaitForLine("ready")) << "the first instance did not start";
    EXPECT_TRUE(LogHas("args " + app));

    std::string errors;
    EXPECT_EQ(shell_test::RunProgram({app, "/tmp/preset.zpn"}, Env(), &errors), 0) << errors;
    EXPECT_TRUE(WaitForLine("args " + app + " /tmp/preset.zpn"));
    // Without arguments the second start brings the first forward; its
    // command line is the program alone.
    const size_t before = Log().size();
    EXPECT_EQ(shell_test::RunProgram({app}, Env(), &errors), 0) << errors;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Log().size() == before && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Log().back(), "args " + app);

    kill(first.pid, SIGTERM);
    EXPECT_EQ(WaitProgram(first, &errors), 0) << errors;
}

TEST_F(MainWindowProcesses, TheEndOfTheLoginSkipsTheCloseProgramPagesButKeepsTheCounts) {
    shell_test::Child app = StartProgram({TestApp()}, Env());
    ASSERT_TRUE(WaitForLine("ready"));
    kill(app.pid, SIGTERM);
    std::string errors;
    ASSERT_EQ(WaitProgram(app, &errors), 0) << errors;
    EXPECT_EQ(shell_test::RunProgram({TestApp()}, Env("print-settings"), &errors), 0) << errors;
    // No run counted for the rating, no thanks page; the run's time is kept.
    EXPECT_TRUE(LogHas("Runs=")) << errors;
    EXPECT_TRUE(LogHas("Thanks="));
    EXPECT_FALSE(LogHas("FirstRunDurationSeconds="));
    EXPECT_TRUE(std::filesystem::exists(home.Folder() + "/.cache/Zephon/ZephonCounts.txt"));
}

TEST_F(MainWindowProcesses, OpenOverThePrivateSessionBusLoadsTheFile) {
    std::map<std::string, std::string> env = Env("bus-open");
    env["ZEPHON_TEST_OPEN_URI"] = "file:///tmp/bus%20file.wav";
    env["DBUS_SESSION_BUS_ADDRESS"] = "";
    std::string errors;
    EXPECT_EQ(shell_test::RunProgram({"/usr/bin/dbus-run-session", "--", TestApp()}, env, &errors), 0) << errors;
    EXPECT_TRUE(LogHas("load /tmp/bus file.wav")) << errors;
    EXPECT_FALSE(LogHas("gdbus failed"));
}

// The first start in a fresh home installs: the wizard of optional
// programs shows (Escape skips it), then the main window with its menu bar; the launcher entry
// comes at the exit. The next start goes straight to the window.
TEST_F(MainWindowProcesses, TheExecutableInstallsAtItsFirstStartThenShowsItsWindowAndEndsWithCtrlQ) {
    const std::string bundle = zephon_test::BinaryDir() + "/Zephon.app";
    const std::string program = bundle + "/Contents/MacOS/Zephon";
    const auto windowShown = [] {
        const Rgb p = ScreenPixel(600, 600);
        return p.r == 75 && p.g == 75 && p.b == 75;
    };
    shell_test::Child zephon = StartProgram({program}, Env());
    // Keys go to the window under the pointer: the wizard lies over the
    // middle of the screen.
    PointerToScreenMiddle();
    ASSERT_TRUE(WaitFor(
        [&] {
            if (windowShown()) return true;
            Type(XK_Escape);
            Pump(1000);
            return windowShown();
        },
        60000))
        << "no window with the dark background after the wizard";
    Pump(300);
    {
        SCOPED_TRACE("first start");
        ExpectTheMenuBar();
    }
    Type(XK_q, {XK_Control_L});
    std::string errors;
    ASSERT_EQ(WaitProgram(zephon, &errors, 30), 0) << errors;

    const std::string settings = ReadText(home.Folder() + "/config/zephon/com.trelmsoftware.zephon.plist");
    EXPECT_NE(settings.find("<key>Settings/CurrentVersion</key>\n\t<string>7.03</string>"), std::string::npos)
        << settings;
    EXPECT_NE(settings.find("<key>Settings/ContinueInstallAtExit</key>\n\t<string>0</string>"), std::string::npos)
        << settings;
    EXPECT_NE(settings.find("<key>Settings/InstallDateFirst</key>"), std::string::npos);
    EXPECT_NE(settings.find("<key>Software/IID</key>"), std::string::npos);
    const std::string entry = ReadText(home.Folder() + "/data/applications/com.trelmsoftware.zephon.desktop");
    EXPECT_NE(entry.find(program), std::string::npos) << entry;
    EXPECT_TRUE(std::filesystem::exists(home.Folder() + "/data/mime/packages/com.trelmsoftware.zephon.xml"));
    EXPECT_TRUE(std::filesystem::exists(home.Folder() + "/.cache/Zephon/ZephonCounts.txt"));
    // Only the end of a login registers the start at login.
    EXPECT_FALSE(std::filesystem::exists(home.Folder() + "/config/autostart/com.trelmsoftware.zephon.desktop"));

    WaitFor([&] { return !windowShown(); }, 5000);
    zephon = StartProgram({program}, Env());
    EXPECT_TRUE(WaitFor(windowShown, 30000)) << "the second start showed no window of its own";
    Pump(300);
    {
        SCOPED_TRACE("second start");
        ExpectTheMenuBar();
    }
    Type(XK_q, {XK_Control_L});
    EXPECT_EQ(WaitProgram(zephon, &errors, 30), 0) << errors;
}

}  // namespace
