/*
 * Tests starting a program directly with LChildProcess, without a shell, and reading how it ended.
 * It also covers small process helpers: a descriptor that turns readable when a process ends,
 * environment variable access and the open-files limit. RunChild wires the child's standard output
 * to a pipe, reads to end of file and only then waits, so the recorded end state follows all
 * collected output. Start takes a null-terminated argv with optional input and output descriptors;
 * Wait comes before HasExitedNormally, GetExitCode and IsSucceeded are read.
 */
#include "library/system/process/process.h"

#include <gtest/gtest.h>

#include <cstring>
#include <poll.h>
#include <sys/resource.h>

#include <string>

#include "tests/library/system/process/child_process_test_support.h"
#include "tests/test_folders.h"

namespace {

using child_test::TempFolder;

const std::string kChildPath = zephon_test::Program("system_test_child");
// Points into kChildPath's buffer, so it depends on kChildPath being defined first and never
// changing.
const char* const kChild = kChildPath.c_str();

// Starts the test child with the arguments and collects its standard output.
struct ChildRun {
    // exitCode starts at -2 so a run that failed before starting differs from the -1 of death by
    // signal.
    bool started = false;
    bool waited = false;
    bool normal = false;
    int exitCode = -2;
    std::string output;
};

ChildRun RunChild(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), kChild);
    std::vector<const char*> argv;
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    int output[2];
    ChildRun run;
    // Both ends close on exec, so no other child inherits the write end and delays end of file.
    if (pipe2(output, O_CLOEXEC) != 0) return run;
    LChildProcess child;
    // An input of -1 leaves the child with an empty input, as the read-stdin test shows.
    run.started = child.Start(argv.data(), -1, output[1]);
    // The parent's copy of the write end must go, or read would never see end of file.
    close(output[1]);
    char block[4096];
    for (;;) {
        const ssize_t got = read(output[0], block, sizeof block);
        if (got <= 0) break;
        run.output.append(block, size_t(got));
    }
    close(output[0]);
    // Waiting only after the output is drained keeps a child blocked on a full pipe from
    // deadlocking the test.
    run.waited = child.Wait();
    run.normal = child.HasExitedNormally();
    run.exitCode = child.GetExitCode();
    return run;
}

TEST(ChildProcess, ReportsHowTheChildEnded) {
    // Death by signal reports not normal with exit code -1; 255 is the top of an exit status byte.
    const struct {
        std::vector<std::string> arguments;
        bool normal;
        int exitCode;
    } cases[] = {
        {{"exit", "0"}, true, 0},
        {{"exit", "3"}, true, 3},
        {{"exit", "255"}, true, 255},
        {{"kill-self"}, false, -1},
    };
    for (const auto& c : cases) {
        const ChildRun run = RunChild(c.arguments);
        ASSERT_TRUE(run.started) << c.arguments[0];
        EXPECT_TRUE(run.waited);
        EXPECT_EQ(run.normal, c.normal) << c.arguments[0];
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments[0];
    }
}

TEST(ChildProcess, PassesShellCharactersLiterally) {
    TempFolder folder;
    const std::string marker = folder.Path("ran");
    // Each of the first three would create the marker if a shell ran it; the empty string must
    // still arrive as an argument, giving an empty line.
    const std::vector<std::string> arguments = {
        "$(touch " + marker + ")", "`touch " + marker + "`", "; touch " + marker, "a b", "*", "'q'", "\"d\"", "\\", "",
    };
    std::vector<std::string> all = {"echo-args"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const ChildRun run = RunChild(all);
    ASSERT_TRUE(run.started);
    std::string expected;
    for (const std::string& a : arguments) expected += a + "\n";
    EXPECT_EQ(run.output, expected);
    EXPECT_FALSE(child_test::FileExists(marker));
}

TEST(ChildProcess, GivesTheChildAnEmptyInput) {
    const ChildRun run = RunChild({"read-stdin"});
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.output, "read 0\n");
}

TEST(ChildProcess, FeedsTheGivenInput) {
    int input[2];
    int output[2];
    ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
    const char* argv[] = {kChild, "read-stdin", nullptr};
    LChildProcess child;
    ASSERT_TRUE(child.Start(argv, input[0], output[1]));
    // The parent closes the child's ends so that closing input[1] later gives the child end of
    // file.
    close(input[0]);
    close(output[1]);
    ASSERT_EQ(write(input[1], "12345", 5), 5);
    close(input[1]);
    char text[64] = {};
    ASSERT_GT(read(output[0], text, sizeof text - 1), 0);
    close(output[0]);
    EXPECT_STREQ(text, "read 5\n");
    EXPECT_TRUE(child.Wait());
    EXPECT_TRUE(child.IsSucceeded());
}

TEST(ChildProcess, FindsABareNameOnThePath) {
    // A name without a slash is looked up on PATH.
    const char* argv[] = {"true", nullptr};
    LChildProcess child;
    ASSERT_TRUE(child.Start(argv));
    EXPECT_TRUE(child.Wait());
    EXPECT_TRUE(child.IsSucceeded());
}

TEST(ChildProcess, RefusesWhatCannotBeStarted) {
    TempFolder folder;
    const std::string plain = folder.Path("not-executable");
    { std::ofstream(plain) << "#!/bin/sh\n"; }
    const std::string missing = folder.Path("missing");
    // A missing file, a file without execute permission, an unknown name and a folder all fail in
    // Start, leaving the object unstarted so Wait fails too.
    const char* cases[] = {missing.c_str(), plain.c_str(), "zephon-no-such-program", folder.path.c_str()};
    for (const char* program : cases) {
        const char* argv[] = {program, nullptr};
        LChildProcess child;
        EXPECT_FALSE(child.Start(argv)) << program;
        EXPECT_FALSE(child.IsStarted());
        EXPECT_FALSE(child.Wait());
    }
    LChildProcess empty;
    const char* none[] = {nullptr};
    EXPECT_FALSE(empty.Start(none));
}

