/*
 * Exercises the first-run install flow on a Unix desktop. A fake application bundle is built in a
 * temporary home's Downloads folder, and the installer's test hooks point it at that bundle and at
 * a temporary applications folder. RecordingInstallInterface stands in for the wizard and error
 * dialogs, and RecordingTools records external commands instead of running them. The fixture sets
 * every hook before each test and undoes them in its destructor, so installer state does not carry
 * from one test to the next. Tests then compare the settings written, the files placed in the
 * shared data folder, the recorded commands and golden files from the test data folder.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "library/foundation/string_helpers.h"
#include "library/online/install/bundle_copy.h"
#include "library/online/install/install_files.h"
#include "library/online/install/applications_folder.h"
#include "library/online/install/install_run.h"
#include "library/online/install/installer.h"
#include "library/system/files/file.h"
#include "library/system/process/authorization.h"
#include "library/system/settings/shared_settings.h"
#include "library/system/settings/user_settings.h"
#include "tests/library/online/online_test_support.h"
#include "tests/library/online/recording_tools.h"
#include "tests/library/system/settings_home.h"
#include "tests/test_folders.h"

namespace {

namespace fs = std::filesystem;
using online_test::ReadFile;
using online_test::WriteFile;

// Reads an expected file from the install subfolder of the test data directory; tests compare the
// whole text for equality.
std::string Golden(const std::string& name) { return ReadFile(zephon_test::DataDir() + "/online/install/" + name); }

// Keeps the permission bits together with setuid, setgid and sticky (mask 07777), and returns 0
// when stat fails, so a missing path reads as mode 0 instead of stopping the test.
unsigned Mode(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? unsigned(status.st_mode & 07777) : 0u;
}

// The "<absent>" default lets tests tell a deleted key from a key holding an empty value; the
// buffer is 260 bytes.
std::string Setting(const char* section, const char* name) {
    char value[260];
    LUserSettingGetString(section, name, "<absent>", value);
    return value;
}

// A bundle laid out as the build lays out the application: its version, an
// executable that leaves a mark when it runs, the referral text and the
// install folder.
void MakeBundle(const std::string& path, const char* version) {
    // Creates the executable folder and, in a second call, the nested install/sub folder whose
    // contents the installer copies recursively into the shared data folder.
    fs::create_directories(path + "/Contents/MacOS");
    fs::create_directories(path + "/Contents/Resources/resources/install/sub");
    WriteFile(path + "/Contents/Info.plist",
              std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                          "<plist version=\"1.0\"><dict>"
                          "<key>CFBundleIdentifier</key><string>com.trelmsoftware.zephon</string>"
                          "<key>CFBundleExecutable</key><string>Zephon</string>"
                          "<key>CFBundleVersion</key><string>") +
                  version + "</string></dict></plist>\n");
    const std::string program = path + "/Contents/MacOS/Zephon";
    // The script touches "$0.ran" next to itself, so the copy that was launched is known by where
    // the .ran file appears.
    WriteFile(program, "#!/bin/sh\ntouch \"$0.ran\"\n");
    // The broad 0777 mode is what lets the move test show that the installed executable ends at
    // 0755.
    chmod(program.c_str(), 0777);
    // Carries a CRLF ending and a second line; the first-run test expects Software/Ref to hold
    // only "partner-7", so just the first line is stored, without its line ending.
    WriteFile(path + "/Contents/Resources/resources/ref.txt", "partner-7\r\nsecond line\n");
    WriteFile(path + "/Contents/Resources/resources/install/voice.wav", "new voice");
    WriteFile(path + "/Contents/Resources/resources/install/mine.zpn", "shipped");
    WriteFile(path + "/Contents/Resources/resources/install/sub/deep.zpn", "deep");
    // World-writable here so the first-run test can check that the shared copy loses its group and
    // other write bits (mask 022).
    chmod((path + "/Contents/Resources/resources/install/voice.wav").c_str(), 0666);
}

// Polls up to 200 times at 25 ms, about five seconds in all, because the started copy runs in its
// own process; returns false on timeout.
bool WaitForFile(const std::string& path) {
    for (int i = 0; i < 200; ++i) {
        if (fs::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

// Counts wizard runs and returns whatever outcome a test configured. It records each error as
// "caption: text" and each related-programs value passed to InstallRelatedChain.
class RecordingInstallInterface : public LInstallUserInterface {
public:
    LInstallWizardOutcome RunWizard() override {
        ++wizards;
        return outcome;
    }
    void DisplayError(const char* caption, const char* text) override {
        errors.push_back(std::string(caption) + ": " + text);
    }
    void InstallRelatedChain(uint32_t programs) override { related.push_back(programs); }

    int wizards = 0;
    // Value-initialised by default; tests set translationAccepted, relatedProgramsToInstall or
    // cancelled before calling Install.
    LInstallWizardOutcome outcome;
    std::vector<std::string> errors;
    std::vector<uint32_t> related;
};

class InstallTest : public testing::Test {
protected:
    InstallTest() {
        downloads = home.Folder() + "/Downloads";
        applications = home.Folder() + "/opt";
        bundle = downloads + "/Zephon.app";
        // The bundle reports version 7.03, which is the version the tests expect to be written to
        // Settings/CurrentVersion.
        MakeBundle(bundle, "7.03");
        fs::create_directories(applications);
        LInstallSetRunningBundleForTests(bundle.c_str());
        LInstallSetApplicationsFolderForTests(applications.c_str());
        LInstallSetUserInterface(&ui);
        // No request leaves: the reference data is there already.
        LUserSettingSetString("Software", "RefData", "theme=x");
    }
    // Undoes the hooks with a null interface and empty paths, then resets the installer's
    // remaining state for the next test.
    ~InstallTest() override {
        LInstallSetUserInterface(nullptr);
        LInstallSetRunningBundleForTests("");
        LInstallSetApplicationsFolderForTests("");
        LInstallResetForTests();
    }
    std::string Shared(const std::string& name) const { return home.Folder() + "/data/Zephon/Shared/" + name; }

    // Declared first, so the temporary home is built before the tools and the interface and
    // destroyed after them.
    TemporarySettingsHome home;
    RecordingTools tools;
    RecordingInstallInterface ui;
    std::string downloads;
    std::string applications;
    std::string bundle;
};

TEST_F(InstallTest, TheFirstRunInstallsAndLeavesTheExpectedSettingsAndFiles) {
    // Both keys are seeded only to show that a first install deletes them.
    LUserSettingSetString("Settings", "Thanks", "1");
    LUserSettingSetString("Software", "SVar", "FG5h");
    // Install answers true when this run carries on; the move and translated-edition tests show it
    // answers false when the run hands over to another program.
    EXPECT_TRUE(Install());
    EXPECT_EQ(ui.wizards, 1);
    // On a first install the current install date and the first install date are the same value.
    EXPECT_EQ(Setting("Settings", "InstallDate"), Setting("Settings", "InstallDateFirst"));
    EXPECT_EQ(Setting("Settings", "CurrentVersion"), "7.03");
    EXPECT_EQ(Setting("Settings", "PreviousVersion"), "<absent>");
    EXPECT_TRUE(LUserSettingGetBool("Settings", "OSCheckRequired", false));
    EXPECT_TRUE(LUserSettingGetBool("Settings", "ContinueInstallAtExit", false));
    EXPECT_EQ(Setting("Settings", "RunsSinceLastInstall"), "0");
    EXPECT_EQ(Setting("Settings", "Thanks"), "<absent>");
    EXPECT_EQ(Setting("Software", "SVar"), "<absent>");
    EXPECT_EQ(Setting("Software", "Ref"), "partner-7");
    EXPECT_EQ(Setting("Software", "IID").size(), 11u);
    EXPECT_EQ(ReadFile(Shared("voice.wav")), "new voice");
    EXPECT_EQ(Mode(Shared("voice.wav")) & 022, 0u);
    EXPECT_EQ(ReadFile(Shared("sub/deep.zpn")), "deep");
    EXPECT_EQ(ReadFile(home.Folder() + "/data/mime/packages/com.trelmsoftware.zephon.xml"),
              Golden("com.trelmsoftware.zephon.xml"));
    // The order matters: the MIME database is refreshed before the default application is set for
    // the preset type.
    EXPECT_EQ(tools.Commands(), (std::vector<std::string>{
                                    "update-mime-database " + home.Folder() + "/data/mime",
                                    "xdg-mime default com.trelmsoftware.zephon.desktop application/x-zephon-preset",
                                }));
    // The dock entry waits for the end of the run.
    EXPECT_FALSE(fs::exists(home.Folder() + "/data/applications/com.trelmsoftware.zephon.desktop"));
}

// Each case seeds the Settings section and checks both the install decision and what Install then
// writes.
TEST_F(InstallTest, InstallRunDecisions) {
    struct Case {
        const char* name;
        const char* currentVersion;  // null: never installed
        long installDateFromProgram;  // seconds after the program's creation
        bool installs;
        const char* previousVersion;
    };
    const Case cases[] = {
        {"upgrade from 7.02", "7.02", 1000, true, "7.02"},
        {"same version", "7.03", 1000, false, "<absent>"},
        {"newer executable", "7.03", -1000, true, "<absent>"},
    };
    // The program was made just now.
    const time_t created = time(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the section first keeps one case's writes from deciding the next one.
        LUserSettingDeleteSection("Settings");
        LUserSettingSetString("Settings", "CurrentVersion", c.currentVersion);
        LUserSettingSetInt("Settings", "InstallDate", int(created + c.installDateFromProgram));
        // A fixed first date that every case expects unchanged, so a reinstall never resets it.
        LUserSettingSetInt("Settings", "InstallDateFirst", 1000);
        // Counted as a difference because ui keeps its count across cases.
        const int wizards = ui.wizards;
        EXPECT_EQ(LUnixInstallShouldInstall(), c.installs);
        EXPECT_TRUE(Install());
        EXPECT_EQ(ui.wizards - wizards, c.installs ? 1 : 0);
        EXPECT_EQ(Setting("Settings", "CurrentVersion"), c.installs ? "7.03" : c.currentVersion);
        // Only the upgrade case records a PreviousVersion; a same-version reinstall leaves it
        // absent.
        EXPECT_EQ(Setting("Settings", "PreviousVersion"), c.previousVersion);
        EXPECT_EQ(Setting("Settings", "InstallDateFirst"), "1000");
        // Unlike a first install, a later install or skip never sets OSCheckRequired.
        EXPECT_EQ(Setting("Settings", "OSCheckRequired"), "<absent>");
        EXPECT_EQ(LUserSettingTestExists("Settings", "ContinueInstallAtExit"), c.installs);
    }
}

TEST_F(InstallTest, AUsersOwnFileStaysAndTheShippedOnesAreRefreshed) {
    fs::create_directories(Shared(""));
    WriteFile(Shared("mine.zpn"), "edited by the user");
    WriteFile(Shared("voice.wav"), "old voice");
    // The file copy reads the static szBundlePath, so the test fills it directly instead of going
    // through the running-bundle hook.
    LInstaller installer("");
    tstrlcpy(LInstaller::szBundlePath, bundle.c_str(), 260);
    installer._InstallFilesFromBundleInstallFolder();
    EXPECT_EQ(ReadFile(Shared("mine.zpn")), "edited by the user");
    EXPECT_EQ(ReadFile(Shared("voice.wav")), "new voice");
}

// Only these exact top-level names count as normal overwrites; a different case, a subfolder, a
// suffix, an empty path or a user's own file all answer false.
TEST(InstallFilesTest, TheOverwriteTable) {
    struct Case {
        const char* path;
        bool overwrite;
    };
    const Case cases[] = {
        {"restaurant.zpn", true}, {"voice.wav", true},        {"bassboost_veryhigh.zpn", true},
        {"Voice.wav", false},     {"sub/voice.wav", false},   {"mine.zpn", false},
        {"", false},              {"voice.wav.bak", false},
    };
    for (const Case& c : cases) EXPECT_EQ(LInstallIsNormalOverwrite(c.path), c.overwrite) << c.path;
}

TEST_F(InstallTest, TheDockEntryAndTheMimePackageAreTheGoldenFilesWhateverLognameSays) {
    // The golden entry does not depend on LOGNAME, so a different value must give identical text.
    setenv("LOGNAME", "other", 1);
    // A path with a space checks that the entry's program line is quoted.
    LInstaller::AddToDock("/opt/My Apps/Zephon.app");
    const std::string entry = home.Folder() + "/data/applications/com.trelmsoftware.zephon.desktop";
    EXPECT_EQ(ReadFile(entry), Golden("com.trelmsoftware.zephon.desktop"));
    EXPECT_EQ(Mode(entry), 0644u);
    EXPECT_EQ(tools.Commands(),
              std::vector<std::string>{"update-desktop-database " + home.Folder() + "/data/applications"});
    // Added once: an entry for a bundle of that name stays.
    tools.Clear();
    // An entry already present is kept as it is, even for a bundle at another path, and no
    // database refresh runs.
    LInstaller::AddToDock("/elsewhere/Zephon.app");
    EXPECT_EQ(ReadFile(entry), Golden("com.trelmsoftware.zephon.desktop"));
    EXPECT_TRUE(tools.Commands().empty());
    LInstaller::AddToDock("");
    EXPECT_TRUE(tools.Commands().empty());
    EXPECT_EQ(LInstallMimePackageText(), Golden("com.trelmsoftware.zephon.xml"));
    // A .wav extension is refused outright, and "zpn" fails once xdg-mime is made to exit with
    // status 4.
    EXPECT_FALSE(LInstaller::SetDefaultApplicationForFileExtension(".wav"));
    tools.Answer("xdg-mime", 4);
    EXPECT_FALSE(LInstaller::SetDefaultApplicationForFileExtension("zpn"));
}

TEST_F(InstallTest, TheInstallerMovesTheBundleAndStartsTheMovedCopy) {
    // Marks that the installer should run, so Install moves the bundle and starts the moved copy
    // instead of carrying on.
    LInstallSetInstallerShouldRun();
    EXPECT_FALSE(Install());
    const std::string moved = applications + "/Zephon.app";
    // After the move, the static bundle path names the copy in the applications folder.
    EXPECT_STREQ(LInstaller::szBundlePath, moved.c_str());
    EXPECT_TRUE(WaitForFile(moved + "/Contents/MacOS/Zephon.ran"));
    // The original bundle's script never ran; only the moved copy was started.
    EXPECT_FALSE(fs::exists(bundle + "/Contents/MacOS/Zephon.ran"));
    EXPECT_EQ(Mode(moved) & 022, 0u);
    EXPECT_EQ(Mode(moved + "/Contents/MacOS/Zephon"), 0755u);
    EXPECT_EQ(ui.wizards, 1);
}

TEST_F(InstallTest, AnOlderCopyIsReplacedWholeAndANewerOneIsKept) {
    const std::string installed = applications + "/Zephon.app";
    MakeBundle(installed, "7.02");
    WriteFile(installed + "/Contents/stale.txt", "old");
    // The installed 7.02 copy is older than the running 7.03 bundle, so it is replaced.
    EXPECT_TRUE(InstallAppInApplicationsFolder());
    // The stale file being gone shows the old bundle was removed whole, not merged with the new
    // one.
    EXPECT_FALSE(fs::exists(installed + "/Contents/stale.txt"));
    EXPECT_NE(ReadFile(installed + "/Contents/Info.plist").find("7.03"), std::string::npos);
    EXPECT_EQ(fs::directory_iterator(applications) == fs::directory_iterator(), false);
    // Exactly one entry is left in the applications folder, so no backup or temporary copy stays
    // beside the bundle.
    EXPECT_EQ(std::distance(fs::directory_iterator(applications), fs::directory_iterator()), 1);

    fs::remove_all(installed);
    MakeBundle(installed, "7.04");
    WriteFile(installed + "/Contents/newer.txt", "kept");
    // Cleared so that the next check can show the path being set to the kept newer copy.
    tstrlcpy(LInstaller::szBundlePath, "", 260);
    EXPECT_TRUE(InstallAppInApplicationsFolder());
    EXPECT_TRUE(fs::exists(installed + "/Contents/newer.txt"));
    // A newer installed copy is kept untouched, and the bundle path is pointed at it.
    EXPECT_STREQ(LInstaller::szBundlePath, installed.c_str());
}

// The bundle name contains shell quoting and command substitution; it must arrive as a literal
// folder name. The missing PWNED files show that no shell ran it, either in the current folder or
// in either bundle folder.
TEST_F(InstallTest, AHostileBundleNameIsCopiedAsAName) {
    const std::string hostile = downloads + "/a\"$(touch PWNED)\"b.app";
    MakeBundle(hostile, "7.03");
    LInstallSetRunningBundleForTests(hostile.c_str());
    EXPECT_TRUE(InstallAppInApplicationsFolder());
    EXPECT_TRUE(fs::exists(applications + "/a\"$(touch PWNED)\"b.app/Contents/MacOS/Zephon"));
    EXPECT_FALSE(fs::exists("PWNED"));
    EXPECT_FALSE(fs::exists(downloads + "/PWNED"));
    EXPECT_FALSE(fs::exists(applications + "/PWNED"));
}

// The system's applications folder that the user may not write: the copy
// runs this program with rights and the one fixed sub-command.
TEST_F(InstallTest, AFolderTheUserMayNotWriteTakesThePrivilegedSubCommand) {
    // The fake elevator's exit code picks the case: 126 gives the authentication message, while
    // 127 and 0 give the general one. With 0 the script copied nothing, and the call still answers
    // false.
    struct Case {
        int elevatorExit;
        bool result;
        const char* error;
    };
    const Case cases[] = {
        {126, false,
         "Failed to authenticate installing of Zephon Audio Effect Processor Version 7.03: Please move Zephon.app to "
         "{apps} folder and launch it from there."},
        {127, false, "Failed to install Zephon Audio Effect Processor Version 7.03: Please move Zephon.app to {apps} and run."},
        {0, false, "Failed to install Zephon Audio Effect Processor Version 7.03: Please move Zephon.app to {apps} and run."},
    };
    // This folder is never created here, so installing into it goes through the elevator.
    const std::string locked = home.Folder() + "/locked/opt";
    LInstallSetApplicationsFolderForTests(locked.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elevatorExit);
        ui.errors.clear();
        const std::string record = home.Folder() + "/argv";
        const std::string elevator = home.Folder() + "/elevator";
        // The script writes each argument on its own line to the record file, then exits with the
        // case's code.
        WriteFile(elevator, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + "'\nexit " +
                                std::to_string(c.elevatorExit) + "\n");
        chmod(elevator.c_str(), 0700);
        LAuthorization::SetElevator(elevator.c_str());
        EXPECT_EQ(InstallAppInApplicationsFolder(), c.result);
        LAuthorization::SetElevator("");
        // The elevator receives the running bundle's executable followed by the single
        // sub-command.
        EXPECT_EQ(ReadFile(record), bundle + "/Contents/MacOS/Zephon\n-installtoapplications\n");
        std::string error = c.error;
        // The expected messages name the applications folder that the hook set.
        error.replace(error.find("{apps}"), 6, locked);
        EXPECT_EQ(ui.errors, std::vector<std::string>{error});
    }
}

TEST_F(InstallTest, ATranslatedEditionEndsThisRunAndChosenProgramsAreInstalled) {
    // Accepting a translated edition ends this run, and no related programs are installed.
    ui.outcome.translationAccepted = true;
    EXPECT_FALSE(Install());
    EXPECT_TRUE(ui.related.empty());
    // Deleting InstallDate lets the next call run the wizard again, as the new related entry
    // shows.
    LUserSettingDeleteItem("Settings", "InstallDate");
    ui.outcome = {};
    ui.outcome.relatedProgramsToInstall = 5;
    EXPECT_TRUE(Install());
    EXPECT_EQ(ui.related, std::vector<uint32_t>{5});
    LUserSettingDeleteItem("Settings", "InstallDate");
    // relatedProgramsToInstall is still 5, yet a cancelled wizard adds no further
    // InstallRelatedChain call and Install still answers true.
    ui.outcome.cancelled = true;
    EXPECT_TRUE(Install());
    EXPECT_EQ(ui.related, std::vector<uint32_t>{5});
}

TEST_F(InstallTest, TheCommandCountsStartAfreshAndTheVariantsAreDrawnAgain) {
    char caches[260];
    // The counts file sits in the temporary folder that the library itself reports; LInstallCommon
    // deletes it and clears SVar.
    LFile::GetTempFolder(caches);
    const std::string counts = std::string(caches) + "/ZephonCounts.txt";
    WriteFile(counts, "x");
    LUserSettingSetString("Software", "SVar", "FG5h");
    LInstallCommon();
    EXPECT_FALSE(fs::exists(counts));
    EXPECT_EQ(Setting("Software", "SVar"), "<absent>");
}

}  // namespace
