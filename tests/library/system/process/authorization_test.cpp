/*
 * Tests LAuthorization and LRunCommandWithPrivilege with a shell script installed as the elevator.
 * The script appends each argument it gets, NUL-ended, to a record file, then either runs them or
 * exits with a chosen status. The tests read the record back to check that tools reach the
 * elevator as whole, unquoted arguments, that elevator statuses map to results and statuses, and
 * that bare tool names are refused. Other tests cover finding system tools and running tools
 * directly as root.
 */
#include "library/system/process/authorization.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/library/system/process/child_process_test_support.h"

namespace {

using child_test::TempFolder;

std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// A stand-in for pkexec: records its arguments, one per NUL-ended entry,
// then either runs them or ends with the status the test chose.
class RecordingElevator {
public:
    // With a negative exitWith the script execs its arguments, so the tool really runs; otherwise
    // it exits with that status without running anything.
    explicit RecordingElevator(int exitWith = -1) {
        path = folder.path + "/elevator";
        record = folder.path + "/argv";
        std::ofstream script(path);
        // printf '%s\0' keeps blanks, quotes and newlines inside an argument, and >> adds to the
        // record on every run.
        script << "#!/bin/sh\n"
               << "for a in \"$@\"; do printf '%s\\0' \"$a\"; done >> '" << record << "'\n"
               << (exitWith >= 0 ? "exit " + std::to_string(exitWith) : std::string("exec \"$@\"")) << "\n";
        script.close();
        // Mode 0700 makes the script executable, which the elevator needs to start, and lets only
        // this user run it.
        chmod(path.c_str(), 0700);
        LAuthorization::SetElevator(path.c_str());
    }
    // Setting an empty elevator again means no later test uses this object's script.
    ~RecordingElevator() { LAuthorization::SetElevator(""); }

    std::vector<std::string> Arguments() const {
        std::vector<std::string> arguments;
        const std::string bytes = ReadAll(record);
        // Splits the record at each NUL: "a\0b\0" gives {"a", "b"}, and a missing record reads as
        // empty and gives no arguments.
        for (size_t start = 0; start < bytes.size();) {
            const size_t end = bytes.find('\0', start);
            arguments.push_back(bytes.substr(start, end - start));
            start = end + 1;
        }
        return arguments;
    }

    // Members are constructed in declaration order, so the folder exists before the constructor
    // body builds path and record from it.
    TempFolder folder;
    std::string path;
    std::string record;
};

TEST(AuthorizationTest, TheElevatorGetsTheToolAndEachArgumentWhole) {
    RecordingElevator elevator;
    LAuthorization authorization;
    ASSERT_TRUE(authorization.IsValid());
    EXPECT_FALSE(authorization.IsRoot());
    LProcessInterfaceVoid progress;
    // The first and third arguments are equal, so /usr/bin/test exits 0 only if both arrive
    // unchanged despite their quotes, semicolon and $( ).
    const char* arguments[] = {"a \"b\"; c $(touch PWNED)", "=", "a \"b\"; c $(touch PWNED)", nullptr};
    int status = 99;
    EXPECT_EQ(authorization.RunCommandWithPrivilege(progress, "/usr/bin/test", arguments, true, "prompt", status),
              LProcessResult(0));
    EXPECT_EQ(status, 0);
    // The elevator gets the tool path first, then each argument as one entry.
    EXPECT_EQ(elevator.Arguments(),
              (std::vector<std::string>{"/usr/bin/test", arguments[0], "=", arguments[2]}));
    // No PWNED file in the working folder shows that no shell evaluated the $( ).
    EXPECT_NE(access("PWNED", F_OK), 0);
}

TEST(AuthorizationTest, AQuotedPathWithABlankStaysOneArgument) {
    RecordingElevator elevator;
    LProcessInterfaceVoid progress;
    // The one-string form splits at blanks but keeps the quoted path, blank included, as one
    // argument without its quotes.
    EXPECT_EQ(LRunCommandWithPrivilege(progress, "/bin/true -R \"/tmp/a b/Zephon.app\" /opt", true), LProcessResult(0));
    EXPECT_EQ(elevator.Arguments(), (std::vector<std::string>{"/bin/true", "-R", "/tmp/a b/Zephon.app", "/opt"}));
}

TEST(AuthorizationTest, TheElevatorsStatusesMeanDismissedAndRefused) {
    struct Case {
        int elevatorExit;
        int result;
        int status;
    };
    // Elevator status 126 becomes result 1 and 127 result 2, both with status -1; 0 and the tool's
    // own failure 3 give result 0 with that status.
    const Case cases[] = {
        {0, 0, 0},
        {3, 0, 3},  // the tool's own failure is its status
        {126, 1, -1},
        {127, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elevatorExit);
        RecordingElevator elevator(c.elevatorExit);
        LAuthorization authorization;
        LProcessInterfaceVoid progress;
        const char* arguments[] = {nullptr};
        int status = 99;
        EXPECT_EQ(authorization.RunCommandWithPrivilege(progress, "/bin/true", arguments, true, nullptr, status),
                  LProcessResult(c.result));
        EXPECT_EQ(status, c.status);
    }
}

TEST(AuthorizationTest, BareToolNamesAreRefusedWithoutStartingAnything) {
    RecordingElevator elevator;
    LAuthorization authorization;
    LProcessInterfaceVoid progress;
    const char* arguments[] = {nullptr};
    // Names without a leading slash, and the empty name, give result 2 and status -1 without
    // starting the elevator.
    for (const char* tool : {"true", "bin/true", "", "./true"}) {
        SCOPED_TRACE(tool);
        int status = 99;
        EXPECT_EQ(authorization.RunCommandWithPrivilege(progress, tool, arguments, true, nullptr, status),
                  LProcessResult(2));
        EXPECT_EQ(status, -1);
    }
    EXPECT_EQ(LRunCommandWithPrivilege(progress, "cp -R a b", true), LProcessResult(2));
    // An empty record shows the elevator never ran for any of the refused calls.
    EXPECT_TRUE(elevator.Arguments().empty());
}

TEST(AuthorizationTest, TheToolsOutputReachesStandardOutputBeforeTheCallReturns) {
    RecordingElevator elevator;
    LAuthorization authorization;
    LProcessInterfaceVoid progress;
    // More than one piece of output.
    const std::string text(1000, 'x');
    const char* arguments[] = {text.c_str(), nullptr};
    int status = -1;
    // Standard output is captured around the call; all 1000 characters plus echo's newline must be
    // there when the call returns.
    testing::internal::CaptureStdout();
    const LProcessResult result =
        authorization.RunCommandWithPrivilege(progress, "/bin/echo", arguments, true, nullptr, status);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, LProcessResult(0));
    EXPECT_EQ(output, text + "\n");
}

