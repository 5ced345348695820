// The helper's service against hostile local processes, over real sockets.
// The service runs in a process of its own (mach_server_peer) so that its
// threads, descriptors and memory can be read from /proc; each attack runs in
// another process, this test program started again with "--attack".
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "mac/audio/xpc/mach_service_folder.h"
#include "mac/audio/xpc/vad_helper_keys.h"
#include "mac/audio/xpc/xpc_client.h"
#include "platform/xpc/frame_socket.h"
#include "platform/xpc/serial_queue.h"
#include "platform/xpc/stream_core.h"
#include "platform/xpc/xpc_codec.h"
#include "platform/xpc/xpc_connection.h"
#include "tests/mac/audio/xpc/lxpc_test_support.h"
#include "tests/platform/xpc/process_usage.h"
#include "tests/test_folders.h"

namespace {

// AddressSanitizer keeps freed memory in quarantine and adds shadow memory,
// so resident sizes say nothing of the service's own budget there; threads
// and descriptors are still compared.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryComparable = false;
#else
constexpr bool kMemoryComparable = true;
#endif

using lxpc_test::EventKind;
using lxpc_test::RecordingNotify;

const char kService[] = "com.trelmsoftware.Zephon.VadHelper";
constexpr uid_t kNobody = 65534;
constexpr size_t kMiB = 1024 * 1024;
constexpr auto kSettle = std::chrono::seconds(10);

// The attacks

xpc::UniqueFd ConnectTo(const std::string& path) {
    xpc::UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (!fd.IsValid() || ::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return {};
    return fd;
}

std::vector<uint8_t> Frame(xpc::FrameKind kind, uint64_t id, const xpc::Dictionary& body) {
    xpc::EncodedFrame frame;
    if (!xpc::EncodeFrame(kind, id, body, &frame)) return {};
    return frame.bytes;
}

std::vector<uint8_t> LoadRequest(uint64_t id, const std::string& path) {
    xpc::Ref<xpc::Dictionary> body = xpc::Ref<xpc::Dictionary>::Adopt(xpc::Dictionary::Create());
    body->SetString("LOAD_DRIVER", path.c_str());
    return Frame(xpc::FrameKind::Request, id, *body);
}

bool SendBytes(int fd, const std::vector<uint8_t>& bytes, const int* descriptors = nullptr, size_t count = 0) {
    for (;;) {
        xpc::IoResult result = xpc::SendDatagram(fd, bytes.data(), bytes.size(), descriptors, count);
        if (result == xpc::IoResult::Done) return true;
        if (result != xpc::IoResult::WouldBlock) return false;
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 100);
    }
}

void SignalReady() {
    const char byte = 'r';
    (void)!::write(3, &byte, 1);
}

// Connections that each send a request carrying descriptors and stay open.
int AttackRefused(const std::string& path, int count) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return 2;
    const int carried[4] = {pipeFds[0], pipeFds[1], pipeFds[0], pipeFds[1]};
    std::vector<xpc::UniqueFd> held;
    for (int i = 0; i < count; ++i) {
        xpc::UniqueFd fd = ConnectTo(path);
        if (!fd.IsValid()) return 3;
        SendBytes(fd.Get(), LoadRequest(1, "/refused"), carried, 4);
        held.push_back(std::move(fd));
    }
    SignalReady();
    ::pause();
    return 0;
}

// Connections that send nothing and stay open.
int AttackIdle(const std::string& path, int count) {
    std::vector<xpc::UniqueFd> held;
    for (int i = 0; i < count; ++i) {
        xpc::UniqueFd fd = ConnectTo(path);
        if (fd.IsValid()) held.push_back(std::move(fd));
    }
    SignalReady();
    ::pause();
    return 0;
}

