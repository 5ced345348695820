/*
 * Exercises the update check end to end: parsing the version file, fetching it over TLS from the
 * version server, the alerts of the menu command, the newer version kept in settings, and the
 * start-up decision made by LAboutCheckOSVersion. The VersionCheck fixture installs a recording
 * user interface, a recording launcher and a fixed environment through the library's global
 * setters. It also points the maker host names at a loopback TLS server or at a closed port. Each
 * case then compares the recorded dialogs, alerts, commands and opened addresses. Every fixture
 * gets its own temporary settings home, so no case sees another test's settings.
 */
#include "library/online/version_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "library/online/maker_hosts.h"
#include "library/system/settings/user_settings.h"
#include "platform/shell/desktop.h"
#include "tests/library/online/loopback_server.h"
#include "tests/library/online/online_test_support.h"
#include "tests/library/system/settings_home.h"

namespace {

using loopback::Exchange;
using loopback::LoopbackServer;
using loopback::ServerOptions;
using online_test::TestInterface;
using online_test::TrustTestAuthority;

// Every setting the checks read or write in these tests lives under this section.
constexpr const char* kSection = "Settings";

// The window is only handed on to the alerts, which this test records.
LWindow& SomeWindow() {
    alignas(16) static unsigned char storage[16];
    return *reinterpret_cast<LWindow*>(storage);
}

// Records what the user would have seen and answers from a script.
class RecordingInterface : public LOnlineUserInterface {
public:
    // Runs the work at once on this thread and records only the title. With userStops set, the
    // interface is built with 0 rather than -1, and the "the user stops" start-up case expects
    // that to end the check before any connection and return false.
    LProcessResult RunProgressDialog(LWindow*, const char* title,
                                     const std::function<LProcessResult(LProcessInterface&)>& work) override {
        dialogs.push_back(title);
        TestInterface iface(userStops ? 0 : -1);
        return work(iface);
    }
    void DisplayOkInfo(LWindow*, const char* text, const char* title) override {
        alerts.push_back(std::string(title) + ": " + text);
    }
    // Records the title, the text and both button labels in brackets. It answers as if the first
    // button (okText) was pressed only when pressFirst is set.
    bool DisplayOkCancel(LWindow*, const char* text, const char* title, const char* okText,
                         const char* cancelText) override {
        alerts.push_back(std::string(title) + ": " + text + " [" + okText + "|" + cancelText + "]");
        return pressFirst;
    }
    // The choices end at an entry whose id is 0. Each choice is recorded as its id then its text,
    // and menuChoice is returned as the chosen id, as with the 5001 and 5002 of the follow menu.
    int DialogMenu(LWindow*, const char* title, const char*, const LOnlineMenuChoice* choices) override {
        std::string entry = std::string(title) + ":";
        for (const LOnlineMenuChoice* choice = choices; choice->id != 0; ++choice) {
            entry += " " + std::to_string(choice->id) + " " + choice->text;
        }
        alerts.push_back(entry);
        return menuChoice;
    }
    // Commands are kept in the order asked, so a case can compare whole sequences such as sign-up
    // then Twitter.
    void RunCommand(LOnlineCommand command) override { commands.push_back(command); }

    // Answers for the next dialogs. The defaults let the work run, press the second button and
    // pick no listed menu entry, since 0 only marks the end of the list.
    bool userStops = false;
    bool pressFirst = false;
    int menuChoice = 0;
    std::vector<std::string> dialogs;
    std::vector<std::string> alerts;
    std::vector<LOnlineCommand> commands;
};

// Records each address the checks ask the desktop to open and reports success, so no browser
// starts.
class RecordingLauncher : public platform::shell::DesktopLauncher {
public:
    bool LaunchDefaultForUri(const std::string& uri) override {
        opened.push_back(uri);
        return true;
    }
    bool ShowItems(const std::vector<std::string>&) override { return true; }
    std::vector<std::string> opened;
};

// Answers the check's questions about time and platform from fields a case sets. now, build and
// the release date start equal, and the tests move now and the release date by whole months from
// build.
class FixedEnvironment : public LVersionCheckEnvironment {
public:
    LDateTime Now() const override { return now; }
    LDateTime BuildDate() const override { return build; }
    int PlatformVersion() const override { return platform; }
    bool IsPlatformLaterThanSupported() const override { return tooNew; }
    LDateTime PlatformReleaseDate() const override { return released; }
    bool IsLaunchedAtLogin() const override { return atLogin; }

