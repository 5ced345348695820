// The helper's service against hostile local processes, over real sockets.
// The service runs in a process of its own (mach_server_peer) so that its
// threads, descriptors and memory can be read from /proc; each attack runs in
// another process (hostile_attacker).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "mac/audio/xpc/mach_service_folder.h"
#include "mac/audio/xpc/vad_helper_keys.h"
#include "mac/audio/xpc/xpc_client.h"
#include "platform/xpc/serial_queue.h"
#include "platform/xpc/stream_core.h"
#include "platform/xpc/xpc_connection.h"
#include "tests/mac/audio/xpc/lxpc_test_support.h"
#include "tests/mac/driver/HelperTool/hostile_peer_support.h"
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
constexpr size_t kMiB = 1024 * 1024;
constexpr auto kSettle = std::chrono::seconds(10);

using hostile::Usage;
using hostile::UsageOf;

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
        return attacker.Start(kind, SocketPath(), count, 1, asNobody ? std::to_string(hostile::kNobody) : "-");
    }
    bool WaitAttackerReady() { return attacker.WaitReady(); }
    // Keeps the legitimate client asking while the attacker runs; false when
    // a request went unanswered. An attack that decodes costly frames under
    // the sanitizers on a loaded machine takes minutes.
    bool ServedUntilAttackerEnds(int* exitCode) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(200);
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
    hostile::Attacker attacker;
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
