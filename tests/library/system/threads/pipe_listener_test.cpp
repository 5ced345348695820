/*
 * Tests the CopyData record built from a process's arguments, the byte transfers ProcessSend and
 * ProcessRecvBytes, and LPipeListener. CopyDataFill copies at most 128 arguments, each cut to 259
 * bytes, and CopyDataMakeSafe forces a received count into 0 to 128 and terminates every slot. The
 * transfers return 0 on success, 1 when the job's IsToStop asks them to stop and 2 on failure,
 * polling IsToStop while they wait. The listener replaces a stale socket file, keeps its socket
 * mode 0600, removes it on Stop, gives up at once when another process holds the lock file beside
 * the path, and closes connections from peers of other users unread.
 */
#include "library/system/threads/pipe_listener.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "library/system/threads/copy_data.h"
#include "library/system/threads/named_pipe_lock.h"
#include "library/system/threads/pipe_transfer.h"

namespace {

// --- The record -----------------------------------------------------------------

TEST(CopyDataRecord, KeepsAtMost128ArgumentsCutAt259Bytes) {
    std::vector<std::string> texts;
    for (int i = 0; i < 200; ++i) texts.push_back("argument " + std::to_string(i));
    // The second argument is longer than a slot can hold.
    texts[1] = std::string(300, 'x');
    std::vector<char*> argv;
    for (auto& t : texts) argv.push_back(t.data());
    auto record = std::make_unique<CopyData>();
    CopyDataFill(*record, int(argv.size()), argv.data());
    EXPECT_EQ(record->count, 128);
    // 300 characters are kept as the first 259.
    EXPECT_EQ(std::string(record->arguments[1]), std::string(259, 'x'));
    EXPECT_STREQ(record->arguments[127], "argument 127");
    EXPECT_STREQ(record->arguments[0], "argument 0");
}

TEST(CopyDataRecord, AReceivedRecordIsMadeSafe) {
    struct Case {
        int32_t sent;
        int32_t kept;
    };
    // Counts outside 0 to 128 are clamped: -5 gives 0 and 500 gives 128, while counts inside stay
    // as sent.
    for (const Case c : {Case{-5, 0}, Case{500, 128}, Case{0, 0}, Case{7, 7}, Case{128, 128}}) {
        auto record = std::make_unique<CopyData>();
        record->count = c.sent;
        // Filling every byte with 'a' leaves no terminator, so each slot can only read as 259
        // characters if MakeSafe wrote one at its end.
        std::memset(record->arguments, 'a', sizeof record->arguments);
        CopyDataMakeSafe(*record);
        EXPECT_EQ(record->count, c.kept) << c.sent;
        for (int i = 0; i < kCopyDataMaxArguments; ++i) ASSERT_EQ(strlen(record->arguments[i]), 259u) << i;
    }
}

// --- Sending and receiving ---------------------------------------------------

class PlainJob : public LProcessInterfaceVoid {
public:
    // The transfers poll this between waits.
    bool IsToStop() override { return stop; }
    bool stop = false;
};

// A connected pair of non-blocking stream sockets.
struct SocketPair {
    SocketPair() {
        int fds[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds), 0);
        a = fds[0];
        b = fds[1];
    }
    ~SocketPair() {
        if (a >= 0) close(a);
        if (b >= 0) close(b);
    }
    LNamedPipeRef Ref(int fd) {
        struct Open : LNamedPipeRef {
            // The derived class sets the protected m_socket, so a raw descriptor is wrapped while
            // the pair still closes it.
            explicit Open(int fd) { m_socket = fd; }
        };
        return Open(fd);
    }
    int a = -1;
    int b = -1;
};