    LDateTime build = LDateTime(2025, 1, 1, 12, 0, 0);
    LDateTime now = build;
    LDateTime released = build;
    // Compared with the OSCheck setting: a stored value equal to this one means this platform was
    // already checked, and a finished check writes it there.
    int platform = 1402;
    bool tooNew = false;
    bool atLogin = false;
};

// A private home, the seams installed, and the version server on a
// loopback TLS server (or a closed port) with the maker's web site named
// "www.maker.test".
class VersionCheck : public ::testing::Test {
protected:
    // Members are built before this body runs, so the seams are installed pointing at live
    // objects. Update offers start enabled, and the version server starts on a closed port until a
    // test serves a file.
    VersionCheck() {
        LOnlineSetUserInterface(&ui);
        platform::shell::SetDesktopLauncher(&launcher);
        LVersionCheckSetEnvironment(&environment);
        LMakerHosts::Set(LMakerHostRole::WebSite, "www.maker.test");
        LSettingSetBool(kSection, "PromptUpdateDisabled", false);
        ServeNothing();
    }
    // This body runs before the members are destroyed, so the library is unhooked from ui,
    // launcher and environment while they still exist.
    ~VersionCheck() override {
        LOnlineSetUserInterface(nullptr);
        platform::shell::SetDesktopLauncher(nullptr);
        LVersionCheckSetEnvironment(nullptr);
    }

    // The server answers a single exchange: a bare HTTP/1.0 200 header, then the file. emplace
    // destroys any earlier server first, and the version server role is repointed at this server's
    // host and port.
    void Serve(const std::string& versionFile) {
        ServerOptions options;
        options.tls = true;
        server.emplace(std::vector<Exchange>{Exchange::Answer("HTTP/1.0 200 OK\r\n\r\n" + versionFile)}, options);
        LMakerHosts::Set(LMakerHostRole::VersionServer, server->Host().c_str());
    }
    // Connections to this port fail, which the checks report as no version information. Any
    // earlier server is kept, so ServerConnections still counts it unless it is reset.
    void ServeNothing() {
        const std::string closed = "127.0.0.1:" + std::to_string(loopback::ClosedPort());
        LMakerHosts::Set(LMakerHostRole::VersionServer, closed.c_str());
    }
    // Zero when no server was ever served or after it was reset.
    int ServerConnections() const { return server ? server->Connections() : 0; }

