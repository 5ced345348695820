// The helper's service pressed by several local users at once: eight users
// attack together while a legitimate client of another user (or root, or the
// user at the machine) asks for its work. Each attack is bounded in count and
// time; the client's requests must all be answered, each in time.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/xpc/serial_queue.h"
#include "tests/mac/driver/HelperTool/hostile_peer_support.h"
#include "tests/platform/xpc/process_usage.h"

namespace {

using namespace hostile;
using std::chrono::milliseconds;
using std::chrono::seconds;

// What a legitimate request may take while others attack, on a loaded
// machine and under the sanitizers: the service's own work for it is well
// below a millisecond, but the attack takes most of the processors, and the
// client itself waits for them (it takes a few milliseconds, tens at worst,
// on such a machine with nobody attacking). Before the users were kept
// apart, requests waited for seconds or were refused. bench_helper_users
// has the figures.
struct Bounds {
    long long medianUs;
    long long worstUs;
};
constexpr Bounds kBounds{50'000, 500'000};
// The attacks end within this.
constexpr auto kAttackTime = seconds(120);
constexpr auto kSettle = seconds(20);

std::string User(uid_t uid) {
    return std::to_string(uid);
}

void ExpectServedInTime(const ClientFigures& figures, const char* who, const Bounds& bounds = kBounds) {
    SCOPED_TRACE(who);
    EXPECT_EQ(figures.served, figures.asked);
    EXPECT_LE(figures.medianUs, bounds.medianUs);
    EXPECT_LE(figures.worstUs, bounds.worstUs);
    std::printf("%s: served %d of %d, median %lld us, p99 %lld us, worst %lld us\n", who, figures.served,
                figures.asked, figures.medianUs, figures.p99Us, figures.worstUs);
}

// logind's state with the user's session active on seat0.
class SeatFolder {
public:
    explicit SeatFolder(uid_t activeUser) {
        std::filesystem::create_directories(m_folder.Path() + "/seats");
        std::ofstream(m_folder.Path() + "/seats/seat0") << "IS_SEAT0=1\nACTIVE=c1\nACTIVE_UID=" << activeUser << "\n";
    }
    const std::string& Path() const { return m_folder.Path(); }

private:
    lxpc_test::TempFolder m_folder;
};

class SeveralUsers : public ::testing::Test {
protected:
    void TearDown() override {
        attackers.Kill();
        service.Stop();
    }

    // The service with its descriptors, threads and memory once it is warm.
    void StartService(const std::vector<std::string>& options = {}) {
        ASSERT_TRUE(service.Start("everyone", options));
        ASSERT_EQ(RunClient(service.SocketPath(), 1, false, "-").served, 1);
        before = UsageOf(service.Pid());
    }