TEST(AuthorizationTest, WithoutWaitingTheToolStartsAndNoStatusIsKnown) {
    RecordingElevator elevator;
    LAuthorization authorization;
    LProcessInterfaceVoid progress;
    int status = 99;
    // Without waiting the result is 0 and the status stays -1, since no exit has been seen.
    EXPECT_EQ(authorization.RunCommandWithPrivilege(progress, "/bin/true", false, nullptr, status), LProcessResult(0));
    EXPECT_EQ(status, -1);
    // The elevator runs on by itself; its folder stays until it has started.
    for (int i = 0; i < 400 && elevator.Arguments().empty(); ++i) usleep(5000);
    EXPECT_EQ(elevator.Arguments(), std::vector<std::string>{"/bin/true"});
}

TEST(AuthorizationTest, SystemToolsAreFoundOnlyInTheSystemsFolders) {
    TempFolder folder;
    const std::string fake = folder.path + "/true";
    std::ofstream(fake) << "#!/bin/sh\n";
    chmod(fake.c_str(), 0755);
    const std::string saved = getenv("PATH") != nullptr ? getenv("PATH") : "";
    // PATH holds only the folder with the fake tool, yet the lookup must still return an absolute
    // path that is not the fake.
    setenv("PATH", folder.path.c_str(), 1);
    char path[260];
    LAuthorizationFindSystemTool(path, "true");
    // PATH is restored right after the lookup, before any check.
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(std::string(path).rfind("/", 0), 0u);
    EXPECT_NE(std::string(path), fake);
    // An unknown tool or a name with a relative path gives an empty string.
    LAuthorizationFindSystemTool(path, "no-such-tool-here");
    EXPECT_STREQ(path, "");
    LAuthorizationFindSystemTool(path, "../bin/true");
    EXPECT_STREQ(path, "");
}

TEST(AuthorizationTest, AsRootToolsRunDirectlyWithTheirExitStatus) {
    if (geteuid() != 0) GTEST_SKIP() << "runs tools without asking only as root";
    LAuthorization authorization;
    ASSERT_TRUE(authorization.IsRoot());
    LProcessInterfaceVoid progress;
    int status = -1;
    EXPECT_EQ(authorization.RunCommandWithPrivilege(progress, "/usr/bin/test \"a b\" = a\\ b", true, nullptr, status),
              LProcessResult(0));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(authorization.RunCommandWithPrivilege(progress, "/usr/bin/test \"a b\" = a", true, nullptr, status),
              LProcessResult(0));
    EXPECT_EQ(status, 1);
    // A tool that does not exist gives result 2.
    EXPECT_EQ(authorization.RunCommandWithPrivilege(progress, "/nonexistent/tool", true, nullptr, status),
              LProcessResult(2));
}

}  // namespace
