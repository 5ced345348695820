/*
 * Drives StartServer, StopServer and RestartServer against the server_peer program, which
 * publishes its pid file and waits for SIGTERM. Each test runs inside a private runtime folder,
 * and the tests find the running server through its pid file. They use /proc to check a server's
 * arguments and owner, and HasEnded to confirm that a process is gone. TearDown stops whatever
 * peer is left before the base class removes the folder, so a failed assertion leaves no process
 * behind. Root-only tests cover acting for another user and refusing programs that others could
 * have changed.
 */
#include "platform/audioserver/control/server_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/audioserver/control/pid_file.h"
#include "tests/platform/audioserver/control/runtime_folder.h"
#include "tests/test_folders.h"

// Needed for posix_spawn below, which passes this test's environment on to the spawned sleep.
extern char** environ;

using namespace audioserver;

namespace {

// The path of the built peer program, resolved once during static initialisation.
const std::string kPeer = zephon_test::Program("platform_audioserver_control_server_peer");

class ServerProcessTest : public RuntimeFolderTest {
protected:
    // Runs before the base TearDown, while the runtime folder and the pid file naming any leftover
    // peer still exist; the result is ignored.
    void TearDown() override {
        // Whatever a failed test left running goes.
        StoppedServer stopped;
        std::string reason;
        StopServer(getuid(), kPeer, stopped, reason);
        RuntimeFolderTest::TearDown();
    }

    // Read gives 0 when there is no valid pid file, so the tests take 0 to mean that no server
    // runs.
    pid_t Current() { return PidFile::Read(PidFilePath(), getuid()); }

    // Starts the peer with the arguments as a restart would.
    pid_t StartPeer(const std::vector<std::string>& arguments) {
        // StartServer takes its arguments from a StoppedServer, the record StopServer fills in, so
        // starting the peer this way passes the arguments just as a restart does.
        StoppedServer none;
        none.arguments = arguments;
        std::string reason;
        EXPECT_TRUE(StartServer(getuid(), kPeer, none, reason)) << reason;
        return Current();
    }

