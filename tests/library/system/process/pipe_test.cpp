/*
 * Tests running a command over pipes. LRunCommandAndGetOutputAsString collects all of a command's
 * output into a string, while LPipeInOut and OpenPipe hand the pipe ends and the child's pid to
 * the caller to drive. The helper child prints letters, echoes its arguments, reports how many
 * bytes it read from standard input or exits with a code, so each test knows exactly what crossed
 * the pipe. Several tests check the state after failure or end of output: descriptors and pid
 * become -1 and reads return 0.
 */
#include "library/system/process/pipe.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/library/system/process/child_process_test_support.h"
#include "tests/test_folders.h"

namespace {

const std::string kChild = zephon_test::Program("system_test_child");

// Quotes the child path so a blank in it stays one word of the command line.
std::string Command(const std::string& arguments) { return "\"" + kChild + "\" " + arguments; }

// Repeats a to z, so Letters(28) is the alphabet followed by "ab".
std::string Letters(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += char('a' + i % 26);
    return text;
}

TEST(CommandOutput, ReturnsTheWholeOutput) {
    // 100000 bytes takes many reads; $(id) and ;x show the words are passed without a shell
    // expanding or splitting them; a failing command still yields its empty output.
    const struct {
        std::string arguments;
        std::string expected;
    } cases[] = {
        {"print 600", Letters(600)},
        {"print 0", ""},
        {"print 100000", Letters(100000)},  // more than one pipe buffer
        {"echo-args \"$(id)\" ;x", "$(id)\n;x\n"},
        {"exit 3", ""},
    };
    for (const auto& c : cases) {
        // Starts with text so an empty expectation shows the output is replaced, not appended to.
        LStringLongTemplate<char> output("stale");
        LRunCommandAndGetOutputAsString(output, Command(c.arguments).c_str());
        EXPECT_EQ(std::string(output.c_str(), output.GetLength()), c.expected) << c.arguments;
    }
}

TEST(CommandOutput, ACommandThatReadsItsInputDoesNotHang) {
    LStringLongTemplate<char> output;
    // The child reports 0 bytes read, so its input was at end of file instead of left open.
    LRunCommandAndGetOutputAsString(output, Command("read-stdin").c_str());
    EXPECT_STREQ(output.c_str(), "read 0\n");
}

TEST(CommandOutput, AProgramThatCannotStartGivesNothing) {
    LStringLongTemplate<char> output("stale");
    LRunCommandAndGetOutputAsString(output, "zephon-no-such-program");
    EXPECT_STREQ(output.c_str(), "");
    LRunCommandAndGetOutputAsString(output, "");
    EXPECT_STREQ(output.c_str(), "");
}

TEST(CommandOutput, TakesAnArgumentVectorAsItIs) {
    LStringListTemplate<char> arguments;
    arguments.Add(kChild.c_str());
    arguments.Add("echo-args");
    // Quotes and the backslash arrive unchanged because the list items are passed as separate
    // arguments, not parsed.
    arguments.Add("a \"b\" c\\ d");
    LStringLongTemplate<char> output;
    LRunCommandAndGetOutputAsString(output, arguments);
    EXPECT_STREQ(output.c_str(), "a \"b\" c\\ d\n");
}

TEST(PipeInOut, FeedsTheInputAndReadsTheOutput) {
    LPipeInOut pipe(Command("read-stdin").c_str(), 0, 0);
    ASSERT_GE(pipe.GetOutputFd(), 0);
    ASSERT_GE(pipe.GetInputFd(), 0);
    ASSERT_GT(pipe.GetPid(), 0);
    EXPECT_TRUE(pipe.IsProcessAlive());  // waits for its input to end
    ASSERT_EQ(write(pipe.GetInputFd(), "hello", 5), 5);
    // Ending the input lets the child report its 5 bytes and exit.
    pipe.CloseInput();
    EXPECT_EQ(pipe.GetInputFd(), -1);
    std::string output;
    char block[16];
    // Read closes the output end itself at end of output, which is what ends this loop.
    while (pipe.GetOutputFd() >= 0) {
        const unsigned long got = pipe.Read(block, sizeof block);
        output.append(block, got);
    }
    EXPECT_EQ(output, "read 5\n");
    // The end of the output closed the pipe.
    EXPECT_EQ(pipe.GetPid(), -1);
    EXPECT_FALSE(pipe.DataReadyOrClosed());
    EXPECT_FALSE(pipe.IsProcessAlive());
    EXPECT_EQ(pipe.Read(block, sizeof block), 0u);
}

TEST(PipeInOut, ReportsTheEndOfTheOutputAsReady) {
    LPipeInOut pipe(Command("print 3").c_str(), 0, 0);
    ASSERT_GE(pipe.GetOutputFd(), 0);
    EXPECT_TRUE(child_test::WaitUntil([&] { return pipe.DataReadyOrClosed(); }));
    char block[8];
    // A zero-size read neither reads nor closes anything.
    EXPECT_EQ(pipe.Read(block, 0), 0u);  // a size of 0 reads nothing
    EXPECT_EQ(pipe.Read(block, sizeof block), 3u);
    // The child has ended: it is reaped by the question, and asked no more.
    EXPECT_TRUE(child_test::WaitUntil([&] { return !pipe.IsProcessAlive(); }));
    EXPECT_EQ(pipe.GetPid(), -1);
    EXPECT_TRUE(pipe.DataReadyOrClosed());  // the end is still to be read
    // This read meets the end of the output and closes the descriptor.
    EXPECT_EQ(pipe.Read(block, sizeof block), 0u);
    EXPECT_EQ(pipe.GetOutputFd(), -1);
}

TEST(PipeInOut, CloseForgetsTheChildWhichEndsOnItsOwn) {
    pid_t pid;
    {
        LPipeInOut pipe(Command("read-stdin").c_str(), 0, 0);
        pid = pipe.GetPid();
        ASSERT_GT(pid, 0);
        // Close drops both descriptors and the pid without waiting for the child.
        pipe.Close();
        EXPECT_EQ(pipe.GetOutputFd(), -1);
        EXPECT_EQ(pipe.GetInputFd(), -1);
        EXPECT_EQ(pipe.GetPid(), -1);
    }
    // Its input ended with the close; it ends and is reaped.
    EXPECT_TRUE(child_test::WaitUntil([&] { return child_test::ProcessIsGone(pid); }));
}

TEST(PipeInOut, AProgramThatCannotStartLeavesNothingOpen) {
    // An unstartable program leaves every query at its empty answer.
    LPipeInOut pipe("zephon-no-such-program", 0, 0);
    EXPECT_EQ(pipe.GetOutputFd(), -1);
    EXPECT_EQ(pipe.GetInputFd(), -1);
    EXPECT_EQ(pipe.GetPid(), -1);
    EXPECT_FALSE(pipe.DataReadyOrClosed());
    EXPECT_FALSE(pipe.IsProcessAlive());
    char block[4];
    EXPECT_EQ(pipe.Read(block, sizeof block), 0u);
}

TEST(OpenPipe, TakesOnlyTheEndsItIsAskedFor) {
    int pid = 0;
    int output = -1;
    int input = 7;  // already set: the input end is not taken
    // Only ends still at -1 are opened, so output is filled and input keeps its 7.
    ASSERT_TRUE(OpenPipe(pid, output, input, Command("read-stdin").c_str()));
    EXPECT_GT(pid, 0);
    EXPECT_EQ(input, 7);
    ASSERT_GE(output, 0);
    // The child's input was closed on this side, so it has ended already.
    char text[32] = {};
    ASSERT_GT(read(output, text, sizeof text - 1), 0);
    EXPECT_STREQ(text, "read 0\n");
    close(output);
    // The child may already be reaped elsewhere, or is reaped here by waitpid.
    EXPECT_TRUE(child_test::WaitUntil([&] { return child_test::ProcessIsGone(pid) || waitpid(pid, nullptr, WNOHANG) == pid; }));

    // Presets show a failed open resets all three values to -1.
    int failedPid = 5;
    int failedOutput = -1;
    int failedInput = -1;
    EXPECT_FALSE(OpenPipe(failedPid, failedOutput, failedInput, "zephon-no-such-program"));
    EXPECT_EQ(failedPid, -1);
    EXPECT_EQ(failedOutput, -1);
    EXPECT_EQ(failedInput, -1);
}

}  // namespace