// One-byte frames, connecting again whenever the service drops us.
int AttackMalformed(const std::string& path, int count) {
    const std::vector<uint8_t> garbage{1};
    xpc::UniqueFd fd;
    for (int sent = 0; sent < count;) {
        if (!fd.IsValid()) fd = ConnectTo(path);
        if (!fd.IsValid()) return 3;
        if (SendBytes(fd.Get(), garbage)) {
            ++sent;
        } else {
            fd.Reset();
        }
    }
    return 0;
}

// A slow request, then the largest frames, each of thousands of small
// entries that cost many times their size once decoded.
int AttackHeavy(const std::string& path, int count) {
    xpc::Ref<xpc::Dictionary> body = xpc::Ref<xpc::Dictionary>::Adopt(xpc::Dictionary::Create());
    char key[16];
    for (int i = 0;; ++i) {
        std::snprintf(key, sizeof key, "k%05d", i);
        body->SetBool(key, true);
        xpc::EncodedFrame probe;
        if (i % 256 == 0 && (!xpc::EncodeFrame(xpc::FrameKind::Message, 0, *body, &probe) ||
                             probe.bytes.size() > xpc::kMaxFrameBytes - 4096)) {
            break;
        }
    }
    const std::vector<uint8_t> heavy = Frame(xpc::FrameKind::Message, 0, *body);
    if (heavy.empty()) return 2;
    xpc::UniqueFd fd = ConnectTo(path);
    if (!fd.IsValid() || !SendBytes(fd.Get(), LoadRequest(1, "/slow"))) return 3;
    for (int i = 0; i < count; ++i) {
        if (!SendBytes(fd.Get(), heavy)) return 4;
    }
    return 0;
}

// Requests whose replies are never read; then the service must have
// dropped the connection.
int AttackDeaf(const std::string& path, int count) {
    xpc::UniqueFd fd = ConnectTo(path);
    if (!fd.IsValid()) return 3;
    const std::string padding(100, 'p');
    for (int i = 0; i < count; ++i) {
        if (!SendBytes(fd.Get(), LoadRequest(i + 1, "/deaf/" + padding))) break;
    }
    // Read what came before the end; the end must come.
    std::vector<uint8_t> buffer(xpc::kMaxFrameBytes);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd.Get(), POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0) continue;
        ssize_t n = ::recv(fd.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN)) return 0;
    }
    return 5;
}

int RunAttack(const std::vector<std::string>& args) {
    if (args.size() >= 6 && args[5] == "as-nobody" && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) return 6;
    const std::string& kind = args[2];
    const std::string& path = args[3];
    const int count = std::stoi(args[4]);
    if (kind == "refused") return AttackRefused(path, count);
    if (kind == "idle") return AttackIdle(path, count);
    if (kind == "malformed") return AttackMalformed(path, count);
    if (kind == "heavy") return AttackHeavy(path, count);
    if (kind == "deaf") return AttackDeaf(path, count);
    return 7;
}

std::vector<std::string> OwnArguments() {
    std::ifstream file("/proc/self/cmdline");
    std::vector<std::string> args;
    std::string arg;
    while (std::getline(file, arg, '\0')) args.push_back(arg);
    return args;
}

// Started as an attacker, this program attacks instead of testing.
const bool kAttacker = [] {
    std::vector<std::string> args = OwnArguments();
    if (args.size() >= 5 && args[1] == "--attack") {
        ::signal(SIGPIPE, SIG_IGN);
        ::_exit(RunAttack(args));
    }
    return false;
}();

// The tests

struct Usage {
    int threads = 0;
    int descriptors = 0;
    size_t resident = 0;
};

Usage UsageOf(pid_t pid) {
    return {xpc_test::ThreadCount(pid), xpc_test::DescriptorCount(pid), xpc_test::ResidentBytes(pid)};
}

class HostilePeer : public ::testing::Test {
protected:
    void TearDown() override {
        attacker.Kill();
        server.Kill();
        LXPCSetMachServiceFolder(nullptr);
    }

