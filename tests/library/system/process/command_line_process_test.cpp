/*
 * Tests the command-line process runners against a helper program whose first argument picks what
 * it does. The with-exit-code call gives result 0 whenever the child ran, and puts its exit code,
 * or -1 when it was killed, in exitCode. The plain calls turn a non-zero exit or a kill into
 * result 2 or false. It also checks programs that cannot start, early returns that leave the child
 * running, and that arguments are split and passed without a shell.
 */
#include "library/system/process/command_line_process.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/library/system/process/child_process_test_support.h"
#include "tests/test_folders.h"

namespace {

using child_test::TempFolder;

const std::string kChild = zephon_test::Program("system_test_child");

// The helper's path is quoted, so a blank in it stays inside one argument.
std::string Command(const std::string& arguments) { return "\"" + kChild + "\" " + arguments; }

struct ExitCase {
    std::string name;
    std::string arguments;
    int result;      // with the exit code
    int exitCode;
    int plainResult;  // without it
};

std::ostream& operator<<(std::ostream& out, const ExitCase& c) { return out << c.name; }

class CommandOutcome : public testing::TestWithParam<ExitCase> {};

TEST_P(CommandOutcome, WithTheExitCode) {
    const ExitCase& c = GetParam();
    LProcessInterfaceVoid progress;
    int exitCode = 99;
    const LProcessResult result =
        ProcessRunCommandLineProcessWithExitCode(progress, Command(c.arguments).c_str(), kLWaitForever, exitCode);
    EXPECT_EQ(result, LProcessResult(c.result));
    EXPECT_EQ(exitCode, c.exitCode);
}

TEST_P(CommandOutcome, WithoutTheExitCodeAFailureIsNoSuccess) {
    const ExitCase& c = GetParam();
    LProcessInterfaceVoid progress;
    EXPECT_EQ(ProcessRunCommandLineProcess(progress, Command(c.arguments).c_str(), kLWaitForever),
              LProcessResult(c.plainResult));
}

TEST_P(CommandOutcome, OnTheCallingThread) {
    const ExitCase& c = GetParam();
    EXPECT_EQ(RunCommandLineProcess(Command(c.arguments).c_str()), c.plainResult == 0);
}

// exit 3 is still result 0 with exit code 3 when the code is asked for, but result 2 without it; a
// killed child gives exit code -1.
INSTANTIATE_TEST_SUITE_P(Commands, CommandOutcome,
                         testing::Values(ExitCase{"exit_0", "exit 0", 0, 0, 0}, ExitCase{"exit_3", "exit 3", 0, 3, 2},
                                         ExitCase{"killed", "kill-self", 0, -1, 2}),
                         [](const testing::TestParamInfo<ExitCase>& info) { return info.param.name; });

TEST(CommandLineProcess, AProgramThatCannotStartFails) {
    LProcessInterfaceVoid progress;
    // A bare name, a missing path, empty or blank text and an empty quoted name all fail to start:
    // result 2, exit code -1, and false.
    const char* commands[] = {"zephon-no-such-program", "/nonexistent/zephon", "", "   ", "\"\""};
    for (const char* command : commands) {
        int exitCode = 99;
        EXPECT_EQ(ProcessRunCommandLineProcessWithExitCode(progress, command, kLWaitForever, exitCode),
                  LProcessResult(2))
            << command;
        EXPECT_EQ(exitCode, -1);
        // Even with a time-out of 0, a command that cannot start gives result 2.
        EXPECT_EQ(ProcessRunCommandLineProcess(progress, command, 0), LProcessResult(2)) << command;
        EXPECT_FALSE(RunCommandLineProcess(command)) << command;
    }
}

// The answer comes without waiting for the command to end: it cannot end
// before its FIFO is released, and it still runs to its end afterwards.
TEST(CommandLineProcess, ReturningEarlyLeavesTheCommandRunning) {
    struct Case {
        const char* name;
        unsigned int timeout;
        bool stop;
        LProcessResult expected;
    };
    // Time-out 0 returns at once with 0, 50 ms gives 2 when the time runs out, and a stop request
    // gives 1; exitCode stays -1 since no exit was seen.
    const Case cases[] = {
        {"without a time-out", 0, false, LProcessResult(0)},
        {"after a time-out", 50, false, LProcessResult(2)},
        {"on a stop request", kLWaitForever, true, LProcessResult(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string fifo = folder.Path("fifo");
        const std::string done = folder.Path("done");
        ASSERT_TRUE(child_test::MakeFifo(fifo));
        LProcessInterfaceVoid waits;
        child_test::StopRequested stops;
        LProcessInterface& progress = c.stop ? static_cast<LProcessInterface&>(stops) : waits;
        int exitCode = 99;
        EXPECT_EQ(ProcessRunCommandLineProcessWithExitCode(progress, Command("wait-fifo " + fifo + " " + done).c_str(),
                                                           c.timeout, exitCode),
                  c.expected);
        EXPECT_EQ(exitCode, -1);
        // With a stop already requested, even a quick command returns 1.
        if (c.stop) {
            EXPECT_EQ(ProcessRunCommandLineProcess(progress, Command("exit 0").c_str(), kLWaitForever),
                      LProcessResult(1));
        }
        // A missing done file shows the child is still blocked on the FIFO; once the FIFO is
        // released it must finish on its own.
        EXPECT_FALSE(child_test::FileExists(done));
        ASSERT_TRUE(child_test::ReleaseFifo(fifo));
        EXPECT_TRUE(child_test::WaitUntil([&] { return child_test::FileExists(done); }));
    }
}

TEST(CommandLineProcess, SplitsTheTextAndPassesEveryCharacterLiterally) {
    TempFolder folder;
    const std::string out = folder.Path("args");
    const std::string marker = folder.Path("ran");
    LProcessInterfaceVoid progress;
    // The helper writes each argument on its own line. Quotes group two words and backslash-blank
    // joins, while $( ), ;, |, single quotes and backticks pass through as plain text.
    const std::string command = Command("args-to-file " + out + " \"two words\" $(touch\\ " + marker + ") ;ls |cat '" +
                                        "q' `id` back\\ slash");
    EXPECT_EQ(ProcessRunCommandLineProcess(progress, command.c_str(), kLWaitForever), LProcessResult(0));
    EXPECT_EQ(child_test::ReadFile(out), "two words\n$(touch " + marker + ")\n;ls\n|cat\n'q'\n`id`\nback slash\n");
    // The missing marker file shows that nothing ran the $( ) text.
    EXPECT_FALSE(child_test::FileExists(marker));
}

TEST(CommandLineProcess, TakesAnArgumentVectorAsItIs) {
    TempFolder folder;
    const std::string out = folder.Path("args");
    LStringListTemplate<char> arguments;
    arguments.Add(kChild.c_str());
    arguments.Add("args-to-file");
    arguments.Add(out.c_str());
    // Vector items go to the child exactly as given, quotes and backslash included, and the empty
    // last item shows up as an empty line.
    arguments.Add("\"quoted\" and\\ spaced");
    arguments.Add("");
    LProcessInterfaceVoid progress;
    int exitCode = 99;
    EXPECT_EQ(ProcessRunCommandLineProcessWithExitCode(progress, arguments, kLWaitForever, exitCode),
              LProcessResult(0));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(child_test::ReadFile(out), "\"quoted\" and\\ spaced\n\n");
    EXPECT_TRUE(RunCommandLineProcess(arguments));
}

}  // namespace
