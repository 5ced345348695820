#include "platform/xpc/memory_budget.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>

#include "tests/platform/xpc/xpc_test_support.h"

namespace {

using xpc::MemoryBudget;

constexpr size_t kLimit = 1024 * 1024;

class Waiter : public xpc::BudgetWaiter {
public:
    void OnBudgetFreed() override { freed.set_value(); }
    std::promise<void> freed;
};

class MemoryBudgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(budget.Used(), 0u);
        budget.SetLimit(kLimit);
    }
    void TearDown() override { budget.SetLimit(MemoryBudget::kDefaultBytes); }

    MemoryBudget& budget = MemoryBudget::Get();
};

// Past the budget nothing more is taken, except one small message of a
// connection that holds nothing else, and one lone message of any size.
TEST_F(MemoryBudgetTest, PastTheBudgetOnlyASmallMessageOfAnEmptyHandIsTaken)
{
    EXPECT_TRUE(budget.Take(2 * kLimit, false));
    budget.Give(2 * kLimit);
    EXPECT_TRUE(budget.Take(kLimit, false));
    EXPECT_FALSE(budget.Take(1, false));
    EXPECT_FALSE(budget.Take(MemoryBudget::kGuaranteedBytes + 1, true));
    EXPECT_TRUE(budget.Take(MemoryBudget::kGuaranteedBytes, true));
    budget.Give(kLimit + MemoryBudget::kGuaranteedBytes);
    EXPECT_EQ(budget.Used(), 0u);
}

// A reader that waits for room is told once its bytes fit.
TEST_F(MemoryBudgetTest, AWaiterIsToldOnceItsBytesFit)
{
    ASSERT_TRUE(budget.Take(kLimit, false));
    auto waiter = std::make_shared<Waiter>();
    std::future<void> freed = waiter->freed.get_future();
    budget.WaitForRoom(waiter, kLimit / 2);
    budget.Give(kLimit / 4);
    EXPECT_EQ(freed.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    budget.Give(kLimit / 4);
    EXPECT_EQ(freed.wait_for(xpc_test::kWait), std::future_status::ready);
    EXPECT_TRUE(budget.Take(kLimit / 2, false));
    budget.Give(kLimit);
}

} // namespace
