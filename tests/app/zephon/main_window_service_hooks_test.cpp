// The main window's hooks, once the executable has connected them, reach
// the installation, launch at login, usage and related-program services.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/zephon/main_window_service_hooks.h"
#include "library/foundation/string_helpers.h"
#include "library/online/install/applications_folder.h"
#include "library/online/install/install_run.h"
#include "library/online/install/installer.h"
#include "library/online/launch/launch_at_login.h"
#include "library/system/settings/user_settings.h"
#include "mac/dialogs/install/related_programs_page.h"
#include "mac/mainwindow/main_window_services.h"
#include "tests/library/online/command_line_for_test.h"
#include "tests/library/system/settings_home.h"

namespace {

namespace fs = std::filesystem;

// Reads a string setting with "<absent>" as the default, so a test can tell a setting that was
// never stored from one stored empty or as "0".
std::string Setting(const char* section, const char* name) {
    char value[260];
    LUserSettingGetString(section, name, "<absent>", value);
    return value;
}

// Returns the whole file as text; a file that does not exist yields an empty string, which the
// find checks below then fail on.
std::string ReadText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Each test runs against the real hook table, with the installer pointed at a bundle and an
// applications folder inside the temporary settings home.
class ServiceHooks : public testing::Test {
protected:
    // Members are built before this body runs, so home.Folder() is usable here; the hooks are
    // connected before anything in a test calls through services.
    ServiceHooks() {
        LConnectMainWindowServices();
        // A bundle with an executable under Contents/MacOS, in a Downloads folder, so that
        // install() finds a running bundle to work from.
        bundle = home.Folder() + "/Downloads/Zephon.app";
        fs::create_directories(bundle + "/Contents/MacOS");
        std::ofstream(bundle + "/Contents/MacOS/Zephon") << "#!/bin/sh\n";
        fs::create_directories(home.Folder() + "/opt");
        LInstallSetRunningBundleForTests(bundle.c_str());
        LInstallSetApplicationsFolderForTests((home.Folder() + "/opt").c_str());
        // No request leaves: the reference data is there already.
        LUserSettingSetString("Software", "RefData", "theme=x");
    }
    // Undoes the test overrides, the installer's state, the stored bundle path and the hook table;
    // they live for the whole process and would otherwise carry into the next test.
    ~ServiceHooks() override {
        LInstallSetRunningBundleForTests("");
        LInstallSetApplicationsFolderForTests("");
        LInstallResetForTests();
        LInstaller::szBundlePath[0] = 0;
        LResetMainWindowServices();
    }

