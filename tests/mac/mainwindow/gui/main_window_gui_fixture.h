#pragma once
// The main window on a display: a test main window that closes in order
// when a test ends with it open, and its start as the delegate runs it,
// with the service hooks at their defaults.

#include "gui_fixture.h"
#include "mac/gui/gui_init.h"
#include "mac/mainwindow/main_window_services.h"
#include "mac/shell/native_window.h"
#include "test_main_window.h"
#include "tests/library/system/settings_home.h"

class GuiMainWindow : public mainwindow_test::TestMainWindow {
public:
    ~GuiMainWindow() override {
        if (IsWindowValid()) MainWindowDestroy();
    }
};

class MainWindowGuiTest : public GuiTest {
protected:
    static void SetUpTestSuite() {
        GuiTest::SetUpTestSuite();
        LGuiInit();
    }
    void SetUp() override {
        GuiTest::SetUp();
        LResetMainWindowServices();
    }
    void TearDown() override {
        LResetMainWindowServices();
        GuiTest::TearDown();
    }
    // Without the single-instance and system checks; waits until the
    // window is ready and has the keyboard.
    void Start(GuiMainWindow& w) {
        w.MainWindowInitCommon();
        w.ShowWindow(true);
        ASSERT_TRUE(WaitFor([&] { return !w.log.empty() && w.log.back() == "ready"; }));
        ASSERT_TRUE(WaitFor([&] { return w.GetPlatformWindow()->isKeyWindow(); }));
        Pump(100);
    }

    TemporarySettingsHome home;
};