    TemporarySettingsHome home;
    TrustTestAuthority trust;
    RecordingInterface ui;
    RecordingLauncher launcher;
    FixedEnvironment environment;
    std::optional<LoopbackServer> server;
};

// Keys must come as version, info, then download. A leading HTTP header is skipped, and the
// trailing & is optional.
TEST(VersionFile, KeysAreReadInTheirOrder) {
    struct Case {
        const char* text;
        bool parsed;
        double version;
        const char* info;
        const char* download;
    };
    // A version that is not a number, or that overflows a double, reads as 0, and 5e7 is capped at
    // 1e6, yet in each case the record still parses. A missing or empty download, or keys out of
    // order, fail the whole parse.
    const Case cases[] = {
        {"version=7.1&info=https://w.test/new&download=https://w.test/get&", true, 7.1, "https://w.test/new",
         "https://w.test/get"},
        {"HTTP/1.0 200 OK\r\n\r\nversion=7.03&info=i&download=d", true, 7.03, "i", "d"},
        {"version=7.1&info=i&", false, 0, "", ""},
        {"info=i&download=d&version=8&", false, 0, "", ""},
        {"version=abc&info=i&download=d&", true, 0, "i", "d"},
        {"version=1e400&info=i&download=d&", true, 0, "i", "d"},
        {"version=5e7&info=i&download=d&", true, 1e6, "i", "d"},
        {"version=7.1&info=i&download=", false, 0, "", ""},
    };
    for (const Case& c : cases) {
        LProcessCheckForVersionUpdates record;
        EXPECT_EQ(LVersionFileParse(c.text, record), c.parsed) << c.text;
        if (c.parsed) {
            EXPECT_DOUBLE_EQ(record.version, c.version) << c.text;
            EXPECT_STREQ(record.info, c.info) << c.text;
            EXPECT_STREQ(record.download, c.download) << c.text;
        }
    }
    // A 400-character info value is cut rather than refused: 259 characters are kept.
    LProcessCheckForVersionUpdates record;
    const std::string longValue = "version=1&info=" + std::string(400, 'i') + "&download=d";
    ASSERT_TRUE(LVersionFileParse(longValue.c_str(), record));
    EXPECT_EQ(strlen(record.info), 259u);
}

// Process runs the fetch directly with a TestInterface and no dialog; 0 means the file was fetched
// and parsed.
TEST_F(VersionCheck, TheFileComesOverHttpsFromTheVersionServer) {
    Serve("version=7.1&info=https://www.maker.test/new&download=https://www.maker.test/get&");
    TestInterface iface;
    LProcessCheckForVersionUpdates record;
    ASSERT_EQ(Process(iface, record), 0);
    EXPECT_DOUBLE_EQ(record.version, 7.1);
    EXPECT_EQ(iface.status[0], "Checking for updated version...");
    EXPECT_EQ(iface.status[1], "This should be quick. Please wait a moment...");
    // The request is a plain HTTP/1.0 GET of this platform's version file, with a Host header
    // naming the server's own host and port.
    ASSERT_TRUE(server->WaitForRequests(1));
    EXPECT_EQ(server->Requests().at(0), "GET /versions/zephon_mac.txt HTTP/1.0\r\nHost: " + server->Host() + "\r\n\r\n");
}

// Each case drives LAboutCheckForVersionUpdate and compares everything the user would see: the
// progress dialog title, the alerts in order, the commands run and the addresses opened.
TEST_F(VersionCheck, TheMenuCommandAnswersInAlerts) {
    const std::string newer = "version=7.1&info=https://www.maker.test/new&download=https://www.maker.test/get&";
    struct Case {
        const char* what;
        const char* versionFile;
        bool pressFirst;
        int menuChoice;
        bool promptDisabled;
        std::vector<std::string> alerts;
        std::vector<LOnlineCommand> commands;
        std::vector<std::string> opened;
    };
    const std::string current =
        "Version Current: You are using the current version.\r\n\r\nSign up to the Trelm Version Update Newsletter "
        "today to be notified of future releases. [Sign Up|Maybe Later]";
    const std::string follow =
        "Follow Trelm Software Releases: 5001 Follow version updates on Facebook 5002 Follow version updates on "
        "Twitter";
    const std::string offer =
        "Updated Version Available: An updated version of Zephon is now available for download online. Do you want "
        "to see more information about the new version? [View|Cancel]";
    const std::string unavailable =
        "No Version Information: Online version information for Zephon is not currently available.";
    // Pressing the first button on the current-version alert asks for the newsletter sign-up, and
    // the follow menu's 5001 and 5002 pick Facebook and Twitter. With a newer version, View opens
    // the info page only when it is https on the maker's web site, so file, other-host and plain
    // http pages are offered but not opened. With PromptUpdateDisabled no alert is shown at all.
    const std::vector<Case> cases = {
        {"no server", nullptr, false, 0, false, {unavailable}, {}, {}},
        {"a file without download=", "version=7.1&info=https://www.maker.test/new&", false, 0, false, {unavailable},
         {}, {}},
        {"the same version, signing up and following on Twitter", "version=7.03&info=i&download=d&", true, 5002, false,
         {current, follow}, {LOnlineCommand::NewsletterSignup, LOnlineCommand::FollowTwitter}, {}},
        {"the same version, later, on Facebook", "version=7.03&info=i&download=d&", false, 5001, false,
         {current, follow}, {LOnlineCommand::LikeFacebook}, {}},
        {"a newer version, viewed", newer.c_str(), true, 0, false, {offer}, {}, {"https://www.maker.test/new"}},
        {"a newer version, cancelled", newer.c_str(), false, 0, false, {offer}, {}, {}},
        {"a newer version, offers turned off", newer.c_str(), true, 0, true, {}, {}, {}},
        {"a local file as the page", "version=7.1&info=file:///etc/passwd&download=d&", true, 0, false, {offer}, {},
         {}},
        {"a page on another host", "version=7.1&info=https://evil.test/&download=d&", true, 0, false, {offer}, {}, {}},
        {"a plain http page", "version=7.1&info=http://www.maker.test/&download=d&", true, 0, false, {offer}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.versionFile != nullptr) {
            Serve(c.versionFile);
        } else {
            ServeNothing();
        }
        // Assigned rather than replaced, because the library holds a pointer to ui. This clears
        // the records and answers left by the previous case.
        ui = RecordingInterface();
        ui.pressFirst = c.pressFirst;
        ui.menuChoice = c.menuChoice;
        launcher.opened.clear();
        LSettingSetBool(kSection, "PromptUpdateDisabled", c.promptDisabled);
        // Starting each case from 0 lets the check below show that the menu command did not write
        // the known version.
        LSettingSetInt(kSection, "NewerVersion", 0);
        LAboutCheckForVersionUpdate(SomeWindow());
        EXPECT_EQ(ui.dialogs, std::vector<std::string>{"Checking for Updates"});
        EXPECT_EQ(ui.alerts, c.alerts);
        EXPECT_EQ(ui.commands, c.commands);
        EXPECT_EQ(launcher.opened, c.opened);
        // The menu command leaves the known version alone.
        EXPECT_EQ(LSettingGetInt(kSection, "NewerVersion", 0), 0);
    }
}

// LAboutAppUpdateVersionGet stores the served version as the rounded version × 100 under
// NewerVersion. Passing true asks the server without a progress dialog.
TEST_F(VersionCheck, TheKnownVersionIsStoredInHundredths) {
    struct Case {
        const char* served;
        int stored;
    };
    // Rounded, so that 7.04 is not stored as the 703 that cutting gives.
    const Case cases[] = {{"7.1", 710}, {"7.04", 704}, {"8.03", 803}, {"junk", 0}};
    // junk parses as version 0, so 0 is stored.
    for (const Case& c : cases) {
        Serve(std::string("version=") + c.served + "&info=i&download=d&");
        // Deleted first so that the -1 default below would reveal a case that stored nothing.
        LSettingDeleteItem(kSection, "NewerVersion");
        double newer = -1;
        ASSERT_EQ(LAboutAppUpdateVersionGet(newer, true), 0) << c.served;
        EXPECT_EQ(LSettingGetInt(kSection, "NewerVersion", -1), c.stored) << c.served;
        // ui is not reset in this loop, so an empty list means no iteration opened a dialog.
        EXPECT_TRUE(ui.dialogs.empty()) << c.served;
    }
    // A stored newer version needs no server.
    ServeNothing();
    // 710 reads back as 7.1, which is newer than the 7.03 the alerts name, so 0 is returned
    // without a fetch.
    LSettingSetInt(kSection, "NewerVersion", 710);
    double newer = 0;
    EXPECT_EQ(LAboutAppUpdateVersionGet(newer, false), 0);
    EXPECT_DOUBLE_EQ(newer, 7.1);
    EXPECT_TRUE(ui.dialogs.empty());
    // One that is not newer does, here in a dialog.
    LSettingSetInt(kSection, "NewerVersion", 703);
    // With false the fetch runs inside the "Checking for Updates" dialog. The closed port makes it
    // fail, and 2 is returned.
    EXPECT_EQ(LAboutAppUpdateVersionGet(newer, false), 2);
    EXPECT_DOUBLE_EQ(newer, 7.03);
    EXPECT_EQ(ui.dialogs, std::vector<std::string>{"Checking for Updates"});
}

// One start-up scenario. The input defaults are a build 20 months old, a platform released 12
// months ago, and an OSCheck that does not match the platform. The fields after Expected say what
// LAboutCheckOSVersion should do.
struct StartCase {
    const char* what;
    bool atLogin = false;
    int monthsSinceBuild = 20;
    bool afterCrash = false;
    // When set, LastCrashCheck is one hour before now; otherwise it is 0.
    bool recentCrashCheck = false;
    // When set, OSCheck holds the environment's platform; otherwise it holds 1015, which differs
    // from the 1402 used here.
    bool osCheckMatches = false;
    bool osCheckRequired = false;
    bool tooNew = false;
    int monthsSincePlatformRelease = 12;
    int storedNewer = 0;
    const char* served = nullptr;
    bool userStops = false;
    bool pressFirst = false;
    // Expected:
    bool goesOn = true;
    bool serverAsked = false;
    const char* alertTitle = nullptr;
    // Whether OSCheck is rewritten to the platform by the check.
    bool osCheckStored = false;
    bool homePage = false;
};

// Each case sets time, platform, crash flags and stored values, then calls LAboutCheckOSVersion
// once. It checks the result, whether the server was contacted, the single alert's title, the
// stored platform and the commands.
TEST_F(VersionCheck, TheStartUpDecides) {
    std::vector<StartCase> cases;
    auto add = [&cases](StartCase c) { cases.push_back(c); };
    // Traced rules. At login nothing is checked, even after a crash. A build 2 months old is
    // checked after a crash unless a crash check ran an hour ago, while one 10 months old is
    // checked even then. A platform already checked, or released 61 months ago, is skipped. A
    // stored newer version alerts without the server. Pressing the first button returns false and
    // asks for the home page. A too-new platform with the check required returns false and leaves
    // OSCheck unchanged.
    add({.what = "launched at login", .atLogin = true, .afterCrash = true, .served = "7.1"});
    add({.what = "a young build", .monthsSinceBuild = 10, .served = "7.1"});
    add({.what = "a young build after a crash", .monthsSinceBuild = 2, .afterCrash = true, .served = "7.03",
         .serverAsked = true, .osCheckStored = true});
    add({.what = "a young build after a recent crash check", .monthsSinceBuild = 2, .afterCrash = true,
         .recentCrashCheck = true, .served = "7.1"});
    add({.what = "an old build after a recent crash check", .monthsSinceBuild = 10, .afterCrash = true,
         .recentCrashCheck = true, .served = "7.1", .serverAsked = true, .alertTitle = "Updated Version Available",
         .osCheckStored = true});
    add({.what = "this platform was checked", .osCheckMatches = true, .served = "7.1"});
    add({.what = "a platform five years old", .monthsSincePlatformRelease = 61, .served = "7.1"});
    add({.what = "nothing newer", .served = "7.03", .serverAsked = true, .osCheckStored = true});
    add({.what = "newer, maybe later", .served = "7.1", .serverAsked = true,
         .alertTitle = "Updated Version Available", .osCheckStored = true});
    add({.what = "newer, get it", .served = "7.1", .pressFirst = true, .goesOn = false, .serverAsked = true,
         .alertTitle = "Updated Version Available", .osCheckStored = true, .homePage = true});
    add({.what = "newer known without the server", .storedNewer = 710, .alertTitle = "Updated Version Available",
         .osCheckStored = true});
    add({.what = "a platform too new", .osCheckRequired = true, .tooNew = true, .monthsSincePlatformRelease = 61,
         .served = "7.1", .goesOn = false, .serverAsked = true, .alertTitle = "Updated Version Required"});
    add({.what = "too new but the check not required", .tooNew = true, .served = "7.1", .serverAsked = true,
         .alertTitle = "Updated Version Available", .osCheckStored = true});
    add({.what = "no server", .goesOn = true});
    add({.what = "the user stops", .served = "7.1", .userStops = true, .goesOn = false});
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.served != nullptr) {
            Serve(std::string("version=") + c.served + "&info=https://www.maker.test/n&download=d&");
        } else {
            // Reset so that the previous case's server is not counted as asked.
            server.reset();
            ServeNothing();
        }
        ui = RecordingInterface();
        ui.userStops = c.userStops;
        ui.pressFirst = c.pressFirst;
        environment.atLogin = c.atLogin;
        // Months are counted forward from build, and the platform's release backward from now, so
        // 61 months puts the release just over five years before now.
        environment.now = environment.build.AdjustByMonths(c.monthsSinceBuild);
        environment.released = environment.now.AdjustByMonths(-c.monthsSincePlatformRelease);
        environment.tooNew = c.tooNew;
        LSettingSetBool(kSection, "VersionCheckAfterCrash", c.afterCrash);
        // An hour before now marks a recent crash check; 0 marks none.
        LSettingSetTimeT(kSection, "LastCrashCheck", c.recentCrashCheck ? (environment.now - 3600).GetTimeT() : 0);
        LSettingSetInt(kSection, "OSCheck", c.osCheckMatches ? environment.platform : 1015);
        LSettingSetInt(kSection, "NewerVersion", c.storedNewer);

