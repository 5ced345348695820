/*
 * Checks that LAutoRunIsStartup, reading the command line copied with
 * LUnixAppCopyCommandLineArguments, answers true only when the first argument after the program
 * path is exactly "-logon".
 */
#include "library/system/settings/auto_run.h"

#include <gtest/gtest.h>

#include <vector>

#include "library/system/process/command_line_arguments.h"

namespace {

TEST(AutoRun, StartupOnlyWithLogonAsTheFirstArgument) {
    struct Case {
        std::vector<const char*> arguments;
        bool startup;
    };
    // The match is exact and case-sensitive. Arguments after "-logon" are allowed, but "-logon" in
    // a later place does not count.
    const Case cases[] = {
        {{}, false},
        {{"/app/Zephon"}, false},
        {{"/app/Zephon", "-logon"}, true},
        {{"/app/Zephon", "-logon", "preset.zpn"}, true},
        {{"/app/Zephon", "preset.zpn", "-logon"}, false},
        {{"/app/Zephon", "-logon2"}, false},
        {{"/app/Zephon", "-LOGON"}, false},
        {{"/app/Zephon", ""}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        std::vector<char*> argv;
        // Builds a null-terminated char* array like main's argv; the const_cast only meets the
        // function's char** parameter.
        for (const char* argument : c.arguments) argv.push_back(const_cast<char*>(argument));
        argv.push_back(nullptr);
        LUnixAppCopyCommandLineArguments(static_cast<int>(c.arguments.size()), argv.data());
        EXPECT_EQ(LAutoRunIsStartup(), c.startup);
    }
    // Resets to no arguments so later tests do not see the last case's command line.
    LUnixAppCopyCommandLineArguments(0, nullptr);
}

}  // namespace
