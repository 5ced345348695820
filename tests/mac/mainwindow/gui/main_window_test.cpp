// The main window in a real window: its size settings, the start-up order
// of documents and arguments, its keys, its menus and its info bar.
#include <X11/keysym.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gui_fixture.h"
#include "tests/mac/mainwindow/gui/main_window_gui_fixture.h"
#include "library/system/cf/associated_data.h"
#include "library/system/info/screen_geometry.h"
#include "mac/dialogs/menus/main_menu.h"
#include "mac/gui/gui_init.h"
#include "mac/mainwindow/app_delegate.h"
#include "mac/mainwindow/main_window_services.h"
#include "mac/shell/mouse_handler.h"
#include "mac/shell/native_application.h"
#include "mac/shell/native_window.h"
#include "platform/runloop/main_queue.h"
#include "library/system/settings/user_settings.h"
#include "test_main_window.h"
#include "tests/library/system/settings_home.h"

namespace {

using mainwindow_test::RecordingLauncher;
using mainwindow_test::TestMainWindow;

// The id the info bar's button is given in the click tests, where it appears as the literal 4242;
// the hook in SetUp returns false for any other id, so only this one is recorded.
constexpr int kTestCommand = 4242;
// The hook's lambda captures nothing, so the ids it takes are kept here at namespace scope and
// cleared before each test.
std::vector<int> gForwarded;

class MainWindowGui : public MainWindowGuiTest {
protected:
    void SetUp() override {
        MainWindowGuiTest::SetUp();
        // Cleared so that forwards from an earlier test in the same process do not add to this
        // test's counts.
        gForwarded.clear();
        // The info bar's test command ends here, where the tests count it.
        LGetMainWindowServices().pushNotificationClientCommand = [](int id, int) {
            // Returning false leaves any other command unhandled by the hook; only kTestCommand is
            // recorded and reported as taken.
            if (id != kTestCommand) return false;
            gForwarded.push_back(id);
            return true;
        };
    }
    // For example, one click on the bar's button gives Forwarded(4242) == 1, and a second forward
    // of the same click would show as 2.
    static int Forwarded(int id) { return int(std::count(gForwarded.begin(), gForwarded.end(), id)); }

