/*
 * Tests LSignalObject, a pipe-backed event that stays set until it is reset. The checks cover
 * waits with zero, finite and unlimited times, waits on two or three events at once, descriptor
 * flags, and how the event behaves when no pipe could be made. LSignalObjectRef handles are
 * checked for sharing one event and for being unable to set it when they hold only the read end.
 * LSignalObjectGroup is checked for answering whether any member is set, for its cap of 256
 * members, for the order of its descriptors and for how whole groups are appended. InspectedSignal
 * reaches the write end through the protected m_writeFd.
 */
#include "library/system/threads/signal_object.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "library/foundation/vector.h"

namespace {

// Two sets still need only one Reset to clear, and checking the state does not clear it.
TEST(SignalObject, StaysSetUntilOneReset) {
    LSignalObject signal;
    EXPECT_FALSE(signal.IsSignaled());
    signal.Signal();
    signal.Signal();
    EXPECT_TRUE(signal.IsSignaled());
    EXPECT_TRUE(signal.IsSignaled());  // waiting never consumes it
    signal.Reset();
    EXPECT_FALSE(signal.IsSignaled());
}

TEST(SignalObject, AFullPipeLeavesTheSignalSetAndOneResetClearsIt) {
    LSignalObject signal;
    // 100000 sets overfill the pipe; the extra sets must not block, and the event still reads as
    // set.
    for (int i = 0; i < 100000; ++i) signal.Signal();  // more than a pipe holds
    EXPECT_TRUE(signal.IsSignaled());
    signal.Reset();
    EXPECT_FALSE(signal.IsSignaled());
}

// A zero time only polls; a 20 ms wait on a clear event returns false once the time runs out.
TEST(SignalObject, WaitReturnsAtOnceWhenClearWithZeroTime) {
    LSignalObject signal;
    EXPECT_FALSE(signal.WaitSignal(0));
    EXPECT_FALSE(signal.WaitSignal(20));
    signal.Signal();
    EXPECT_TRUE(signal.WaitSignal(0));
}

TEST(SignalObject, WaitWithoutLimitEndsWhenAnotherThreadSets) {
    LSignalObject signal;
    std::thread setter([&signal] {
        // The 30 ms delay gives the main thread time to be blocked in the wait before the event is
        // set.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        signal.Signal();
    });
    EXPECT_TRUE(signal.WaitSignalForever());
    setter.join();
}

TEST(SignalObject, WaitDualSeesEitherSignal) {
    struct Case {
        bool first;
        bool second;
        bool expected;
    };
    // The dual wait is true when either event is set; when neither is set, the 10 ms limit ends it
    // with false.
    const Case cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << c.second);
        LSignalObject first;
        LSignalObject second;
        if (c.first) first.Signal();
        if (c.second) second.Signal();
        EXPECT_EQ(first.WaitSignalDual(second, 10), c.expected);
    }
}

// Exposes the write end, which only the event itself uses.
class InspectedSignal : public LSignalObject {
public:
    int WriteEnd() const { return m_writeFd; }
};

