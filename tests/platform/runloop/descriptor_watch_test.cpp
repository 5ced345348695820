/*
 * Tests a watch that fires once when a descriptor becomes readable or its writer hangs up, driven
 * by dispatching the main context through the loop_wait helpers. The small Pipe class supplies the
 * descriptor and, when destroyed, closes whichever of its ends are still open.
 */
#include "platform/runloop/descriptor_watch.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/platform/runloop/loop_wait.h"

namespace zephon::runloop {
namespace {

class Pipe {
public:
    Pipe() { EXPECT_EQ(pipe(fds_), 0); }
    ~Pipe() {
        if (fds_[0] >= 0) close(fds_[0]);
        if (fds_[1] >= 0) close(fds_[1]);
    }
    int ReadEnd() const { return fds_[0]; }
    void Write() { EXPECT_EQ(write(fds_[1], "x", 1), 1); }
    void CloseWriteEnd() {
        close(fds_[1]);
        // Marking the end as -1 keeps the destructor from closing it a second time.
        fds_[1] = -1;
    }

private:
    int fds_[2] = {-1, -1};
};

TEST(DescriptorWatch, FiresOnceWhenReadableAndDisarms) {
    Pipe pipe;
    DescriptorWatch watch;
    watch.Start(pipe.ReadEnd());
    EXPECT_TRUE(watch.IsArmed());
    // 30 ms of dispatch gives the watch a chance to fire wrongly before anything is written.
    test::DispatchFor(30);
    EXPECT_FALSE(watch.Fired()) << "nothing to read yet";
    pipe.Write();
    EXPECT_TRUE(test::DispatchUntil([&] { return watch.Fired(); }, 5000));
    EXPECT_FALSE(watch.IsArmed()) << "a descriptor that stays readable must not fire again";
    // Started again on a descriptor that is still readable: fires at once.
    watch.Start(pipe.ReadEnd());
    EXPECT_FALSE(watch.Fired());
    EXPECT_TRUE(test::DispatchUntil([&] { return watch.Fired(); }, 5000));
}

TEST(DescriptorWatch, AHungUpPipeCountsAsReady) {
    Pipe pipe;
    DescriptorWatch watch;
    watch.Start(pipe.ReadEnd());
    pipe.CloseWriteEnd();
    EXPECT_TRUE(test::DispatchUntil([&] { return watch.Fired(); }, 5000));
}

TEST(DescriptorWatch, CancelledOrNegativeWatchesNeverFire) {
    Pipe pipe;
    DescriptorWatch watch;
    watch.Start(pipe.ReadEnd());
    // Cancelled before the write, the watch must stay unfired through 50 ms; a negative descriptor
    // leaves it unarmed.
    watch.Cancel();
    pipe.Write();
    test::DispatchFor(50);
    EXPECT_FALSE(watch.Fired());
    watch.Start(-1);
    EXPECT_FALSE(watch.IsArmed());
    {
        // Destroyed while armed: its source goes with it.
        DescriptorWatch gone;
        gone.Start(pipe.ReadEnd());
    }
    // Dispatching after the armed watch is destroyed gives any leftover source a chance to run;
    // the test expects that nothing comes of it.
    test::DispatchFor(50);
}

}  // namespace
}  // namespace zephon::runloop
