/*
 * Tests named signals between threads and processes. LSignalObjectNamedWaiter listens on a Unix
 * socket in the runtime folder's zephon subfolder, and each Signal from
 * LSignalObjectNamedSignaller or LSignalObjectNamed is one connection that wakes one wait. The
 * fixture gives each test a runtime folder of its own and removes it afterwards. The cases cover a
 * signal lost when nobody waits, the private folder and its fallback under TMPDIR when that folder
 * is unsafe, a name too long for a socket address, and refusal of a peer of another user. The last
 * group reaches into LSignalObjectNamed's descriptor and address to check draining and cleanup.
 */
#include "library/system/threads/named_signal.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Each test gets a runtime folder of its own.
class NamedSignal : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zephon-named-signal-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_runtime = pattern;
        setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_RUNTIME_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(m_runtime, ignored);
    }

    std::string Folder() const { return m_runtime + "/zephon"; }
    std::string SocketPath(const char* name) const { return Folder() + "/" + name; }

    // Runs body in a child process and gives its exit status.
    static int InChild(void (*body)(const std::string&), const std::string& argument) {
        const pid_t child = fork();
        if (child == 0) {
            // _exit skips atexit handlers and stdio flushing, so the child never runs cleanup that
            // belongs to the parent's copy of its state.
            body(argument);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // -1 means the child did not exit normally, for example because a signal killed it;
        // otherwise this is the exit code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string m_runtime;
};

TEST_F(NamedSignal, ASignalFromAnotherProcessWakesTheWaiter) {
    // The waiter exists before the child starts, so the child's connection has a listener.
    LSignalObjectNamedWaiter waiter("wake");
    EXPECT_EQ(InChild([](const std::string&) { LSignalObjectNamedSignaller("wake").Signal(); }, ""), 0);
    EXPECT_TRUE(waiter.WaitSignal(10000));
    waiter.Reset();
    // One connection, one signal: nothing more is pending.
    EXPECT_FALSE(waiter.WaitSignal(0));
}

TEST_F(NamedSignal, EachSignalIsOneConnection) {
    LSignalObjectNamedWaiter waiter("twice");
    LSignalObjectNamedSignaller signaller("twice");
    signaller.Signal();
    signaller.Signal();
    EXPECT_TRUE(waiter.WaitSignal(10000));
    // Two Signal calls make two connections and so two wakes; a third wait with a zero timeout
    // finds none.
    EXPECT_TRUE(waiter.WaitSignal(10000));
    EXPECT_FALSE(waiter.WaitSignal(0));
}

TEST_F(NamedSignal, ASignalWithNoWaiterIsLost) {
    // The signal is sent before any waiter exists, so no one accepts it and nothing stays pending
    // for the waiter made next.
    LSignalObjectNamedSignaller("lost").Signal();
    LSignalObjectNamedWaiter waiter("lost");
    EXPECT_FALSE(waiter.WaitSignal(20));
}

TEST_F(NamedSignal, TheSocketLivesInAFolderOnlyItsUserCanEnter) {
    {
        LSignalObjectNamedWaiter waiter("place");
        struct stat folder {};
        ASSERT_EQ(lstat(Folder().c_str(), &folder), 0);
        EXPECT_TRUE(S_ISDIR(folder.st_mode));
        // Only the owner's read, write and search bits may be set on the folder.
        EXPECT_EQ(folder.st_mode & 0777, 0700u);
        struct stat socketFile {};
        ASSERT_EQ(lstat(SocketPath("place").c_str(), &socketFile), 0);
        EXPECT_TRUE(S_ISSOCK(socketFile.st_mode));
    }
    struct stat gone {};
    // The waiter's destructor removed its socket file.
    EXPECT_NE(lstat(SocketPath("place").c_str(), &gone), 0);
}

// An unsafe folder in the runtime folder is passed over for the fallback
// folder under TMPDIR: the socket never lands where others could reach it.
TEST_F(NamedSignal, AnUnsafeFolderIsNotUsed) {
    const std::string temporary = m_runtime + "/tmp";
    setenv("TMPDIR", temporary.c_str(), 1);
    struct Case {
        const char* name;
        void (*prepare)(const std::string& folder, const std::string& runtime);
    };
    const Case cases[] = {
        {"open to others", [](const std::string& folder, const std::string&) {
             ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
             ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
         }},
        {"a link to another folder", [](const std::string& folder, const std::string& runtime) {
             const std::string target = runtime + "/elsewhere";
             ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
             ASSERT_EQ(symlink(target.c_str(), folder.c_str()), 0);
         }},
        {"a file", [](const std::string& folder, const std::string&) {
             FILE* file = fopen(folder.c_str(), "w");
             ASSERT_NE(file, nullptr);
             fclose(file);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty runtime folder, so the link target, the tmp folder and
        // any fallback socket from the case before are gone.
        for (const auto& entry : std::filesystem::directory_iterator(m_runtime)) std::filesystem::remove_all(entry);
        // TMPDIR must exist so that the fallback folder can be made inside it.
        ASSERT_EQ(mkdir(temporary.c_str(), 0700), 0);
        c.prepare(Folder(), m_runtime);
        LSignalObjectNamedWaiter waiter("unsafe");
        LSignalObjectNamedSignaller("unsafe").Signal();
        // The wake still arrives, because the waiter and the signaller pick the same fallback
        // path.
        EXPECT_TRUE(waiter.WaitSignal(1000));
        struct stat status {};
        EXPECT_NE(lstat((m_runtime + "/elsewhere/unsafe").c_str(), &status), 0);
        EXPECT_NE(lstat((Folder() + "/unsafe").c_str(), &status), 0);
        // The fallback path is TMPDIR/zephon-<uid>/<name>, checked with the real user id.
        ASSERT_EQ(lstat((temporary + "/zephon-" + std::to_string(getuid()) + "/unsafe").c_str(), &status), 0);
        EXPECT_TRUE(S_ISSOCK(status.st_mode));
    }
    unsetenv("TMPDIR");
}

TEST_F(NamedSignal, ANameTooLongForASocketAddressListensNowhere) {
    // 200 characters do not fit in sun_path, so neither the waiter nor the signaller gets an
    // address.
    const std::string name(200, 'n');
    LSignalObjectNamedWaiter waiter(name.c_str());
    LSignalObjectNamedSignaller(name.c_str()).Signal();
    EXPECT_FALSE(waiter.WaitSignal(20));
}

// A process of another user that reaches the socket is turned away.
TEST_F(NamedSignal, AConnectionFromAnotherUserIsRefused) {
    // setgid and setuid to another user need root.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    LSignalObjectNamedWaiter waiter("stranger");
    // Open the way on purpose, so that only the peer check stands.
    ASSERT_EQ(chmod(m_runtime.c_str(), 0755), 0);
    ASSERT_EQ(chmod(Folder().c_str(), 0755), 0);
    ASSERT_EQ(chmod(SocketPath("stranger").c_str(), 0777), 0);
    const int status = InChild(
        [](const std::string& path) {
            // Exit code 2 means the user change failed and 3 means the connect failed, so 0 shows
            // that the stranger did connect and write a byte.
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
            const int connection = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
            if (connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(3);
            const char one = 1;
            (void)!write(connection, &one, 1);
            close(connection);
        },
        SocketPath("stranger"));
    ASSERT_EQ(status, 0) << "the stranger could not connect";
    // The connection was made, yet the waiter is not woken.
    EXPECT_FALSE(waiter.WaitSignal(10000));
}

}  // namespace

namespace {

// A named signal that has the connection a waiter accepted.
class AcceptedNamedSignal : public LSignalObjectNamed {
public:
    // Putting the connection into the protected m_descriptor lets the test run Reset and the
    // destructor on a socket it controls.
    AcceptedNamedSignal(const char* name, int connection) : LSignalObjectNamed(name) { m_descriptor = connection; }
    const char* Path() const { return m_address.sun_path; }
};


TEST_F(NamedSignal, ANamedSignalReachesItsWaiterOrReportsThatNoneListens) {
    LSignalObjectNamed nobody("unheard");
    // -1 reports that no waiter listens at the name.
    EXPECT_EQ(nobody.Signal(), -1);
    // Reset with no descriptor does nothing.
    nobody.Reset();  // no descriptor: nothing to drain

    LSignalObjectNamedWaiter waiter("heard");
    LSignalObjectNamed named("heard");
    EXPECT_EQ(named.Signal(), 0);
    EXPECT_TRUE(waiter.WaitSignal(10000));
    // The child passes Signal's result out through its exit code: 0 only when Signal returned 0.
    EXPECT_EQ(InChild([](const std::string&) { _exit(LSignalObjectNamed("heard").Signal() == 0 ? 0 : 1); }, ""), 0);
    EXPECT_TRUE(waiter.WaitSignal(10000));
}

TEST_F(NamedSignal, ANamedSignalDrainsAndClosesItsDescriptor) {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends), 0);
    std::string path;
    {
        AcceptedNamedSignal named("drained", ends[0]);
        path = named.Path();
        ASSERT_EQ(path, SocketPath("drained"));
        // A regular file at the socket path, so its removal by the destructor can be seen.
        std::ofstream(path) << "stands in for the socket file";
        const char bytes[3] = {1, 1, 1};
        // Three bytes wait unread, and Reset must consume all of them.
        ASSERT_EQ(write(ends[1], bytes, sizeof bytes), 3);
        named.Reset();
        char left;
        // The end is non-blocking, so an empty buffer makes read return -1 instead of blocking.
        EXPECT_EQ(read(ends[0], &left, 1), -1) << "nothing is left to read";
    }
    EXPECT_FALSE(std::filesystem::exists(path)) << "the socket file goes with the descriptor";
    char byte = 1;
    // The peer of a closed end refuses the send; MSG_NOSIGNAL turns the SIGPIPE into a -1 return.
    EXPECT_EQ(send(ends[1], &byte, 1, MSG_NOSIGNAL), -1) << "its end is closed";
    close(ends[1]);
}

}  // namespace
