// One instance per user: instances are separate processes of the tests' own
// start (fakes/shell_test_app.cpp) talking over real sockets.

#include "mac/shell/main_window_pipe.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "library/system/threads/copy_data.h"
#include "library/system/threads/named_pipe_lock.h"
#include "tests/mac/shell/run_program.h"
#include "tests/test_folders.h"

namespace {

// Each test gets a fresh directory as XDG_RUNTIME_DIR. It is set before MakeFilePath computes the
// socket path, and the same directory goes to every child through Env, so tests never meet each
// other's sockets.
class SingleInstance : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the X's in place, so pattern then names the directory it created.
        char pattern[] = "/tmp/zephon-single-instance-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
        char path[260];
        LNamedPipeRef::MakeFilePath(path, kMainWindowPipeName, nullptr);
        socketPath = path;
    }
    // Releases the pipe lock in case the test took it, as AFailedHandOverIsReported does. The
    // directory is removed through an error_code, so a failed removal does not throw from
    // TearDown.
    void TearDown() override {
        LNamedPipeLock::Release(kMainWindowPipeName);
        unsetenv("XDG_RUNTIME_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    // Settings for a shell_test_app child. records and waitMs fill ZEPHON_TEST_RECORDS and
    // ZEPHON_TEST_WAIT_MS, out names the file a primary writes its records to, and
    // AddressSanitizer's leak detection is off for the child.
    std::map<std::string, std::string> Env(const std::string& out, int records = 1, int waitMs = 20000) const {
        return {{"ZEPHON_TEST_ROLE", "pipe-instance"}, {"ZEPHON_TEST_OUT", out},
                {"ZEPHON_TEST_RECORDS", std::to_string(records)}, {"ZEPHON_TEST_WAIT_MS", std::to_string(waitMs)},
                {"XDG_RUNTIME_DIR", root}, {"ASAN_OPTIONS", "detect_leaks=0"}};
    }
    // Puts the test program's path first, as the argv[0] that StartProgram executes.
    static std::vector<std::string> Instance(std::vector<std::string> args = {}) {
        args.insert(args.begin(), zephon_test::Program("shell_test_app"));
        return args;
    }
    // A primary instance that listens once its socket is there.
    shell_test::Child StartPrimary(const std::string& out, int records = 1) {
        shell_test::Child child = shell_test::StartProgram(Instance(), Env(out, records));
        // Polls up to 1000 times at 10 ms, about ten seconds. Each probe connects and closes
        // without sending data, which the early-close test shows yields no record, so probing does
        // not use up the primary's record count.
        for (int i = 0; i < 1000 && !SocketAnswers(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // EXPECT rather than ASSERT, so the child is still returned and can be waited on.
        EXPECT_TRUE(SocketAnswers());
        return child;
    }
    bool SocketAnswers() const {
        const int fd = RawConnect();
        if (fd < 0) return false;
        close(fd);
        return true;
    }
    int RawConnect() const {
        // SOCK_CLOEXEC keeps the descriptor out of children started later. The method returns -1
        // when nothing accepts, for example before the primary listens or on a stale socket file.
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address was zeroed and at most size - 1 bytes are copied, so sun_path stays
        // terminated even for a long path.
        std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    }
    // The records a primary wrote: each a count and its arguments' lengths.
    struct Received {
        int count;
        std::vector<size_t> lengths;
        std::vector<std::string> texts;
    };
    // For each record the file holds a line with the count, followed by that many lines of the
    // form length, space, text. A missing file gives no records, and a short file ends the last
    // record early.
    static std::vector<Received> ReadRecords(const std::string& out) {
        std::ifstream in(out);
        std::vector<Received> records;
        std::string line;
        while (std::getline(in, line)) {
            Received r{std::stoi(line), {}, {}};
            for (int i = 0; i < r.count && std::getline(in, line); ++i) {
                const size_t space = line.find(' ');
                r.lengths.push_back(std::stoul(line.substr(0, space)));
                r.texts.push_back(line.substr(space + 1));
            }
            records.push_back(r);
        }
        return records;
    }

    std::string root;
    std::string socketPath;
};

// Sends 199 arguments, the first one 300 characters long. With the program path as argv[0], index
// k holds argk for every k from 2. The primary's record keeps indexes 0 to 127, so 128 entries
// with arg127 last, and the long argument at index 1 arrives cut to 259 characters.
TEST_F(SingleInstance, ASecondInstanceHandsOverAtMost128ArgumentsCut) {
    const std::string out = root + "/records";
    shell_test::Child primary = StartPrimary(out);
    std::vector<std::string> args;
    for (int i = 1; i < 200; ++i) args.push_back("arg" + std::to_string(i));
    args[0] = std::string(300, 'p');
    std::string errors;
    // Exit status 10 marks an instance that handed its arguments over; its own output file is
    // never read.
    EXPECT_EQ(shell_test::RunProgram(Instance(args), Env(root + "/unused"), &errors), 10) << errors;
    EXPECT_EQ(shell_test::WaitProgram(primary), 0);
    const auto records = ReadRecords(out);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].count, 128);
    EXPECT_EQ(records[0].lengths[1], 259u);
    EXPECT_EQ(records[0].texts[127], "arg127");
}

TEST_F(SingleInstance, AnEarlyCloseDeliversNothingAndBadRecordsAreClamped) {
    const std::string out = root + "/records";
    shell_test::Child primary = StartPrimary(out, 2);
    // This connection sends 4 bytes, less than a CopyData, and closes. The primary, which waits
    // for two records, must count it as nothing.
    const int early = RawConnect();
    ASSERT_GE(early, 0);
    ASSERT_EQ(write(early, "abcd", 4), 4);
    close(early);
    // Two whole CopyData records are filled with 'a' bytes, so no string in them is terminated,
    // and their counts are out of range in both directions. 500 comes back clamped to 128 with
    // every length cut to 259, and -5 comes back as 0.
    for (const int32_t count : {500, -5}) {
        auto record = std::make_unique<CopyData>();
        std::memset(record.get(), 'a', sizeof(CopyData));
        record->count = count;
        const int fd = RawConnect();
        ASSERT_GE(fd, 0);
        // MSG_NOSIGNAL keeps a primary that has already closed its end from raising SIGPIPE in the
        // test process.
        ASSERT_EQ(send(fd, record.get(), sizeof(CopyData), MSG_NOSIGNAL), ssize_t(sizeof(CopyData)));
        close(fd);
    }
    EXPECT_EQ(shell_test::WaitProgram(primary), 0);
    auto records = ReadRecords(out);
    ASSERT_EQ(records.size(), 2u) << "the early close gave no record";
    // Each connection has a thread of its own: the records come in any order.
    if (records[0].count < records[1].count) std::swap(records[0], records[1]);
    EXPECT_EQ(records[0].count, 128);
    for (size_t length : records[0].lengths) EXPECT_EQ(length, 259u);
    EXPECT_EQ(records[1].count, 0);
}

TEST_F(SingleInstance, TwoInstancesStartedTogetherGiveOnePrimary) {
    // Three rounds, because a race between starts need not show in a single one. Each round starts
    // both instances without waiting in between, and gives them a 10000 ms wait instead of the
    // default.
    for (int round = 0; round < 3; ++round) {
        const std::string outA = root + "/a" + std::to_string(round);
        const std::string outB = root + "/b" + std::to_string(round);
        shell_test::Child a = shell_test::StartProgram(Instance({"a"}), Env(outA, 1, 10000));
        shell_test::Child b = shell_test::StartProgram(Instance({"b"}), Env(outB, 1, 10000));
        const int statusA = shell_test::WaitProgram(a);
        const int statusB = shell_test::WaitProgram(b);
        // One primary (0) that got the other's arguments; one handed over (10).
        EXPECT_EQ(std::min(statusA, statusB), 0);
        EXPECT_EQ(std::max(statusA, statusB), 10);
        // Only the primary's file holds a record, and its index 1 is the argument the other
        // instance was started with.
        const auto records = ReadRecords(statusA == 0 ? outA : outB);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].texts.at(1), statusA == 0 ? "b" : "a");
    }
}

TEST_F(SingleInstance, AStaleSocketMakesThePrimary) {
    // Binding creates the socket file, and closing without listen leaves a file that refuses
    // connections. The primary must still start and answer on that same path.
    const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(stale);
    const std::string out = root + "/records";
    shell_test::Child primary = StartPrimary(out);
    EXPECT_TRUE(SocketAnswers()) << "the stale file was replaced";
    EXPECT_EQ(shell_test::RunProgram(Instance({"x"}), Env(root + "/unused")), 10);
    EXPECT_EQ(shell_test::WaitProgram(primary), 0);
}

TEST_F(SingleInstance, AFailedHandOverIsReported) {
    // This process owns the pipe but nobody listens: the hand-over fails.
    ASSERT_TRUE(LNamedPipeLock::Acquire(kMainWindowPipeName));
    std::string errors;
    // Exit 11 marks a failed hand-over, and the message on standard error must say that an
    // instance is already running.
    EXPECT_EQ(shell_test::RunProgram(Instance({"file.zpn"}), Env(root + "/unused"), &errors), 11);
    EXPECT_NE(errors.find("already running"), std::string::npos) << errors;
}

}  // namespace