TEST(SignalObject, BothEndsAreNonBlockingAndCloseOnExec) {
    InspectedSignal signal;
    // Both the read end handed out for polling and the write end must be valid, non-blocking and
    // close-on-exec.
    for (int fd : {signal.GetPollFD(), signal.WriteEnd()}) {
        SCOPED_TRACE(fd);
        ASSERT_GE(fd, 0);
        EXPECT_NE(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
        EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    }
}

// With no descriptors left the pipe cannot be made: the event is never set
// and a wait on it ends only when its time runs out.
TEST(SignalObject, WithoutAPipeTheEventIsNeverSet) {
    // Forking keeps the lowered descriptor limit in the child only; exit codes 10 to 14 name the
    // step that failed, and 0 means all passed.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // dup returns the lowest free descriptor; a limit equal to it forbids any new one, e.g.
        // with 0 to 2 open, dup gives 3, and a limit of 3 leaves no room for a pipe.
        const int lowest = dup(0);
        if (lowest < 0) _exit(10);
        close(lowest);
        const rlimit limit{rlim_t(lowest), rlim_t(lowest)};
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(11);
        int code = 0;
        {
            InspectedSignal signal;
            // Both ends must be -1, and setting, checking, waiting and resetting must all be
            // harmless no-ops.
            if (signal.GetPollFD() != -1 || signal.WriteEnd() != -1) code = 12;
            signal.Signal();
            if (signal.IsSignaled()) code = 13;
            if (signal.WaitSignal(20)) code = 14;
            signal.Reset();
        }
        // _exit skips the child's copy of the atexit handlers and stdio buffers, so they do not
        // run twice.
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A reference made from an event shares both ends; one made from just the read descriptor can see
// the state but cannot set it.
TEST(SignalObjectRef, CopiesShareTheEventAndAReadEndAloneCannotSet) {
    LSignalObject signal;
    LSignalObjectRef copy(signal);
    copy.Signal();
    EXPECT_TRUE(signal.IsSignaled());
    copy.Reset();
    EXPECT_FALSE(signal.IsSignaled());

    LSignalObjectRef readOnly(signal.GetPollFD());
    EXPECT_EQ(readOnly.GetPollFD(), signal.GetPollFD());
    readOnly.Signal();
    EXPECT_FALSE(signal.IsSignaled());
    signal.Signal();
    EXPECT_TRUE(readOnly.IsSignaled());
}

// A default handle has descriptor -1, never reads as set, and its wait ends only with the time.
TEST(SignalObjectRef, AnEmptyHandleIsNeverSetAndItsWaitsTimeOut) {
    LSignalObjectRef none;
    EXPECT_EQ(none.GetPollFD(), -1);
    none.Signal();
    none.Reset();
    EXPECT_FALSE(none.IsSignaled());
    EXPECT_FALSE(none.WaitSignal(10));
}

TEST(SignalObjectGroup, SelectAnswersWhetherAnyMemberIsSet) {
    struct Case {
        const char* name;
        int members;
        int setIndex;  // -1: none
        bool expected;
    };
    // Select, WaitSignalGroup(0) and IsSignaled must agree, and an empty group is never set.
    const Case cases[] = {
        {"empty group", 0, -1, false},
        {"one clear", 1, -1, false},
        {"one set", 1, 0, true},
        {"last of five set", 5, 4, true},
        {"five clear", 5, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LSignalObject signals[5];
        LSignalObjectGroup group;
        for (int i = 0; i < c.members; ++i) group.Add(signals[i]);
        if (c.setIndex >= 0) signals[c.setIndex].Signal();
        EXPECT_EQ(group.Select(10), c.expected);
        EXPECT_EQ(group.WaitSignalGroup(0), c.expected);
        EXPECT_EQ(group.IsSignaled(), c.expected);
    }
}

TEST(SignalObjectGroup, AnEmptyGroupAnswersAtOnceWhateverTheTimeOut) {
    LSignalObjectGroup group;
    // An empty group returns false at once even with kLWaitForever, instead of blocking.
    EXPECT_FALSE(group.Select(kLWaitForever));
}

TEST(SignalObjectGroup, HoldsAtMost256Signals) {
    LSignalObject signal;
    LSignalObjectGroup group;
    // The same event may be added repeatedly; the 257th Add is ignored.
    for (int i = 0; i < 257; ++i) group.Add(signal);
    EXPECT_EQ(group.GetCount(), 256u);
}

TEST(SignalObjectGroup, GivesItsDescriptorsInOrder) {
    LSignalObject a;
    LSignalObject b;
    LSignalObjectGroup group;
    group.Add(a);
    group.Add(b);
    group.Add(LSignalObjectRef(a.GetPollFD()));
    LVector<int> descriptors(1, 1);
    // The result holds exactly the three descriptors in Add order, with the duplicate of a kept.
    group.GetFileDescriptors(descriptors);
    ASSERT_EQ(descriptors.GetSize(), 3u);
    EXPECT_EQ(descriptors[0], a.GetPollFD());
    EXPECT_EQ(descriptors[1], b.GetPollFD());
    EXPECT_EQ(descriptors[2], a.GetPollFD());
}

}  // namespace

TEST(SignalObject, WaitTripleSeesAnyOfThree) {
    // set -1 means none is set; after that each of the three is set in turn.
    for (int set = -1; set < 3; ++set) {
        SCOPED_TRACE(set);
        LSignalObject signals[3];
        if (set >= 0) signals[set].Signal();
        EXPECT_EQ(signals[0].WaitSignalTriple(signals[1], signals[2], 0), set >= 0);
    }
    LSignalObject first;
    LSignalObject second;
    LSignalObject third;
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        third.Signal();
    });
    // The unlimited wait is ended by the third event being set 20 ms later from another thread.
    EXPECT_TRUE(first.WaitSignalTriple(second, third, kLWaitForever));
    setter.join();
}

TEST(SignalObjectGroup, AddingAGroupAppendsAsManyAsFit) {
    std::vector<std::unique_ptr<LSignalObject>> signals;
    for (int i = 0; i < 300; ++i) signals.push_back(std::make_unique<LSignalObject>());
    LSignalObjectGroup small;
    for (int i = 0; i < 3; ++i) small.Add(*signals[i]);
    LSignalObjectGroup big;
    for (int i = 3; i < 258; ++i) big.Add(*signals[i]);
    ASSERT_EQ(big.GetCount(), 255u);

    LSignalObjectGroup joined;
    joined.Add(small);
    EXPECT_EQ(joined.GetCount(), 3u);
    // Three from small plus the first 253 of big's 255 reach the cap of 256, so signals[256] and
    // signals[257] are left out.
    joined.Add(big);
    EXPECT_EQ(joined.GetCount(), 256u) << "only one of the big group fits";
    LVector<int> descriptors;
    joined.GetFileDescriptors(descriptors);
    EXPECT_EQ(descriptors[0], signals[0]->GetPollFD());
    EXPECT_EQ(descriptors[3], signals[3]->GetPollFD());
    EXPECT_EQ(descriptors[255], signals[255]->GetPollFD());

    signals[2]->Signal();
    EXPECT_TRUE(joined.IsSignaled());
    signals[2]->Reset();
    signals[256]->Signal();
    EXPECT_FALSE(joined.IsSignaled()) << "the events that did not fit are not in the group";

    LSignalObjectGroup self;
    self.Add(*signals[0]);
    // Adding a group to itself appends its single member once, giving 2.
    self.Add(self);
    EXPECT_EQ(self.GetCount(), 2u);
}