    // /proc/<pid>/cmdline holds the arguments separated by NUL bytes, and the first one, the
    // program path, is dropped; for example "peer\0--tag\0one two\0" gives {"--tag", "one two"}.
    static std::vector<std::string> Arguments(pid_t pid) {
        std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
        std::vector<std::string> arguments;
        std::string argument;
        while (std::getline(file, argument, '\0')) arguments.push_back(argument);
        if (!arguments.empty()) arguments.erase(arguments.begin());
        return arguments;
    }
};

TEST_F(ServerProcessTest, WithoutARunningServerThereIsNothingToStop) {
    StoppedServer stopped;
    std::string reason;
    EXPECT_TRUE(StopServer(getuid(), kPeer, stopped, reason)) << reason;
    // A pid of 0 in the record means that nothing was stopped.
    EXPECT_EQ(stopped.pid, 0);
}

TEST_F(ServerProcessTest, ARestartEndsTheRunningServerAndStartsItAgainWithItsArguments) {
    // The argument with a space shows that the restart passes each argument on whole, neither
    // split at the space nor joined with the others.
    const pid_t first = StartPeer({"--tag", "one two"});
    ASSERT_GT(first, 0);
    EXPECT_FALSE(HasEnded(first));

    std::string reason;
    ASSERT_TRUE(RestartServer(getuid(), kPeer, reason)) << reason;
    // HasEnded is called without waiting, so RestartServer must already have waited for the old
    // process to end before it returned.
    EXPECT_TRUE(HasEnded(first));
    const pid_t second = Current();
    ASSERT_GT(second, 0);
    EXPECT_NE(second, first);
    EXPECT_FALSE(HasEnded(second));
    EXPECT_EQ(Arguments(second), (std::vector<std::string>{"--tag", "one two"}));

    StoppedServer stopped;
    ASSERT_TRUE(StopServer(getuid(), kPeer, stopped, reason)) << reason;
    EXPECT_EQ(stopped.pid, second);
    EXPECT_TRUE(HasEnded(second));
    // The server withdrew its file as it ended.
    EXPECT_EQ(Current(), 0);
}

TEST_F(ServerProcessTest, ARestartWhereNoServerRunsStartsOne) {
    std::string reason;
    ASSERT_TRUE(RestartServer(getuid(), kPeer, reason)) << reason;
    const pid_t started = Current();
    ASSERT_GT(started, 0);
    EXPECT_FALSE(HasEnded(started));
    // With no earlier server there are no arguments to reuse, so the new server starts with none.
    EXPECT_TRUE(Arguments(started).empty());
}

// The file lies in a folder its user can write: a process it names that does
// not run the server's program is left alone.
TEST_F(ServerProcessTest, AProcessOfAnotherProgramIsNeverStopped) {
    // A sleep process stands in for some other program whose pid lands in the pid file; StopServer
    // must find that it does not run kPeer and leave it alone.
    pid_t other = 0;
    char sleepProgram[] = "/bin/sleep";
    char duration[] = "30";
    char* argv[] = {sleepProgram, duration, nullptr};
    ASSERT_EQ(posix_spawn(&other, argv[0], nullptr, nullptr, argv, environ), 0);
    PidFile file;
    // Publish creates the folder and writes this process's pid; the file is then overwritten with
    // the sleep's pid.
    ASSERT_TRUE(file.Publish());  // makes the folder
    {
        std::ofstream text(PidFilePath(), std::ios::trunc);
        text << other << "\n";
    }
    StoppedServer stopped;
    std::string reason;
    EXPECT_TRUE(StopServer(getuid(), kPeer, stopped, reason)) << reason;
    EXPECT_EQ(stopped.pid, 0);
    // Waits 100 ms, so a signal sent by mistake would have time to end the sleep before the check.
    EXPECT_FALSE(HasEnded(other, 100));
    // Ends and reaps the sleep child so that it does not outlive the test.
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
}

TEST_F(ServerProcessTest, AServerThatIgnoresTheRequestToEndIsKilled) {
    // With --ignore-term the peer keeps waiting after SIGTERM and never withdraws its file, so
    // StopServer only succeeds with the process ended if it goes beyond the polite request.
    const pid_t stubborn = StartPeer({"--ignore-term"});
    ASSERT_GT(stubborn, 0);
    StoppedServer stopped;
    std::string reason;
    ASSERT_TRUE(StopServer(getuid(), kPeer, stopped, reason)) << reason;
    EXPECT_EQ(stopped.pid, stubborn);
    EXPECT_TRUE(HasEnded(stubborn));
}

TEST_F(ServerProcessTest, OnlyRootStartsTheServerOfAnotherUser) {
    if (geteuid() == 0) GTEST_SKIP() << "runs as root";
    std::string reason;
    // A default StoppedServer carries no arguments, and the refusal comes before anything is
    // started.
    EXPECT_FALSE(StartServer(getuid() + 1, kPeer, StoppedServer(), reason));
    EXPECT_NE(reason.find("only by root"), std::string::npos) << reason;
}

// Root restarts the server of the user it acts for: the server runs with
// that user's rights alone, and only a process of that user is stopped.
TEST_F(ServerProcessTest, RootActsForTheUserWithThatUsersRightsAlone) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root";
    const uid_t nobody = 65534;
    const std::string folder = "/tmp/zephon-" + std::to_string(nobody);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    // The build folder may lie where the user cannot enter (root's home):
    // the user's server runs from a copy that every user can reach.
    char reachable[] = "/tmp/zephon-peer-XXXXXX";
    ASSERT_NE(mkdtemp(reachable), nullptr);
    ASSERT_EQ(chmod(reachable, 0755), 0);
    const std::string peer = std::string(reachable) + "/server_peer";
    std::filesystem::copy_file(kPeer, peer);
    ASSERT_EQ(chmod(peer.c_str(), 0755), 0);
    // The destructor removes the copy on every way out of the test, including an ASSERT that
    // returns early.
    struct RemoveCopy {
        std::string folder;
        ~RemoveCopy() {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    } removeCopy{reachable};
    std::string reason;
    ASSERT_TRUE(RestartServer(nobody, peer, reason)) << reason;
    const pid_t first = PidFile::Read(PidFile::PathFor(nobody), nobody);
    ASSERT_GT(first, 0);
    std::ifstream status("/proc/" + std::to_string(first) + "/status");
    std::string line;
    while (std::getline(status, line) && line.compare(0, 4, "Uid:") != 0) {
    }
    // All four uid fields of /proc status, real, effective, saved and filesystem, must be the
    // user's, so the server kept none of root's rights.
    EXPECT_EQ(line, "Uid:\t65534\t65534\t65534\t65534");