    TemporarySettingsHome home;
    std::string bundle;
    LMainWindowServices& services = LGetMainWindowServices();
};

TEST_F(ServiceHooks, TheFirstRunInstallsOnceAndTheLauncherEntryWaitsForTheExit) {
    // A first run stores the version and both install dates as the same value, registers the MIME
    // package, and sets ContinueInstallAtExit; the launcher entry is not written yet.
    ASSERT_TRUE(services.install());
    EXPECT_EQ(Setting("Settings", "CurrentVersion"), "7.03");
    EXPECT_EQ(Setting("Settings", "ContinueInstallAtExit"), "1");
    const std::string installDate = Setting("Settings", "InstallDate");
    EXPECT_NE(installDate, "<absent>");
    EXPECT_EQ(Setting("Settings", "InstallDateFirst"), installDate);
    EXPECT_TRUE(fs::exists(home.Folder() + "/data/mime/packages/com.trelmsoftware.zephon.xml"));
    const std::string entry = home.Folder() + "/data/applications/com.trelmsoftware.zephon.desktop";
    EXPECT_FALSE(fs::exists(entry)) << "the launcher entry comes at the exit";

    // addToDock is the step the test expects to write the launcher entry, and the entry names the
    // bundle's path.
    services.addToDock();
    EXPECT_NE(ReadText(entry).find(bundle), std::string::npos) << ReadText(entry);

    // The next start is a plain one.
    LUserSettingSetBool("Settings", "ContinueInstallAtExit", false);
    // With ContinueInstallAtExit cleared, install() still succeeds, keeps the first install date
    // and leaves the flag at "0".
    EXPECT_TRUE(services.install());
    EXPECT_EQ(Setting("Settings", "InstallDate"), installDate);
    EXPECT_EQ(Setting("Settings", "ContinueInstallAtExit"), "0");
}

TEST_F(ServiceHooks, TheLauncherEntryNeedsABundle) {
    // Without a prior install() in this test, addToDock leaves no launcher entry behind.
    services.addToDock();
    EXPECT_FALSE(fs::exists(home.Folder() + "/data/applications/com.trelmsoftware.zephon.desktop"));
}

TEST_F(ServiceHooks, LaunchAtLoginIsTheAutostartEntry) {
    const std::string program = bundle + "/Contents/MacOS/Zephon";
    // Sets the process's command line to the bundle's program, which the autostart entry is then
    // expected to contain.
    CommandLineForTest commandLine({program});
    EXPECT_FALSE(services.isLaunchAtLoginUser());
    ASSERT_TRUE(services.launchAtLoginUser());
    EXPECT_NE(ReadText(LLaunchAtLoginPath()).find(program), std::string::npos);
    EXPECT_TRUE(services.isLaunchAtLoginUser());
    // Removal deletes the autostart file and also stores DisableLaunchAtLogin as "1".
    services.launchAtLoginUserRemove();
    EXPECT_FALSE(fs::exists(LLaunchAtLoginPath()));
    EXPECT_FALSE(services.isLaunchAtLoginUser());
    EXPECT_EQ(Setting("Settings", "DisableLaunchAtLogin"), "1");
}

TEST_F(ServiceHooks, DaysSinceTheFirstInstallationAreUnknownUntilItIsStored) {
    EXPECT_EQ(services.daysSinceFirstInstalled(), -1);
    // Three days of 86400 seconds before now, so the count is 3; before this it is -1.
    LUserSettingSetInt("Settings", "InstallDateFirst", int(time(nullptr)) - 3 * 86400);
    EXPECT_EQ(services.daysSinceFirstInstalled(), 3);
}

TEST_F(ServiceHooks, AVariantIsDrawnOnceAndReported) {
    const bool on = services.variantOn("CFRc");
    // Eight further calls must all agree with the first draw, so the variant is fixed once drawn.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(services.variantOn("CFRc"), on);
    EXPECT_NE(services.variantReport().find("CFR"), std::string::npos) << services.variantReport();
}

TEST_F(ServiceHooks, TrackingParametersFollowTheAddressEncoded) {
    // '&' and '=' in the stored value would split the query, so they must arrive as %26 and %3D.
    LUserSettingSetString("Software", "Ref", "a&b=c");
    const std::string page = "https://www.example.invalid/software/thanks.html";
    std::string url = page;
    services.trackingAppendCommon(url);
    // rfind(prefix, 0) == 0 checks that the URL starts with the page followed by
    // "?software=Zephon&".
    ASSERT_EQ(url.rfind(page + "?software=Zephon&", 0), 0u) << url;
    EXPECT_NE(url.find("&ref=a%26b%3Dc"), std::string::npos) << url;
    const size_t common = url.size();
    services.trackingAppendLongTerm(url, 200);
    EXPECT_GT(url.size(), common) << url;
}

TEST_F(ServiceHooks, RelatedCountsAreThoseOfTheOptionalProgramsPage) {
    EXPECT_EQ(services.relatedCount(), LRelatedProgramsPage::NumberRelatedItems(true));
    EXPECT_EQ(services.relatedNotInstalledCount(), LRelatedProgramsPage::NumberRelatedItemsNotInstalled());
    EXPECT_GT(services.relatedCount(), 0);
}

}  // namespace