    // The service with the policy of mach_server_peer, reachable by every
    // user, and a served client warmed up.
    void StartServer(const std::string& policy) {
        ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
        ASSERT_TRUE(server.Start(
            {zephon_test::Program("mac_driver_helper_tool_mach_server_peer"), folder.Path(), kService, policy}));
        ASSERT_TRUE(lxpc_test::WaitForPath(SocketPath()));
        LXPCSetMachServiceFolder(folder.Path().c_str());
        client.AddKeys(arVADHelperTxKeys, false);
        client.AddKeys(arVADHelperRxKeys, true);
        ASSERT_TRUE(client.Connect(kService, 0, true));
        ASSERT_TRUE(Served());
        // The pool's threads of the warm-up end; what stays is the baseline.
        std::this_thread::sleep_for(std::chrono::seconds(xpc::SerialQueue::kIdleSeconds + 1));
        before = UsageOf(server.Pid());
    }

    // One request of the legitimate client answered in time.
    bool Served() {
        const size_t answered = notify.record.Count(EventKind::Reply);
        LList<LXPCDataListable> values;
        static const char path[] = "/Applications/Zephon.app/Contents/PlugIns/ZephonVirtualAudioDevice.driver";
        lxpc_test::MakeValues(values, {{kVADHelperLoadDriver, LXPCDataPointerValue(path)}});
        client.SendMessage(kService, 0, values, true);
        return notify.record.WaitForKind(EventKind::Reply, answered + 1);
    }

    bool StartAttack(const std::string& kind, int count, bool asNobody = false) {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) return false;
        readyFd = xpc::UniqueFd(ready[0]);
        std::vector<std::string> args{"/proc/self/exe", "--attack", kind, SocketPath(), std::to_string(count)};
        if (asNobody) args.push_back("as-nobody");
        bool started = attacker.Start(args, {{3, ready[1]}});
        ::close(ready[1]);
        return started;
    }
    bool WaitAttackerReady() {
        pollfd p{readyFd.Get(), POLLIN, 0};
        char byte = 0;
        return ::poll(&p, 1, 20000) == 1 && ::read(readyFd.Get(), &byte, 1) == 1;
    }
    // Keeps the legitimate client asking while the attacker runs; false when
    // a request went unanswered.
    bool ServedUntilAttackerEnds(int* exitCode) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            if (!Served()) return false;
            *exitCode = attacker.WaitExit(std::chrono::milliseconds(50));
            if (*exitCode != -1) return true;
        }
        return false;
    }

    // Threads, descriptors and memory come back to where they were.
    void ExpectBackToBefore(size_t residentSlack) {
        const pid_t pid = server.Pid();
        EXPECT_TRUE(xpc_test::WaitUntil([&] { return xpc_test::ThreadCount(pid) <= before.threads; }, kSettle))
            << xpc_test::ThreadCount(pid) << " threads, " << before.threads << " before";
        EXPECT_TRUE(
            xpc_test::WaitUntil([&] { return xpc_test::DescriptorCount(pid) <= before.descriptors; }, kSettle))
            << xpc_test::DescriptorCount(pid) << " descriptors, " << before.descriptors << " before";
        if (kMemoryComparable) {
            EXPECT_LE(xpc_test::ResidentBytes(pid), before.resident + residentSlack);
        }
    }

    // The attack runs to its end while the legitimate client is served; the
    // service's memory never grows by more than the budget and comes back.
    void ServedThroughAttack(const std::string& kind, int count, size_t peakBudget) {
        StartServer("everyone");
        ASSERT_TRUE(StartAttack(kind, count));
        int exitCode = -1;
        EXPECT_TRUE(ServedUntilAttackerEnds(&exitCode));
        EXPECT_EQ(exitCode, 0);
        if (kMemoryComparable) {
            EXPECT_LE(xpc_test::PeakResidentBytes(server.Pid()), before.resident + peakBudget);
        }
        ExpectBackToBefore(8 * kMiB);
    }

    std::string SocketPath() const { return folder.Path() + "/" + kService; }

    lxpc_test::TempFolder folder;
    lxpc_test::ChildProcess server;
    lxpc_test::ChildProcess attacker;
    xpc::UniqueFd readyFd;
    RecordingNotify notify{true};
    LXPCClient client{1, &notify};
    Usage before;
};