    Service service;
    Attackers attackers;
    Usage before;
};

// Eight users hold every connection they can get and send nothing: root,
// the user whose session is active and another user still get theirs.
TEST_F(SeveralUsers, IdleConnectionsOfEightUsersShutNoOneOut) {
    SeatFolder seats(kSeatUser);
    StartService({"seats=" + seats.Path()});
    ASSERT_TRUE(attackers.Start("idle", service.SocketPath(), 32, 1));
    ASSERT_TRUE(attackers.WaitReady());
    ExpectServedInTime(RunClient(service.SocketPath(), 10, true, "0"), "root");
    ExpectServedInTime(RunClient(service.SocketPath(), 10, true, User(kSeatUser)), "the user at the seat");
    ExpectServedInTime(RunClient(service.SocketPath(), 10, true, User(kOrdinaryUser)), "another user");
}

// Peers that send nothing are closed after the idle time-out, while their
// owners still hold them.
TEST_F(SeveralUsers, IdleConnectionsAreClosedAfterTheTimeOut) {
    StartService({"idle-ms=1000"});
    ASSERT_TRUE(attackers.Start("idle", service.SocketPath(), 8, 1));
    ASSERT_TRUE(attackers.WaitReady());
    EXPECT_TRUE(xpc_test::WaitUntil(
        [&] { return xpc_test::DescriptorCount(service.Pid()) <= before.descriptors; }, kSettle))
        << xpc_test::DescriptorCount(service.Pid()) << " descriptors, " << before.descriptors << " before";
    ExpectServedInTime(RunClient(service.SocketPath(), 10, false, User(kOrdinaryUser)), "another user");
}

// Frames that cost many times their size to decode, from eight users at
// once: another user's requests wait for no one's decoding but their own.
TEST_F(SeveralUsers, CostlyFramesOfEightUsersDelayNoOneElse) {
    StartService();
    ASSERT_TRUE(attackers.Start("heavy", service.SocketPath(), 8, 4));
    ExpectServedInTime(RunClient(service.SocketPath(), 100, false, User(kOrdinaryUser)), "another user");
    EXPECT_TRUE(attackers.WaitDone(kAttackTime));
}

// Eight users who never read their replies are dropped within the memory
// budget; another user is served meanwhile.
TEST_F(SeveralUsers, EightUsersWhoNeverReadAreDropped) {
    StartService();
    ASSERT_TRUE(attackers.Start("deaf", service.SocketPath(), 20000, 4));
    ExpectServedInTime(RunClient(service.SocketPath(), 100, false, User(kOrdinaryUser)), "another user");
    EXPECT_TRUE(attackers.WaitDone(kAttackTime));
}

// Requests whose handlers block for a second, on every connection eight
// users may have: the threads they take leave room for another user.
TEST_F(SeveralUsers, BlockedHandlersOfEightUsersLeaveThreadsForOthers) {
    StartService();
    ASSERT_TRUE(attackers.Start("slow", service.SocketPath(), 3, 16));
    // Their handlers are busy before the client comes.
    std::this_thread::sleep_for(milliseconds(500));
    ExpectServedInTime(RunClient(service.SocketPath(), 40, false, User(kOrdinaryUser)), "another user");
    EXPECT_TRUE(attackers.WaitDone(kAttackTime));
    EXPECT_LE(xpc_test::ThreadCount(service.Pid()), before.threads + xpc::SerialQueue::kMaxThreads);
}

// Three thousand connections meet a screening that takes 50 ms each: one
// user's screening never holds up another's.
TEST_F(SeveralUsers, SlowScreeningOfThousandsOfConnectionsShutsNoOneOut) {
    StartService({"policy-ms=50"});
    ASSERT_TRUE(attackers.Start("churn", service.SocketPath(), 3000 / kAttackingUsers, 16));
    std::this_thread::sleep_for(milliseconds(200));
    // Its own screening takes 50 ms of each request.
    ExpectServedInTime(RunClient(service.SocketPath(), 10, true, User(kOrdinaryUser)), "another user",
                       {kBounds.medianUs + 50'000, kBounds.worstUs + 50'000});
    EXPECT_TRUE(attackers.WaitDone(kAttackTime));
}

// Frames that carry the most descriptors a frame may, from every connection
// eight users may have, to a service started with a low descriptor limit:
// it raises its limit to what its peers may hold, holds at most a few
// descriptors for each peer, and closes the rest at once.
TEST_F(SeveralUsers, DescriptorsInFlightAreBoundedForEachPeer) {
    ASSERT_TRUE(StartWithDescriptorLimit(1024, [&] {
        StartService();
        return !HasFatalFailure();
    }));
    ASSERT_TRUE(attackers.Start("descriptors", service.SocketPath(), 40, 16));
    int most = before.descriptors;
    std::thread sampler([&] {
        const auto end = std::chrono::steady_clock::now() + seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            most = std::max(most, xpc_test::DescriptorCount(service.Pid()));
            std::this_thread::sleep_for(milliseconds(5));
        }
    });
    ExpectServedInTime(RunClient(service.SocketPath(), 100, false, User(kOrdinaryUser)), "another user");
    sampler.join();
    EXPECT_TRUE(attackers.WaitDone(kAttackTime));
    // Each of the at most 128 peers: its socket and 8 in flight; the service
    // never ran out.
    EXPECT_LE(most, before.descriptors + 128 * 9);
    EXPECT_LT(static_cast<unsigned long long>(most), DescriptorLimitOf(service.Pid()) - 64);
    EXPECT_TRUE(xpc_test::WaitUntil(
        [&] { return xpc_test::DescriptorCount(service.Pid()) <= before.descriptors; }, kSettle))
        << xpc_test::DescriptorCount(service.Pid()) << " descriptors, " << before.descriptors << " before";
}

// Each peer of each user passes the screening once.
TEST_F(SeveralUsers, EachPeerIsScreenedOnce) {
    StartService({"screenings"});
    RunClient(service.SocketPath(), 1, true, User(kOrdinaryUser));
    RunClient(service.SocketPath(), 1, true, User(kSeatUser));
    // The warm-up client, the two above and this one.
    EXPECT_EQ(RunClient(service.SocketPath(), 1, true, "0").data, "screened=4");
}

}  // namespace