    ASSERT_TRUE(RestartServer(nobody, peer, reason)) << reason;
    EXPECT_TRUE(HasEnded(first));
    const pid_t second = PidFile::Read(PidFile::PathFor(nobody), nobody);
    EXPECT_NE(second, first);
    // This test's own server is root's, not the user's.
    const pid_t own = StartPeer({});
    ASSERT_GT(own, 0);
    StoppedServer stopped;
    ASSERT_TRUE(StopServer(nobody, peer, stopped, reason)) << reason;
    EXPECT_EQ(stopped.pid, second);
    EXPECT_TRUE(HasEnded(second));
    EXPECT_FALSE(HasEnded(own));
    // Clears the user's folder again so that no state is left for a later run.
    std::filesystem::remove_all(folder, ignored);
}

// Root starts only a program that no one else could have changed, as it
// installs only such a driver: whoever could would run code as root, or as
// the user the server is started for.
TEST_F(ServerProcessTest, RootStartsOnlyAProtectedProgram) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root";
    char made[] = "/tmp/zephon-peer-XXXXXX";
    ASSERT_NE(mkdtemp(made), nullptr);
    const std::string folder = made;
    struct RemoveFolder {
        std::string folder;
        ~RemoveFolder() {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    } removeFolder{folder};
    const std::string program = folder + "/server_peer";
    // Makes a fresh copy owned by root, since root copies it, that is not a link and is mode 0755
    // in a folder also 0755; each case then spoils exactly one of these properties.
    const auto protectedCopy = [&] {
        std::filesystem::remove(program);
        std::filesystem::copy_file(kPeer, program);
        chmod(program.c_str(), 0755);
        chmod(folder.c_str(), 0755);
    };
    const struct {
        const char* name;
        std::function<void()> spoil;
    } cases[] = {
        {"the program writable by others", [&] { chmod(program.c_str(), 0777); }},
        {"its folder writable by others", [&] { chmod(folder.c_str(), 0777); }},
        {"the program another user's", [&] { ASSERT_EQ(chown(program.c_str(), 65534, 65534), 0); }},
        {"the program a link",
         [&] {
             // Replaces the copy with a link to the real peer, which must be refused even though
             // the link's target is itself a usable program.
             std::filesystem::remove(program);
             std::filesystem::create_symlink(kPeer, program);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        protectedCopy();
        c.spoil();
        std::string reason;
        EXPECT_FALSE(StartServer(getuid(), program, StoppedServer(), reason));
        EXPECT_NE(reason.find("not protected"), std::string::npos) << reason;
        // A refused start must leave no pid file, and so no server.
        EXPECT_EQ(Current(), 0);
    }
    protectedCopy();
    std::string reason;
    EXPECT_TRUE(StartServer(getuid(), program, StoppedServer(), reason)) << reason;
    EXPECT_GT(Current(), 0);
    StoppedServer stopped;
    // Stopped here because TearDown's StopServer names kPeer and passes over a process that runs a
    // different program, as this copy does.
    EXPECT_TRUE(StopServer(getuid(), program, stopped, reason)) << reason;
}

}  // namespace
