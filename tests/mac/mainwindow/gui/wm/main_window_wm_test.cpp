// The main window's window commands under a window manager: hiding the
// program iconifies its windows and "Show All" brings them back;
// minimise, zoom and minimise all.
#include "platform/ui/apple_event.h"
#include "test_window.h"
#include "tests/mac/mainwindow/gui/main_window_gui_fixture.h"

namespace {

using zephon::ui::FourCharCode;

class MainWindowWm : public MainWindowGuiTest {
protected:
    // Another window of the program, beside the main window.
    void ShowOther(RecordingWindow& other) {
        const int s = Scale();
        ASSERT_TRUE(other.CreateResizableModalWindow(300 * s, 200 * s, nullptr));
        other.MoveWindowPixels(50 * s, 50 * s, 300 * s, 200 * s + other.GetTitleBarHeightPixels(), false);
        other.SetModeless();
        other.InitCommon(0, true);
        ASSERT_TRUE(WaitFor([&] { return other.IsWindowReallyVisible(); }));
        Pump(200);
    }
};

TEST_F(MainWindowWm, HideIconifiesTheProgramsWindowsAndShowAllBringsThemBack) {
    GuiMainWindow w;
    Start(w);
    RecordingWindow other;
    ShowOther(other);
    // Hiding the other programs is the desktop's business.
    w.Command(FourCharCode("hido"), 0);
    Pump(300);
    EXPECT_FALSE(w.IsWindowMinimized());
    EXPECT_FALSE(other.IsWindowMinimized());

    w.Command(FourCharCode("hide"), 0);
    ASSERT_TRUE(WaitFor([&] { return w.IsWindowMinimized() && other.IsWindowMinimized(); }));
    EXPECT_FALSE(w.IsWindowReallyVisible());
    w.Command(FourCharCode("shal"), 0);
    ASSERT_TRUE(WaitFor([&] { return !w.IsWindowMinimized() && !other.IsWindowMinimized(); }));
    EXPECT_TRUE(WaitFor([&] { return w.IsWindowReallyVisible() && other.IsWindowReallyVisible(); }));
    other.Close();
}

TEST_F(MainWindowWm, MinimiseZoomAndMinimiseAll) {
    GuiMainWindow w;
    Start(w);
    w.Command(FourCharCode("mini"), 0);
    ASSERT_TRUE(WaitFor([&] { return w.IsWindowMinimized(); }));
    // Zoom brings a minimised window back first, then zooms and unzooms.
    w.Command(FourCharCode("maxi"), 0);
    ASSERT_TRUE(WaitFor([&] { return !w.IsWindowMinimized() && w.IsWindowReallyVisible(); }));
    EXPECT_FALSE(w.IsWindowMaximized());
    w.Command(FourCharCode("maxi"), 0);
    ASSERT_TRUE(WaitFor([&] { return w.IsWindowMaximized(); }));
    w.Command(FourCharCode("maxi"), 0);
    ASSERT_TRUE(WaitFor([&] { return !w.IsWindowMaximized(); }));

    RecordingWindow other;
    ShowOther(other);
    w.Command(FourCharCode("mina"), 0);
    ASSERT_TRUE(WaitFor([&] { return w.IsWindowMinimized() && other.IsWindowMinimized(); }));
    other.Close();
}

}  // namespace
