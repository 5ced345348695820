/*
 * Tests launch-at-login autostart entries, the quoting of desktop Exec lines, and scheduled tasks
 * written as systemd user service and timer units. CommandLineForTest sets the program arguments
 * the library sees, and RecordingTools records systemctl calls instead of running them and can
 * make them exit with a chosen status. Written files are compared with golden files, along with
 * their modes and those of their folders. A scheduled run defers its unit loading and unloading
 * until RunDeferredWork, instead of calling systemctl as each task changes.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/online/launch/desktop_entry.h"
#include "library/online/launch/launch_at_login.h"
#include "library/online/launch/launchd.h"
#include "library/online/launch/scheduler.h"
#include "library/system/settings/user_settings.h"
#include "tests/library/online/command_line_for_test.h"
#include "tests/library/online/online_test_support.h"
#include "tests/library/online/recording_tools.h"
#include "tests/library/system/settings_home.h"
#include "tests/test_folders.h"

namespace {

using online_test::ReadFile;
using online_test::WriteFile;

// The space in the path makes every generated program line exercise quoting.
constexpr const char* kProgram = "/opt/My Apps/Zephon.app/zephon";
constexpr const char* kLikeSurveyTimer = "com.trelmsoftware.zephon.schedule.LikeSurvey.timer";

std::string Golden(const std::string& name) { return ReadFile(zephon_test::DataDir() + "/online/launch/" + name); }

unsigned Mode(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? unsigned(status.st_mode & 07777) : 0u;
}

class LaunchTest : public testing::Test {
protected:
    // Ends in a slash so unit names can be appended directly.
    std::string UnitFolder() const { return home.Folder() + "/config/systemd/user/"; }
    std::string AutostartPath() const {
        return home.Folder() + "/config/autostart/com.trelmsoftware.zephon.desktop";
    }

    TemporarySettingsHome home;
    RecordingTools tools;
};

TEST_F(LaunchTest, TheLoginEntryIsWrittenAsTheGoldenFileWhateverLognameSays) {
    CommandLineForTest commandLine({kProgram});
    // Neither LOGNAME nor USER may change the entry, which must still match the golden file.
    setenv("LOGNAME", "other", 1);
    setenv("USER", "other", 1);
    // Adding the entry clears an earlier opt-out.
    LUserSettingSetBool("Settings", "DisableLaunchAtLogin", true);
    EXPECT_TRUE(LLaunchAtLoginUser());
    EXPECT_EQ(LLaunchAtLoginPath(), AutostartPath());
    EXPECT_EQ(ReadFile(AutostartPath()), Golden("com.trelmsoftware.zephon.desktop"));
    EXPECT_EQ(Mode(AutostartPath()), 0644u);
    // The autostart folder is created private (0700), while the entry itself is 0644.
    EXPECT_EQ(Mode(home.Folder() + "/config/autostart"), 0700u);
    EXPECT_FALSE(LUserSettingTestExists("Settings", "DisableLaunchAtLogin"));
    EXPECT_TRUE(LIsLaunchAtLoginUser());
    EXPECT_TRUE(tools.Commands().empty());
}

TEST_F(LaunchTest, AnEntryForAnotherCopyIsNotOursAndStays) {
    {
        CommandLineForTest commandLine({"/opt/Old/zephon"});
        ASSERT_TRUE(LLaunchAtLoginUser());
    }
    CommandLineForTest commandLine({kProgram});
    // An entry whose program is another copy is not ours: it is neither removed nor recorded as an
    // opt-out.
    EXPECT_FALSE(LIsLaunchAtLogin(AutostartPath().c_str()));
    EXPECT_FALSE(LIsLaunchAtLoginUser());
    EXPECT_TRUE(std::filesystem::exists(AutostartPath()));
    EXPECT_FALSE(LUserSettingGetBool("Settings", "DisableLaunchAtLogin", false));
}

TEST_F(LaunchTest, AHiddenOrDisabledEntryIsRemovedAndRemembered) {
    CommandLineForTest commandLine({kProgram});
    // For each line, a fresh entry is written, then edited to the hidden or disabled form, and
    // checked.
    for (const char* line : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
        SCOPED_TRACE(line);
        ASSERT_TRUE(LLaunchAtLoginUser());
        std::string text = ReadFile(AutostartPath());
        // For "Hidden=true" the key is "Hidden="; the rest of that line is replaced, so the entry
        // ends with Hidden=true.
        const std::string key = std::string(line).substr(0, std::string(line).find('=') + 1);
        const size_t at = text.find(key);
        text.replace(at, text.find('\n', at) - at, line);
        WriteFile(AutostartPath(), text);
        // Finding our entry hidden or disabled removes the file and sets DisableLaunchAtLogin.
        EXPECT_FALSE(LIsLaunchAtLoginUser());
        EXPECT_FALSE(std::filesystem::exists(AutostartPath()));
        EXPECT_TRUE(LUserSettingGetBool("Settings", "DisableLaunchAtLogin", false));
    }
}

TEST_F(LaunchTest, EntriesThatAreNotOursAnswerFalse) {
    CommandLineForTest commandLine({kProgram});
    const std::string path = home.Folder() + "/entry.desktop";
    const std::string good = LLaunchAtLoginEntryText(kProgram);
    // Entries that must be rejected: empty, no header, a different group header, Type=Link, and
    // one without the X-GNOME-Autostart-enabled line.
    const std::vector<std::string> texts = {
        "",
        "not an entry",
        std::string("[Other]\n") + good.substr(good.find('\n') + 1),
        "[Desktop Entry]\nType=Link\nExec=\"" + std::string(kProgram) + "\"\nX-GNOME-Autostart-enabled=true\nHidden=false\n",
        "[Desktop Entry]\nType=Application\nExec=\"" + std::string(kProgram) + "\"\nHidden=false\n",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        WriteFile(path, text);
        EXPECT_FALSE(LIsLaunchAtLogin(path.c_str()));
    }
    WriteFile(path, good);
    EXPECT_TRUE(LIsLaunchAtLogin(path.c_str()));
    EXPECT_FALSE(LIsLaunchAtLogin((home.Folder() + "/missing").c_str()));
}

TEST_F(LaunchTest, RemovingAMissingEntryAnswersFalse) {
    // With no entry there is nothing to remove, so nothing is recorded either.
    EXPECT_FALSE(LLaunchAtLoginUserRemove());
    EXPECT_FALSE(LUserSettingTestExists("Settings", "DisableLaunchAtLogin"));
    EXPECT_FALSE(LIsLaunchAtLoginUser());
}

// Each argument list must come back unchanged after going through the Exec value, and the value
// must hold no raw newline, so a newline in an argument cannot split the entry.
TEST(DesktopEntryTest, ProgramLinesReadBackToTheSameArguments) {
    const std::vector<std::vector<std::string>> cases = {
        {"/opt/a b/zephon"},
        {"/tmp/a\"$(touch PWNED)\"b/`id`/x\\y", "-scheduled_launch"},
        {"/opt/100%/zephon", "%f", "tab\there", "line\nbreak"},
    };
    for (const auto& argv : cases) {
        SCOPED_TRACE(argv[0]);
        const std::string value = LDesktopEntryExecValue(argv);
        EXPECT_EQ(value.find('\n'), std::string::npos);
        EXPECT_EQ(LDesktopEntryExecArguments(value), argv);
    }
    // A percent sign is doubled so it is not taken as a field code such as %u.
    EXPECT_EQ(LDesktopEntryExecValue({"/x/%u"}), "\"/x/%%u\"");
    // The quote becomes \" inside the quoted argument, and that backslash is doubled again by the
    // entry's own string escaping, giving "a\\"b".
    EXPECT_EQ(LDesktopEntryExecValue({"a\"b"}), "\"a\\\\\"b\"");
}

TEST_F(LaunchTest, AScheduledLaunchWritesTheGoldenUnitsAndEnablesTheTimer) {
    CommandLineForTest commandLine({kProgram});
    LScheduler scheduler;
    EXPECT_TRUE(scheduler.Add("LikeSurvey", kProgram, "-surveysched", LDateTime(2027, 1, 31, 9, 5, 0)));
    const std::string base = UnitFolder() + "com.trelmsoftware.zephon.schedule.LikeSurvey";
    EXPECT_EQ(ReadFile(base + ".service"), Golden("com.trelmsoftware.zephon.schedule.LikeSurvey.service"));
    EXPECT_EQ(ReadFile(base + ".timer"), Golden(kLikeSurveyTimer));
    EXPECT_EQ(Mode(base + ".timer"), 0644u);
    EXPECT_EQ(Mode(home.Folder() + "/config/systemd/user"), 0700u);
    // The daemon is reloaded to read the new units, then the timer is disabled and enabled, so an
    // already running timer picks up the new schedule.
    EXPECT_EQ(tools.Commands(), (std::vector<std::string>{
                                    "systemctl --user daemon-reload",
                                    std::string("systemctl --user disable --now ") + kLikeSurveyTimer,
                                    std::string("systemctl --user enable --now ") + kLikeSurveyTimer,
                                }));
}

TEST_F(LaunchTest, WithoutAFurtherArgumentTheServiceRunsTwoWords) {
    CommandLineForTest commandLine({kProgram});
    // With an empty further argument the service runs only the program and -scheduled_launch.
    LScheduler().Add("Task", "/p", "", LDateTime(2027, 12, 1, 23, 59, 0));
    const std::string base = UnitFolder() + "com.trelmsoftware.zephon.schedule.Task";
    EXPECT_NE(ReadFile(base + ".service").find("ExecStart=\"/p\" \"-scheduled_launch\"\n"), std::string::npos);
    // The calendar spec has a wildcard year, so the timer fires on that month, day and time every
    // year.
    EXPECT_NE(ReadFile(base + ".timer").find("OnCalendar=*-12-01 23:59:00\n"), std::string::npos);
}

TEST_F(LaunchTest, UnitWordsKeepSystemdsSpecifiersAndQuotesLiteral) {
    LLaunchdAgent agent;
    agent.label = "label";
    agent.programArguments = {"/a b/%h$HOME\"x\\"};
    // systemd specifiers and variables are kept literal by doubling % and $, and quotes and
    // backslashes are escaped inside the quoted word.
    EXPECT_NE(LLaunchd::ServiceText(agent).find("ExecStart=\"/a b/%%h$$HOME\\\"x\\\\\"\n"), std::string::npos);
}

TEST_F(LaunchTest, FailingSystemctlLeavesTheFilesAndIsIgnored) {
    CommandLineForTest commandLine({kProgram});
    // Every systemctl call exits with 1: Add still answers true and the unit files stay, but
    // loading and the loaded check answer false.
    tools.Answer("systemctl", 1);
    EXPECT_TRUE(LScheduler().Add("LikeSurvey", kProgram, "", LDateTime(2027, 1, 31, 9, 5, 0)));
    EXPECT_TRUE(std::filesystem::exists(UnitFolder() + kLikeSurveyTimer));
    EXPECT_FALSE(LLaunchd::IsLoadedToLaunchd("com.trelmsoftware.zephon.schedule.LikeSurvey"));
    EXPECT_FALSE(LLaunchd::LaunchdLoad((UnitFolder() + kLikeSurveyTimer).c_str()));
}

TEST_F(LaunchTest, DeletingATaskUnloadsItOnlyWhenEnabledAndRemovesBothUnits) {
    CommandLineForTest commandLine({kProgram});
    // is-enabled is made to exit with the loop value; exit 0 means enabled, so only the 0 case is
    // followed by a disable. Both units are removed either way.
    for (const int enabled : {0, 1}) {
        SCOPED_TRACE(enabled);
        LScheduler().Add("LikeSurvey", kProgram, "", LDateTime(2027, 1, 31, 9, 5, 0));
        tools.Clear();
        tools.Answer("systemctl --user is-enabled", enabled);
        LScheduler().Delete("LikeSurvey");
        std::vector<std::string> expected = {std::string("systemctl --user is-enabled ") + kLikeSurveyTimer};
        if (enabled == 0) expected.push_back(std::string("systemctl --user disable --now ") + kLikeSurveyTimer);
        EXPECT_EQ(tools.Commands(), expected);
        EXPECT_FALSE(std::filesystem::exists(UnitFolder() + kLikeSurveyTimer));
        EXPECT_FALSE(std::filesystem::exists(UnitFolder() + "com.trelmsoftware.zephon.schedule.LikeSurvey.service"));
    }
}

TEST_F(LaunchTest, MissingUnitsAreNeitherLoadedNorUnloaded) {
    // A missing unit file or an empty path answers false without running systemctl.
    EXPECT_FALSE(LLaunchd::LaunchdLoad((UnitFolder() + "none.timer").c_str()));
    EXPECT_FALSE(LLaunchd::LaunchdUnload((UnitFolder() + "none.timer").c_str()));
    EXPECT_FALSE(LLaunchd::LaunchdLoad(""));
    EXPECT_TRUE(tools.Commands().empty());
}

TEST_F(LaunchTest, AScheduledRunCollectsItsUnitWorkForItsExit) {
    // The -scheduled_launch argument marks a run started by the timer, which queues unit work
    // instead of doing it.
    CommandLineForTest commandLine({kProgram, "-scheduled_launch", "-surveysched"});
    LScheduler().Add("LikeSurvey", kProgram, "", LDateTime(2027, 1, 31, 9, 5, 0));
    const std::string timer = UnitFolder() + kLikeSurveyTimer;
    EXPECT_TRUE(LLaunchd::LaunchdLoad(timer.c_str()));
    // Loading during a scheduled run records the timer for both unload and reload and turns on the
    // termination monitor.
    EXPECT_EQ(LLaunchd::PlistsToUnload(), std::vector<std::string>{timer});
    EXPECT_EQ(LLaunchd::PlistsToLoad(), std::vector<std::string>{timer});
    EXPECT_TRUE(LLaunchd::IsTerminationMonitorOn());
    // The task deletes its own agent: the file goes at once, the unload waits.
    tools.Answer("systemctl --user is-enabled", 0);
    LScheduler().Delete("LikeSurvey");
    EXPECT_FALSE(std::filesystem::exists(timer));
    EXPECT_EQ(tools.Commands(), std::vector<std::string>{std::string("systemctl --user is-enabled ") + kLikeSurveyTimer});
    tools.Clear();
    // The queued work runs as disable, daemon-reload and enable, and the unload list is then
    // empty.
    LLaunchd::RunDeferredWork();
    EXPECT_EQ(tools.Commands(), (std::vector<std::string>{
                                    std::string("systemctl --user disable --now ") + kLikeSurveyTimer,
                                    "systemctl --user daemon-reload",
                                    std::string("systemctl --user enable --now ") + kLikeSurveyTimer,
                                }));
    EXPECT_TRUE(LLaunchd::PlistsToUnload().empty());
}

}  // namespace
