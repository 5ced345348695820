// The helper's resident memory while eight users attack it at once and after
// they are done: the process's budget holds, and what the burst took goes
// back to the system. Resident sizes mean nothing under AddressSanitizer
// (its quarantine keeps freed memory, its shadow adds more), so these tests
// run in a build without sanitizers only.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/xpc/memory_budget.h"
#include "tests/mac/driver/HelperTool/hostile_peer_support.h"
#include "tests/platform/xpc/process_usage.h"

namespace {

using namespace hostile;

constexpr size_t kMiB = 1024 * 1024;
// Above the service's resident size before the attack: the budget, the
// frames waiting to be decoded, and the allocator's and threads' share.
constexpr size_t kPeakAllowance = xpc::MemoryBudget::kDefaultBytes + 64 * kMiB;
// What may stay once the burst is over.
constexpr size_t kSettledAllowance = 8 * kMiB;
constexpr auto kAttackTime = std::chrono::seconds(120);
constexpr auto kSettle = std::chrono::seconds(20);

struct Attack {
    const char* kind;
    int count;
    int connections;
};

class HostileMemory : public ::testing::TestWithParam<Attack> {};

TEST_P(HostileMemory, EightUsersStayWithinTheBudgetAndTheMemoryGoesBack) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "resident sizes mean nothing under AddressSanitizer: run in a build without sanitizers";
#endif
    const Attack& attack = GetParam();
    Service service;
    ASSERT_TRUE(service.Start("everyone"));
    ASSERT_EQ(RunClient(service.SocketPath(), 1, false, "-").served, 1);
    const size_t before = xpc_test::ResidentBytes(service.Pid());

    Attackers attackers;
    ASSERT_TRUE(attackers.Start(attack.kind, service.SocketPath(), attack.count, attack.connections));
    const ClientFigures figures = RunClient(service.SocketPath(), 100, false, std::to_string(kOrdinaryUser));
    EXPECT_TRUE(attackers.WaitDone(kAttackTime));
    EXPECT_EQ(figures.served, figures.asked);

    const size_t peak = xpc_test::PeakResidentBytes(service.Pid());
    EXPECT_LE(peak, before + kPeakAllowance);
    EXPECT_TRUE(xpc_test::WaitUntil(
        [&] { return xpc_test::ResidentBytes(service.Pid()) <= before + kSettledAllowance; }, kSettle));
    const size_t settled = xpc_test::ResidentBytes(service.Pid());
    std::printf("%s from %d users: client served %d of %d, median %lld us, worst %lld us; resident %zu KiB "
                "before, %zu KiB at the peak, %zu KiB after\n",
                attack.kind, kAttackingUsers, figures.served, figures.asked, figures.medianUs, figures.worstUs,
                before / 1024, peak / 1024, settled / 1024);
    attackers.Kill();
    service.Stop();
}

INSTANTIATE_TEST_SUITE_P(Attacks, HostileMemory,
                         ::testing::Values(Attack{"heavy", 8, 4}, Attack{"deaf", 20000, 4}),
                         [](const ::testing::TestParamInfo<Attack>& info) { return std::string(info.param.kind); });

}  // namespace
