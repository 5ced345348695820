// The application delegate without a display: a refused installation, the
// bookkeeping at the end of the run; and the small platform classes beside it.
#include "mac/mainwindow/app_delegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/system/settings/user_settings.h"
#include "mac/mainwindow/cocoa_apple_script.h"
#include "mac/mainwindow/mac_document.h"
#include "mac/mainwindow/main_window.h"
#include "mac/mainwindow/main_window_services.h"
#include "tests/library/system/settings_home.h"

namespace {

// Every recording hook and the window factory append here, so a test sees which ran and in what
// order; SetUp clears it.
std::vector<std::string> gCalls;

class AppDelegate : public ::testing::Test {
protected:
    // The services are reset and then replaced by recording lambdas; install returning false is
    // the refused installation.
    void SetUp() override {
        LResetMainWindowServices();
        gCalls.clear();
        LMainWindowServices& s = LGetMainWindowServices();
        s.install = [] {
            gCalls.push_back("install");
            return false;
        };
        s.addToDock = [] { gCalls.push_back("dock"); };
        s.launchAtLoginUserRemove = [] { gCalls.push_back("login removed"); };
    }
    // Resets again so the next test starts from the default services.
    void TearDown() override { LResetMainWindowServices(); }
    // Settings written by a test go to a temporary home for that test alone.
    TemporarySettingsHome home;
};

// A window factory that records being called; the tests expect it never to run.
std::unique_ptr<LMainWindow> NoWindowExpected() {
    gCalls.push_back("window made");
    return nullptr;
}

// The install hook runs and refuses, the window factory never runs, and with no window the
// application ends after its last window closes.
TEST_F(AppDelegate, ARefusedInstallationMakesNoMainWindow) {
    LAppDelegate delegate(NoWindowExpected);
    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching();
    EXPECT_EQ(delegate.GetMainWindow(), nullptr);
    EXPECT_TRUE(delegate.applicationShouldTerminateAfterLastWindowClosed());
    EXPECT_EQ(gCalls, std::vector<std::string>{"install"});
    // Events from outside have nobody to go to.
    zephon::ui::AppleEvent quit;
    quit.eventId = zephon::ui::kQuitApplication;
    // A quit event with no main window to take it; the test only needs the call to return.
    delegate.handleAppleEvent(quit);
    delegate.applicationWillTerminate();
}

// The two saved flags make the end of the run add to the dock and remove the login entry; both
// flags are used up, so a second end does nothing.
TEST_F(AppDelegate, TheEndOfTheRunFinishesTheInstallationAndRemovesTheLoginEntry) {
    LUserSettingSetBool("Settings", "ContinueInstallAtExit", true);
    LUserSettingSetBool("Settings", "DisableLaunchAtLogin", true);
    LAppDelegate delegate(NoWindowExpected);
    delegate.applicationWillTerminate();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"dock", "login removed"}));
    // The default passed is true, so false here means the flag was written false, not deleted.
    EXPECT_FALSE(LUserSettingGetBool("Settings", "ContinueInstallAtExit", true));
    EXPECT_FALSE(LUserSettingTestExists("Settings", "DisableLaunchAtLogin"));
    gCalls.clear();
    delegate.applicationWillTerminate();
    EXPECT_TRUE(gCalls.empty());
}

// With no script engine, every run fails and gives null, and loading a missing file gives null
// with an error text.
TEST(CocoaAppleScript, RunsFailWithoutAScriptEngine) {
    LCocoaAppleScript script("on greet(name)\nend greet");
    EXPECT_FALSE(script.run(nullptr, "Greet", {"you"}));
    EXPECT_EQ(script.runWithEventDescriptorReturn(nullptr, "Greet"), nullptr);
    EXPECT_EQ(script.runWithEventDescriptorReturn(nullptr, "Greet", {"you"}), nullptr);
    std::string error;
    EXPECT_EQ(LCocoaAppleScript::initWithContentsOfURL("file:///no/such/script.scpt", &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(CocoaAppleScript, TheCallNamesTheHandlerInLowerCase) {
    const std::vector<std::string> parameters{"a", "b"};
    // The handler name "DoThis" is sent as "dothis", and the parameters go as the direct object;
    // null parameters mean no direct object.
    const zephon::ui::AppleEvent call = LCocoaAppleScript::SubroutineCall("DoThis", &parameters);
    EXPECT_EQ(call.eventClass, zephon::ui::FourCharCode("ascr"));
    EXPECT_EQ(call.eventId, zephon::ui::FourCharCode("psbr"));
    EXPECT_EQ(call.propertyData, "dothis");
    EXPECT_TRUE(call.hasDirectObject);
    EXPECT_EQ(call.directObject, parameters);
    EXPECT_FALSE(LCocoaAppleScript::SubroutineCall("x", nullptr).hasDirectObject);
}

TEST(MacDocument, ReadsNothingAndSucceeds) {
    LMacDocument document;
    EXPECT_TRUE(document.readFromData(nullptr, 0, "public.audio"));
}

}  // namespace