TEST(ChildProcess, ADetachedChildRunsOnAndIsReaped) {
    TempFolder folder;
    const std::string fifo = folder.Path("fifo");
    const std::string done = folder.Path("done");
    ASSERT_TRUE(child_test::MakeFifo(fifo));
    const char* argv[] = {kChild, "wait-fifo", fifo.c_str(), done.c_str(), nullptr};
    pid_t pid;
    {
        LChildProcess child;
        ASSERT_TRUE(child.Start(argv));
        pid = child.GetPid();
        // The child is blocked on the FIFO, so it has not ended yet.
        EXPECT_FALSE(child.PollEnded());
    }  // given up while it runs
    ASSERT_TRUE(child_test::ReleaseFifo(fifo));
    EXPECT_TRUE(child_test::WaitUntil([&] { return child_test::FileExists(done); }));
    // The process disappears although this test never waits for it, so dropping the object does
    // not leave it unreaped.
    EXPECT_TRUE(child_test::WaitUntil([&] { return child_test::ProcessIsGone(pid); }));
}

TEST(ChildProcess, WaitDescriptorTurnsReadableWhenTheProcessEnds) {
    int input[2];
    ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
    const char* argv[] = {kChild, "read-stdin", nullptr};
    LChildProcess child;
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_TRUE(child.Start(argv, input[0], devNull));
    close(input[0]);
    close(devNull);
    const int fd = LOpenProcessWaitDescriptor(child.GetPid());
    ASSERT_GE(fd, 0);
    pollfd entry{fd, POLLIN, 0};
    // A zero-timeout poll returns 0 while the child still waits for input.
    EXPECT_EQ(poll(&entry, 1, 0), 0);
    close(input[1]);  // the child reads its end and exits
    // Waits up to 20 seconds for the end to be signalled.
    EXPECT_EQ(poll(&entry, 1, 20000), 1);
    close(fd);
    EXPECT_TRUE(child.Wait());
    EXPECT_TRUE(child.IsSucceeded());
    // The pids 0 and -1 give -1 instead of a descriptor.
    EXPECT_EQ(LOpenProcessWaitDescriptor(0), -1);
    EXPECT_EQ(LOpenProcessWaitDescriptor(-1), -1);
}

TEST(Environment, GivesTheValueOrAnEmptyText) {
    setenv("ZEPHON_PROCESS_TEST_VALUE", "on", 1);
    EXPECT_STREQ(LGetEnv("ZEPHON_PROCESS_TEST_VALUE"), "on");
    unsetenv("ZEPHON_PROCESS_TEST_VALUE");
    // An unset variable yields an empty string, not null.
    EXPECT_STREQ(LGetEnv("ZEPHON_PROCESS_TEST_VALUE"), "");
}

TEST(OpenFilesLimit, SetsTheSoftLimitBelowTheHardOne) {
    struct rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    LSetMaximumNumberOfOpenFiles();
    struct rlimit after {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &after), 0);
    EXPECT_EQ(after.rlim_max, before.rlim_max);
    // The soft limit becomes 4096 only when the hard limit allows it; otherwise it stays as it
    // was.
    if (before.rlim_max == RLIM_INFINITY || before.rlim_max >= 4096) {
        EXPECT_EQ(after.rlim_cur, 4096u);
    } else {
        EXPECT_EQ(after.rlim_cur, before.rlim_cur);  // refused: left as it was
    }
    // Restores the original limits for the rest of the test run.
    setrlimit(RLIMIT_NOFILE, &before);
}

}  // namespace

TEST(Environment, SettingGettingAndRemovingVariables) {
    const char* name = "ZEPHON_TEST_ENVIRONMENT_VALUE";
    EXPECT_TRUE(LSetEnvironmentVariable(name, "0123456789"));
    struct Case {
        size_t size;
        const char* copied;
    };
    // Size counts the terminating zero, so size 4 copies three characters and size 1 only the
    // zero; the return is the full length 10 whatever the size.
    const Case cases[] = {{4, "012"}, {1, ""}, {11, "0123456789"}, {100, "0123456789"}};
    for (const Case& c : cases) {
        char value[100];
        // Filled with x so a missing terminator would show in the string comparison.
        memset(value, 'x', sizeof value);
        EXPECT_EQ(LGetEnvironmentVariable(name, value, c.size), 10u) << c.size;
        EXPECT_STREQ(value, c.copied) << c.size;
    }
    // A null buffer with size 0 asks for the length alone.
    EXPECT_EQ(LGetEnvironmentVariable(name, nullptr, 0), 10u);

    EXPECT_TRUE(LSetEnvironmentVariable(name, "replaced"));
    EXPECT_STREQ(LGetEnv(name), "replaced");
    // A null value removes the variable.
    EXPECT_TRUE(LSetEnvironmentVariable(name, nullptr));
    EXPECT_EQ(getenv(name), nullptr);
    char value[8] = "stale";
    EXPECT_EQ(LGetEnvironmentVariable(name, value, sizeof value), 0u);
    EXPECT_STREQ(value, "");
    // A name containing = is refused.
    EXPECT_FALSE(LSetEnvironmentVariable("BAD=NAME", "x"));
}
