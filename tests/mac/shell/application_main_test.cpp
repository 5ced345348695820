// The application's start: the modes of its command line, run as the real
// executable (and as the tests' own start, for jobs), without a display.

#include "mac/shell/application_main.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "library/system/settings/user_settings.h"
#include "tests/library/system/settings_home.h"
#include "tests/mac/shell/run_program.h"
#include "tests/test_folders.h"

namespace {

// One command line: the arguments after the executable, the expected exit status, and whether
// stderr must contain "needs a display".
struct ModeCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    bool saysNoDisplay;
};

class ApplicationModes : public testing::TestWithParam<ModeCase> {};

// Runs the bundle's executable with the display variables blanked, so any mode that reaches the
// windowed start fails with the display message. The cache and runtime folders go into the
// temporary home, and leak detection is off so sanitizer builds do not change the status.
TEST_P(ApplicationModes, ExitStatus) {
    const ModeCase& c = GetParam();
    TemporarySettingsHome home;
    std::vector<std::string> args{zephon_test::BinaryDir() + "/Zephon.app/Contents/MacOS/Zephon"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string errors;
    const int status = shell_test::RunProgram(
        args, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"XDG_CACHE_HOME", home.Folder() + "/cache"},
               {"XDG_RUNTIME_DIR", home.Folder()}, {"ASAN_OPTIONS", "detect_leaks=0"}},
        &errors);
    EXPECT_EQ(status, c.status) << errors;
    // Checks both ways: the message must appear for windowed starts and be absent for the others.
    EXPECT_EQ(errors.find("needs a display") != std::string::npos, c.saysNoDisplay) << errors;
}

// A windowed start without a display says so and fails; the windowless
// modes never need one.
INSTANTIATE_TEST_SUITE_P(
    Zephon, ApplicationModes,
    testing::Values(ModeCase{"plain", {}, 1, true},
                    ModeCase{"elevated", {"-elevated", "x"}, 1, false},
                    ModeCase{"elevated_alone_starts", {"-elevated"}, 1, true},
                    ModeCase{"exe_unknown_job", {"-exe", "nosuchjob"}, 1, false},
                    ModeCase{"exe_alone_starts", {"-exe"}, 1, true},
                    ModeCase{"crashhandler", {"-crashhandler"}, 0, false},
                    ModeCase{"crashhandler_with_more_starts", {"-crashhandler", "x"}, 1, true},
                    ModeCase{"installrelated_alone", {"-installrelated"}, 0, false},
                    ModeCase{"installrelated_prefix", {"-installrelatedX", "1f"}, 0, false},
                    ModeCase{"installer_starts", {"-installer", "preset.zpn"}, 1, true},
                    ModeCase{"psn_is_not_an_argument", {"-psn_0_42", "-elevated", "x"}, 1, false},
                    ModeCase{"mode_word_later_selects_nothing", {"file", "-elevated", "x"}, 1, true}),
    [](const testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

// Runs the test app, whose -exe jobs succeed, fail or are unknown; an unknown job exits with 1,
// the same as a failing one.
TEST(ApplicationStart, RunsTheNamedJob) {
    struct Case {
        const char* job;
        int status;
    };
    TemporarySettingsHome home;
    for (const Case c : {Case{"succeed", 0}, Case{"fail", 1}, Case{"missing", 1}}) {
        EXPECT_EQ(shell_test::RunProgram({zephon_test::Program("shell_test_app"), "-exe", c.job},
                                         {{"DISPLAY", ""}, {"ASAN_OPTIONS", "detect_leaks=0"}}),
                  c.status)
            << c.job;
    }
}

// The test app's hooks print "hook ..." lines to stderr. The cases compare the collected lines
// exactly, so each shows which hook ran and that it ran only once.
TEST(ApplicationStart, ModesCallTheLaterPartsOnce) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* hooks;  // what the hooks wrote, in order
    };
    TemporarySettingsHome home;
    const Case cases[] = {
        {{"-installrelated", "1f"}, 0, "hook related 1f\n"},
        {{"-installrelated"}, 0, ""},
        {{"-crashhandler"}, 0, "hook crash\n"},
        {{"-crashhandler", "x"}, 1, ""},
        // The installer is marked and the windowed start goes on (no display here).
        {{"-installer", "preset.zpn"}, 1, "hook installer\n"},
        {{"-elevated", "x"}, 1, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{zephon_test::Program("shell_test_app")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string errors;
        EXPECT_EQ(shell_test::RunProgram(args, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"ASAN_OPTIONS", "detect_leaks=0"}},
                                         &errors),
                  c.status)
            << c.args[0];
        std::string hooks;
        // Each match is cut up to and including its newline: errors "x\nhook crash\n" give "hook
        // crash\n". A match with no newline after it takes the rest of the string.
        for (size_t at = errors.find("hook "); at != std::string::npos; at = errors.find("hook ", at + 1))
            hooks += errors.substr(at, errors.find('\n', at) - at + 1);
        EXPECT_EQ(hooks, c.hooks) << c.args[0];
    }
}

// Writes a script that would create a marker file; the mode must exit with 1 and the marker must
// not exist, which shows the script never ran.
TEST(ApplicationStart, TheLaunchdScriptModeRunsNothingAndFails) {
    TemporarySettingsHome home;
    const std::string marker = home.Folder() + "/marker";
    const std::string script = home.Folder() + "/script.sh";
    FILE* file = fopen(script.c_str(), "w");
    ASSERT_NE(file, nullptr);
    fprintf(file, "#!/bin/bash\ntouch '%s'\n", marker.c_str());
    fclose(file);
    // The script is made executable, so a missing marker cannot come from a permission failure.
    chmod(script.c_str(), 0755);
    const int status = shell_test::RunProgram(
        {zephon_test::BinaryDir() + "/Zephon.app/Contents/MacOS/Zephon", "-call_launchctl_script", script},
        {{"DISPLAY", ""}, {"ASAN_OPTIONS", "detect_leaks=0"}});
    EXPECT_EQ(status, 1);
    EXPECT_NE(access(marker.c_str(), F_OK), 0) << "the script ran";
}

// Each case starts from a fresh settings home, presets the two values, runs the bookkeeping once
// and reads both back with "" as the default, so "" means deleted. The cases expect the running
// version to be 7.03.
TEST(ApplicationStart, InstalledByHoldsForOneVersion) {
    struct Case {
        const char* name;
        const char* by;        // null: not set
        const char* version;   // null: not set
        const char* byAfter;   // empty: gone
        const char* versionAfter;
    };
    const Case cases[] = {
        {"nothing_stored", nullptr, nullptr, "", ""},
        {"first_start_records_the_version", "Other", nullptr, "Other", "7.03"},
        {"same_version_keeps_both", "Other", "7.03", "Other", "7.03"},
        {"other_version_deletes_both", "Other", "7.02", "", ""},
        {"version_without_installer_deleted", nullptr, "6.0", "", ""},
    };
    for (const Case& c : cases) {
        TemporarySettingsHome home;
        if (c.by != nullptr) LUserSettingSetString("Software", "InstalledBy", c.by);
        if (c.version != nullptr) LUserSettingSetString("Software", "InstalledByVersion", c.version);
        LApplicationInstalledByBookkeeping();
        char by[260];
        char version[260];
        LUserSettingGetString("Software", "InstalledBy", "", by);
        LUserSettingGetString("Software", "InstalledByVersion", "", version);
        EXPECT_STREQ(by, c.byAfter) << c.name;
        EXPECT_STREQ(version, c.versionAfter) << c.name;
    }
}

}  // namespace