TEST(PipeTransfer, ARecordCrossesWhole) {
    SocketPair pair;
    auto sent = std::make_unique<CopyData>();
    char program[] = "/opt/zephon";
    char* argv[] = {program};
    CopyDataFill(*sent, 1, argv);
    auto received = std::make_unique<CopyData>();
    PlainJob job;
    LProcessResult receiveResult;
    // The record may be larger than the socket buffer, so the receive runs on its own thread while
    // the send waits for space.
    std::thread reader([&] { receiveResult = ProcessRecvBytes(job, pair.Ref(pair.b), received.get(), sizeof(CopyData)); });
    EXPECT_EQ(ProcessSend(job, pair.Ref(pair.a), sent.get(), sizeof(CopyData), 5000), 0);
    reader.join();
    EXPECT_EQ(receiveResult, 0);
    EXPECT_EQ(std::memcmp(sent.get(), received.get(), sizeof(CopyData)), 0);
}

TEST(PipeTransfer, FailuresAndStops) {
    PlainJob job;
    char byte = 0;
    // A default ref has no socket, so both directions fail at once with 2.
    EXPECT_EQ(ProcessSend(job, LNamedPipeRef(), &byte, 1, 5000), 2);
    EXPECT_EQ(ProcessRecvBytes(job, LNamedPipeRef(), &byte, 1), 2);
    {
        // A failed send (the peer is gone) is a failure, never a success.
        SocketPair pair;
        close(pair.b);
        pair.b = -1;
        // The peer is closed, so the send fails with 2.
        EXPECT_EQ(ProcessSend(job, pair.Ref(pair.a), &byte, 1, 5000), 2);
    }
    {
        // The peer closes before the whole record arrived.
        SocketPair pair;
        ASSERT_EQ(write(pair.a, "abc", 3), 3);
        close(pair.a);
        pair.a = -1;
        char buffer[10];
        // Three bytes arrive and then end of file, short of the ten asked for, so the receive
        // fails with 2.
        EXPECT_EQ(ProcessRecvBytes(job, pair.Ref(pair.b), buffer, sizeof buffer), 2);
    }
    {
        SocketPair pair;
        job.stop = true;
        // The job asks to stop before anything is sent, so the send returns 1.
        EXPECT_EQ(ProcessSend(job, pair.Ref(pair.a), &byte, 1, 5000), 1);
    }
}

TEST(PipeTransfer, TheSendBudgetIsRealTime) {
    SocketPair pair;
    PlainJob job;
    // Nobody reads: the socket fills and stays unwritable.
    std::vector<char> data(8 << 20, 'z');
    const auto start = std::chrono::steady_clock::now();
    // The budget is 400 ms of real time, after which the send fails with 2.
    EXPECT_EQ(ProcessSend(job, pair.Ref(pair.a), data.data(), data.size(), 400), 2);
    const auto took = std::chrono::steady_clock::now() - start;
    // The 10 ms under the budget allows for timer slack.
    EXPECT_GE(took, std::chrono::milliseconds(390));
    // Counting 2 per 200 ms wait would have taken 40 s.
    EXPECT_LT(took, std::chrono::seconds(20));
}

TEST(PipeTransfer, AStopEndsAReceiveThatWaits) {
    SocketPair pair;
    struct StopLater : LProcessInterfaceVoid {
        std::atomic<bool> stop{false};
        bool IsToStop() override { return stop; }
    } job;
    char buffer[4];
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        job.stop = true;
        // Wakes the wait: the stop is seen after it.
        EXPECT_EQ(write(pair.a, "x", 1), 1);
    });
    // The byte wakes the receive's wait, it then sees the stop and returns 1 instead of waiting
    // for the last three bytes.
    EXPECT_EQ(ProcessRecvBytes(job, pair.Ref(pair.b), buffer, sizeof buffer), 1);
    stopper.join();
}

// --- The listener --------------------------------------------------------------

class CollectingListener : public LPipeListener {
public:
    // Stopping here, while the derived object is still whole, keeps the listener's thread from
    // calling NewConnection after connections is destroyed.
    ~CollectingListener() override { Stop(); }
    void NewConnection(LServerPipe& connection) override {
        LServerPipe taken;
        // Assign moves the descriptor into taken, which closes it when it leaves scope.
        taken.Assign(connection);
        ++connections;
    }
    std::atomic<int> connections{0};
};