    RecordingLauncher launcher;
};

TEST_F(MainWindowGui, TheFrameIsStoredAndComesBackAtTheNextStart) {
    // Declared outside the block so that the first window's last frame survives its destruction
    // and can be compared with the stored settings and with the second window.
    int x = 0, y = 0, width = 0, height = 0;
    {
        GuiMainWindow w;
        Start(w);
        // Created at the monitor's size, the window takes the default frame
        // at once: 134 x 45 character units at 200, 200, within the monitor.
        LRectangle monitor;
        // The expectations clamp to monitor 1. For example, on a monitor 1024 pixels wide with 134
        // units mapping to 1100 pixels, the expected width is 1024 and the expected x is min(200,
        // 1024 - 1024) = 0.
        LMonitorInfo::GetMonitorRect(1, monitor);
        w.GetWindowSize(width, height);
        EXPECT_EQ(width, std::min(w.MapCharacterUnitsToPixelsX(134), monitor.GetWidth()));
        EXPECT_EQ(height, std::min(w.MapCharacterUnitsToPixelsY(45), monitor.GetHeight()));
        w.GetWindowPosition(x, y);
        EXPECT_EQ(x, std::min(200, monitor.GetWidth() - width));
        EXPECT_EQ(y, std::min(200, monitor.GetHeight() - height));
        // A frame above the minimum size (115 x 30 character units).
        const int s = Scale();
        // The width is 116 units, one above the minimum, and the height is at the 30-unit minimum.
        // The position is multiplied by Scale() like the sizes in the other tests.
        w.MoveWindowPixels(10 * s, 20 * s, w.MapCharacterUnitsToPixelsX(116), w.MapCharacterUnitsToPixelsY(30), false);
        // Lets the move be processed before the frame is read back.
        Pump(200);
        w.GetWindowPosition(x, y);
        w.GetWindowSize(width, height);
        // The settings read after the block must equal the frame just read, so the frame has to be
        // stored by the time the window is destroyed.
        w.MainWindowDestroy();
    }
    // The default of -1 makes a missing key fail the check, unless the frame's x or y was itself
    // -1.
    EXPECT_EQ(LUserSettingGetInt("MainWindow", "X", -1), x);
    EXPECT_EQ(LUserSettingGetInt("MainWindow", "Y", -1), y);
    // A new window in the same temporary settings home must come back at the stored frame, not at
    // the default frame checked above.
    GuiMainWindow again;
    Start(again);
    int x2 = 0, y2 = 0, width2 = 0, height2 = 0;
    again.GetWindowPosition(x2, y2);
    again.GetWindowSize(width2, height2);
    EXPECT_EQ(x2, x);
    EXPECT_EQ(y2, y);
    EXPECT_EQ(width2, width);
    EXPECT_EQ(height2, height);
}

TEST_F(MainWindowGui, NotShownAtStartupWhenTheSettingSaysSo) {
    LUserSettingSetBool("Settings", "MainWindowShownAtStartup", false);
    GuiMainWindow w;
    // Only the common start-up runs here, not Start, so nothing else shows the window. The pump
    // gives any delayed showing time to happen before the check.
    w.MainWindowInitCommon();
    Pump(200);
    EXPECT_FALSE(w.IsWindowVisible());
    // The window is ready for layout even though it stays hidden.
    EXPECT_TRUE(w.IsReadyToCallLayoutControls());
}

TEST_F(MainWindowGui, DocumentsOfAnEarlyEventLoadBeforeTheArgumentsAndASecondListIsDropped) {
    GuiMainWindow w;
    // Both events arrive before start-up. The log below shows that the first list is loaded before
    // the arguments and that the second list never loads.
    w.EvAppleEvent(mainwindow_test::OpenDocuments("file:///tmp/first.wav"));
    w.EvAppleEvent(mainwindow_test::OpenDocuments("file:///tmp/second.wav"));
    Start(w);
    ASSERT_EQ(w.log.size(), 3u);
    EXPECT_EQ(w.log[0], "load /tmp/first.wav");
    // rfind with position 0 only checks that the line begins with "args"; the rest depends on the
    // test process's own command line.
    EXPECT_EQ(w.log[1].rfind("args", 0), 0u) << w.log[1];
    EXPECT_EQ(w.log[2], "ready");
    // Once ready, documents load at once.
    w.EvAppleEvent(mainwindow_test::OpenDocuments("file:///tmp/third.wav"));
    // The load is checked straight after the call with no pump, so once the window is ready the
    // load happens within EvAppleEvent.
    EXPECT_EQ(w.log.back(), "load /tmp/third.wav");
}

TEST_F(MainWindowGui, TextOfAnEarlyOpenEventIsTheCommandLineOfTheStart) {
    GuiMainWindow w;
    zephon::ui::AppleEvent open;
    open.eventId = zephon::ui::kOpenApplication;
    open.hasPropertyData = true;
    // The quotes keep the space inside the path. The log joins the parts with single spaces and
    // shows the quotes removed.
    open.propertyData = "\"/tmp/a b.zpn\" -flag";
    // 0 is the result for an accepted event; the quit tests show -128 for a refused one.
    EXPECT_EQ(w.EvAppleEvent(open), 0);
    Start(w);
    // There is no load line, so the path in the property text is handed over as an argument, not
    // opened as a document.
    EXPECT_EQ(w.log, (std::vector<std::string>{"args /tmp/a b.zpn -flag", "ready"}));
}

TEST_F(MainWindowGui, WindowCommands) {
    GuiMainWindow w;
    Start(w);
    // (Miniaturising needs a window manager, which this display has not.)
    w.Command(zephon::ui::FourCharCode("clos"), 0);
    ASSERT_TRUE(WaitFor([&] { return !w.IsWindowVisible(); }));
    w.CmOpen();
    ASSERT_TRUE(WaitFor([&] { return w.IsWindowVisible(); }));
    // The about box runs modal; the main window's end closes it first.
    bool aboutShown = false;
    // The command is posted, not run at once. The closure queued after it records whether a modal
    // window exists when it runs, and then ends the main window.
    w.PostCommand(kCmdAbout);
    zephon::runloop::PostToMainThread([&] {
        aboutShown = LNativeApplication::Shared().modalWindow() != nullptr;
        w.MainWindowDestroy();
    });
    // WaitFor pumps the loop, which runs the posted command and then the closure.
    ASSERT_TRUE(WaitFor([&] { return !w.IsWindowValid(); }));
    EXPECT_TRUE(aboutShown);
    EXPECT_TRUE(WaitFor([] { return LNativeApplication::Shared().modalWindow() == nullptr; }));
}

TEST_F(MainWindowGui, CtrlQAsksToQuitOnce) {
    GuiMainWindow w;
    // With the refusal, the quit is asked once and the window must stay valid.
    w.cancelAnswer = false;
    Start(w);
    Type(XK_q, {XK_Control_L});
    ASSERT_TRUE(WaitFor([&] { return w.cancels > 0; }));
    // The extra pump gives a repeated or second dispatch of the key time to raise cancels to 2,
    // which the check below would catch.
    Pump(300);
    EXPECT_EQ(w.cancels, 1);
    EXPECT_TRUE(w.IsWindowValid());
}

TEST_F(MainWindowGui, CtrlWAsksCancelTwiceAndCloses) {
    GuiMainWindow w;
    Start(w);
    // cancelAnswer keeps its default here. As with kCmdCancel in the command tests, closing asks
    // twice and then logs "close".
    Type(XK_w, {XK_Control_L});
    ASSERT_TRUE(WaitFor([&] { return !w.IsWindowValid(); }));
    EXPECT_EQ(w.cancels, 2);
    EXPECT_EQ(w.log.back(), "close");
}

TEST_F(MainWindowGui, MenuBarHoldsTheApplicationWindowAndHelpMenus) {
    GuiMainWindow w;
    Start(w);
    EXPECT_NE(w.GetPlatformWindow()->menuBarView(), nullptr);
    for (const char* title : {"Zephon", "Window", "Help"})
        EXPECT_NE(LMainMenu::GetMenuByCaption(title), nullptr) << title;
    // An empty Help menu gets the help contents first.
    char title[260] = "";
    // The buffer starts empty, so if nothing is written the STREQ fails on "" instead of reading
    // uninitialised bytes.
    LCocoaMenuImpl::getItemTitleAtIndex(LMainMenu::GetHelpMenu(), 0, title);
    EXPECT_STREQ(title, "Zephon Audio Effect Processor Help");
    // The window's background in the dark theme.
    const Rgb background = ViewPixel(*w.GetWindowHandle(), 200, 200);
    EXPECT_EQ(background.r, 75);
    EXPECT_EQ(background.g, 75);
    EXPECT_EQ(background.b, 75);
}

TEST_F(MainWindowGui, InfoBarKindsHaveTheirColours) {
    GuiMainWindow w;
    Start(w);
    struct Case {
        int kind;
        Rgb colour;
    };
    // The three kinds with the fill colour expected for each, as plain RGB values.
    const Case cases[] = {{0, {76, 118, 200}}, {1, {73, 162, 69}}, {2, {230, 69, 69}}};
    for (const Case& c : cases) {
        // The same bar is shown again for each kind, with the -1 argument used in the other info
        // bar tests.
        w.InfoBarShow("A message", -1, c.kind);
        LNativeView* bar = w.GetControlHandle(kInfoBarId);
        ASSERT_NE(bar, nullptr);
        // Lets the bar repaint with the new kind before the pixel is sampled.
        Pump(150);
        // The sample is taken near the bar's top-left corner, after each re-show.
        const Rgb pixel = ViewPixel(*bar, 3, 6);
        EXPECT_EQ(pixel.r, c.colour.r) << c.kind;
        EXPECT_EQ(pixel.g, c.colour.g) << c.kind;
        EXPECT_EQ(pixel.b, c.colour.b) << c.kind;
    }
}

TEST_F(MainWindowGui, InfoBarTakesItsStripAndGivesItBack) {
    GuiMainWindow w;
    Start(w);
    int width = 0, height = 0;
    w.GetClientSize(width, height);
    w.InfoBarShow("A message", -1, 0);
    Pump(100);
    int x = 0, y = 0, barWidth = 0, barHeight = 0;
    ASSERT_TRUE(w.GetControlPixels(kInfoBarId, x, y, barWidth, barHeight));
    // The bar is a strip at the bottom of the client area: as wide as the client, ending at its
    // bottom edge, and 2.375 vertical character units tall.
    EXPECT_EQ(barHeight, w.MapCharacterUnitsToPixelsY(2.375f));
    EXPECT_EQ(barWidth, width);
    EXPECT_EQ(y + barHeight, height);
    w.InfoBarHide();
    // Hiding clears both the bar object's state and the visibility of its control.
    EXPECT_FALSE(w.GetInfoBar().IsVisible());
    EXPECT_FALSE(w.IsControlVisible(kInfoBarId));
}

TEST_F(MainWindowGui, InfoBarClicks) {
    GuiMainWindow w;
    Start(w);
    LInfoBar<LMainWindow>& infoBar = w.GetInfoBar();
    const double s = Scale();
    auto centre = [&](const LRectangle& r, double& px, double& py) {
        // The rectangle is divided by the scale to give the coordinates Click and MovePointerTo
        // take. For example, left 100 and right 140 at scale 2 give px = 120 / 2 = 60.
        px = (r.left + r.right) / 2.0 / s;
        py = (r.top + r.bottom) / 2.0 / s;
    };
    LNativeView* bar = w.GetControlHandle(kInfoBarId);
    ASSERT_NE(bar, nullptr);
    double px = 0, py = 0;
    // The main window's mouse handlers work directly, and still get view
    // coordinates: the bar's hit tests below depend on it.
    EXPECT_EQ(LAssociatedData::GetDataForObject(w.GetWindowHandle(), &kHandleMouseEventsDirectly), 1u);

    // A button hides the bar and sends its command once.
    w.InfoBarShow("Something happened", "Go", 4242, -1, 0);
    // The button's rectangle stays empty until the bar is laid out; waiting avoids a click at the
    // origin.
    ASSERT_TRUE(WaitFor([&] { return !infoBar.GetButton(0).rect.IsEmpty(); }));
    centre(infoBar.GetButton(0).rect, px, py);
    Click(*bar, px, py);
    ASSERT_TRUE(WaitFor([&] { return !infoBar.IsVisible(); }));
    // Gives a late second forward time to arrive before the count is checked.
    Pump(100);
    EXPECT_EQ(Forwarded(4242), 1);

    // The cross of a bar shown with -1 hides it and sends nothing.
    gForwarded.clear();
    w.InfoBarShow("Something happened", "Go", 4242, -1, 0);
    ASSERT_TRUE(WaitFor([&] { return !infoBar.GetCloseButton().rect.IsEmpty(); }));
    centre(infoBar.GetCloseButton().rect, px, py);
    Click(*bar, px, py);
    ASSERT_TRUE(WaitFor([&] { return !infoBar.IsVisible(); }));
    Pump(100);
    EXPECT_TRUE(gForwarded.empty());

    // Pressed on the button, moved off and released: nothing.
    w.InfoBarShow("Something happened", "Go", 4242, -1, 0);
    ASSERT_TRUE(WaitFor([&] { return !infoBar.GetButton(0).rect.IsEmpty(); }));
    centre(infoBar.GetButton(0).rect, px, py);
    MovePointerTo(*bar, px, py);
    Pump(50);
    Button(1, true);
    Pump(50);
    MovePointerTo(*bar, 4, py);
    Pump(50);
    Button(1, false);
    Pump(200);
    EXPECT_TRUE(infoBar.IsVisible());
    EXPECT_TRUE(gForwarded.empty());
}

TEST_F(MainWindowGui, DiskSpaceWarningShowsANoteWithoutButtons) {
    GuiMainWindow w;
    Start(w);
    // With 400 the check fails and shows a plain note of kind 0 with no button caption. The note
    // names '/proc', not the path passed in.
    EXPECT_FALSE(w.DiskSpaceCheckFreeMB("/proc/self", 400));
    EXPECT_TRUE(w.GetInfoBar().IsVisible());
    EXPECT_EQ(w.GetInfoBar().GetKind(), 0);
    EXPECT_FALSE(w.GetInfoBar().GetButton(0).HasCaption());
    EXPECT_NE(std::string(w.GetInfoBar().GetText()).find("'/proc'"), std::string::npos);
    EXPECT_TRUE(w.DiskSpaceCheckFreeMB("/proc/self", 300));
}

// The delegate's start of the main window, whose single-instance check runs
// once in a process: a suite of its own.
class MainWindowDelegate : public MainWindowGui {};

TEST_F(MainWindowDelegate, ShowsTheWindowAlsoWhenNotShownAtStartup) {
    LUserSettingSetBool("Settings", "MainWindowShownAtStartup", false);
    // Static so that the factory lambda, which captures nothing, can hand back the window it
    // makes. The delegate owns the window, and made is only a view of it.
    static TestMainWindow* made = nullptr;
    LAppDelegate delegate([]() -> std::unique_ptr<LMainWindow> {
        auto w = std::make_unique<TestMainWindow>();
        made = w.get();
        return w;
    });
    // The window is created during will-finish; did-finish then shows it even though the setting
    // was turned off.
    delegate.applicationWillFinishLaunching();
    ASSERT_NE(made, nullptr);
    delegate.applicationDidFinishLaunching();
    EXPECT_TRUE(made->IsWindowVisible());
    // The delegate's answer changes with the window: false while the main window exists, true once
    // it has been destroyed.
    EXPECT_FALSE(delegate.applicationShouldTerminateAfterLastWindowClosed());
    ASSERT_TRUE(WaitFor([&] { return !made->log.empty() && made->log.back() == "ready"; }));
    made->MainWindowDestroy();
    EXPECT_TRUE(delegate.applicationShouldTerminateAfterLastWindowClosed());
    delegate.applicationWillTerminate();
    // After applicationWillTerminate the delegate no longer holds a main window.
    EXPECT_EQ(delegate.GetMainWindow(), nullptr);
}

}  // namespace