TEST_F(HostilePeer, WithoutAPolicyEveryPeerIsRefused) {
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
    ASSERT_TRUE(server.Start(
        {zephon_test::Program("mac_driver_helper_tool_mach_server_peer"), folder.Path(), kService, "none"}));
    ASSERT_TRUE(lxpc_test::WaitForPath(SocketPath()));
    LXPCSetMachServiceFolder(folder.Path().c_str());
    client.AddKeys(arVADHelperTxKeys, false);
    client.AddKeys(arVADHelperRxKeys, true);
    ASSERT_TRUE(client.Connect(kService, 0, true));
    LList<LXPCDataListable> values;
    lxpc_test::MakeValues(values, {{kVADHelperLoadDriver, LXPCDataPointerValue("/any")}});
    client.SendMessage(kService, 0, values, true);
    EXPECT_TRUE(notify.record.WaitFor([](const lxpc_test::SeenEvent& e) { return e.kind == EventKind::Error; }));
    EXPECT_EQ(notify.record.Count(EventKind::Reply), 0u);
}

// Refused peers are closed before anything is read from them: the
// descriptors they send and their connections cost nothing that stays.
TEST_F(HostilePeer, ManyRefusedPeersLeaveNothingBehind) {
    StartServer("parent");
    ASSERT_TRUE(StartAttack("refused", 300));
    ASSERT_TRUE(WaitAttackerReady());
    // While the attacker still holds its ends, the service holds none.
    EXPECT_TRUE(xpc_test::WaitUntil(
        [&] { return xpc_test::DescriptorCount(server.Pid()) <= before.descriptors; }, kSettle));
    EXPECT_TRUE(Served());
    attacker.Kill();
    ExpectBackToBefore(4 * kMiB);
    EXPECT_TRUE(Served());
}

// A user who opens a thousand connections holds only a few of them; the
// others' clients go on being served.
TEST_F(HostilePeer, AThousandIdleConnectionsOfOneUserLockNobodyOut) {
    if (::geteuid() != 0) GTEST_SKIP() << "playing another user needs root";
    StartServer("everyone");
    ASSERT_TRUE(StartAttack("idle", 1000, true));
    ASSERT_TRUE(WaitAttackerReady());
    const Usage during = UsageOf(server.Pid());
    // Its places, and a few peers being accepted and turned away right now.
    EXPECT_LE(during.descriptors, before.descriptors + static_cast<int>(xpc::PeerLimits{}.perUser) + 4);
    EXPECT_LE(during.threads, before.threads + xpc::SerialQueue::kMaxThreads);
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(Served()) << i;
    attacker.Kill();
    ExpectBackToBefore(4 * kMiB);
}

TEST_F(HostilePeer, AFloodOfMalformedFramesIsCheap) {
    ServedThroughAttack("malformed", 20000, 16 * kMiB);
}

// Frames that decode to many times their size wait in the kernel, not in
// the service's memory, while the handler is busy.
TEST_F(HostilePeer, FramesCostlyToDecodeStayWithinTheBudget) {
    ServedThroughAttack("heavy", 64, xpc::StreamCore::kMaxUndeliveredBytes + 32 * kMiB);
}

// A peer that never reads its replies is dropped once its backlog is full
// (the attacker ends well only when the service closed the connection).
TEST_F(HostilePeer, APeerThatNeverReadsIsDroppedWithinTheBudget) {
    ServedThroughAttack("deaf", 40000, xpc::StreamCore::kMaxBacklogBytes + 16 * kMiB);
}

}  // namespace