        EXPECT_EQ(LAboutCheckOSVersion(c.osCheckRequired), c.goesOn);
        EXPECT_EQ(ServerConnections() != 0, c.serverAsked);
        if (c.alertTitle == nullptr) {
            EXPECT_TRUE(ui.alerts.empty());
        } else {
            ASSERT_EQ(ui.alerts.size(), 1u);
            EXPECT_EQ(ui.alerts[0].rfind(std::string(c.alertTitle) + ":", 0), 0u) << ui.alerts[0];
        }
        const bool platformStored = c.osCheckStored || c.osCheckMatches;
        // Cases that already match OSCheck keep it; the others show whether the check wrote the
        // platform over 1015.
        EXPECT_EQ(LSettingGetInt(kSection, "OSCheck", 0), platformStored ? environment.platform : 1015);
        EXPECT_EQ(ui.commands == std::vector<LOnlineCommand>{LOnlineCommand::HomePage}, c.homePage);
        // Read and deleted by every check that is not at login.
        EXPECT_EQ(LUserSettingTestExists(kSection, "VersionCheckAfterCrash"), c.atLogin);
    }
}

// With the platform too new and the check required, the alert names the running version and the
// maker's web site host. Pressing Get New Version runs the home page command, and start-up does
// not go on.
TEST_F(VersionCheck, TheTooNewAlertNamesTheLimits) {
    Serve("version=7.1&info=i&download=d&");
    environment.now = environment.build.AdjustByMonths(20);
    environment.tooNew = true;
    ui.pressFirst = true;
    EXPECT_FALSE(LAboutCheckOSVersion(true));
    ASSERT_EQ(ui.alerts.size(), 1u);
    EXPECT_EQ(ui.alerts[0],
              "Updated Version Required: This version of Zephon Audio Effect Processor (v 7.03) will only work on macOS "
              "15.1 or earlier. A newer version is available for download on www.maker.test. [Get New "
              "Version|Cancel]");
    EXPECT_EQ(ui.commands, std::vector<LOnlineCommand>{LOnlineCommand::HomePage});
}

// A check after a crash stamps LastCrashCheck with now, which later start-ups compare against, and
// it deletes the crash flag.
TEST_F(VersionCheck, ACrashCheckIsRecorded) {
    Serve("version=7.03&info=i&download=d&");
    environment.now = environment.build.AdjustByMonths(2);
    LSettingSetBool(kSection, "VersionCheckAfterCrash", true);
    EXPECT_TRUE(LAboutCheckOSVersion(false));
    EXPECT_EQ(LSettingGetTimeT(kSection, "LastCrashCheck", 0), environment.now.GetTimeT());
    EXPECT_FALSE(LUserSettingTestExists(kSection, "VersionCheckAfterCrash"));
}

}  // namespace