class PipeListen : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zephon-pipe-listen-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        setenv("XDG_RUNTIME_DIR", m_root.c_str(), 1);
        char path[260];
        LNamedPipeRef::MakeFilePath(path, kName, nullptr);
        m_path = path;
    }
    void TearDown() override {
        // Releases the lock held under kName, so the next test's listener can take it.
        LNamedPipeLock::Release(kName);
        unsetenv("XDG_RUNTIME_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    // Polls up to 500 times at 10 ms intervals, about 5 s, and then checks once more.
    static bool WaitFor(const std::function<bool()>& done) {
        for (int i = 0; i < 500; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    bool IsSocket() const {
        struct stat info{};
        return lstat(m_path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
    }
    // A client connection that the listener accepts (or refuses).
    static int Connect(const std::string& path) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    }

    static constexpr const char* kName = "ListenTest";
    std::string m_root;
    std::string m_path;
};

TEST_F(PipeListen, ReplacesAStaleSocketAndKeepsItPrivate) {
    // A socket file nobody listens on any more, as a crashed owner leaves it.
    const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, m_path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(stale);
    ASSERT_EQ(Connect(m_path), -1);

    CollectingListener listener;
    listener.Start(kName, false);
    int client = -1;
    // Start may return before the socket listens, so connecting is retried until it succeeds.
    ASSERT_TRUE(WaitFor([&] { return (client = Connect(m_path)) >= 0; }));
    EXPECT_TRUE(WaitFor([&] { return listener.connections == 1; }));
    close(client);
    struct stat info{};
    ASSERT_EQ(stat(m_path.c_str(), &info), 0);
    // stat follows the path to the socket file the listener made; only its owner may read and
    // write it.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    listener.Stop();
    EXPECT_FALSE(IsSocket()) << "the socket file goes with the listener";
}

TEST_F(PipeListen, LeavesTheSocketOfTheOwnerAlone) {
    // Another process holds the lock (a lock of its own open file counts
    // the same) and listens.
    const std::string lockPath = m_path + ".lock";
    // The lock file lies at the socket path plus ".lock"; a non-blocking exclusive flock takes it,
    // as an owning process would.
    const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    const int owner = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, m_path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(owner, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(owner, 5), 0);

    CollectingListener listener;
    listener.Start(kName, false);
    // WaitToStop returns true within 5 s because the listener's thread ended by itself on finding
    // the lock taken.
    ASSERT_TRUE(listener.WaitToStop(5000)) << "the listener gives up at once";
    const int client = Connect(m_path);
    // The listener neither removed nor took over the owner's socket.
    EXPECT_GE(client, 0) << "the owner's socket still answers";
    if (client >= 0) close(client);
    EXPECT_EQ(listener.connections, 0);
    close(owner);
    close(lock);
}

TEST_F(PipeListen, RefusesAPeerOfAnotherUser) {
    if (getuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
    CollectingListener listener;
    listener.Start(kName, false);
    ASSERT_TRUE(WaitFor([&] { return IsSocket(); }));
    // Only the peer check stands between the other user and the listener.
    chmod(m_root.c_str(), 0777);
    chmod((m_root + "/zephon").c_str(), 0777);
    chmod(m_path.c_str(), 0777);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit codes 3 and 4 tell a failed user change from a failed connect, and 5 means the recv
        // got data or an error.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        const int fd = Connect(m_path);
        if (fd < 0) _exit(4);
        char byte = 0;
        // Refused: the listener closes the connection unread.
        const ssize_t got = recv(fd, &byte, 1, 0);
        // recv returns 0 on an orderly close, so the listener closed the connection without
        // sending anything.
        _exit(got == 0 ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(listener.connections, 0);
    // A connection from this process's own user is still taken after the refusal, so the listener
    // kept running.
    const int own = Connect(m_path);
    ASSERT_GE(own, 0);
    EXPECT_TRUE(WaitFor([&] { return listener.connections == 1; }));
    close(own);
}

}  // namespace
