/*
 * Tests LAtomicCounter and LCountedPtr over LCountable objects that log their own deletion.
 * Adopting a raw pointer sets the object's count to 1 whatever it was, each copy adds one, and
 * each reset or destruction removes one. The object is deleted when the last holder lets go, in
 * any order.
 */
#include "library/foundation/counted_ptr.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "library/foundation/atomic_counter.h"

namespace {

TEST(AtomicCounter, StartsAtZero) {
    LAtomicCounter counter;
    // Set returns the previous value, so setting 0 on a new counter shows that it began at 0.
    EXPECT_EQ(counter.Set(0), 0);
}

TEST(AtomicCounter, IncrementAndDecrementReturnTheNewCount) {
    struct Case {
        int start;
        int afterIncrement;
        int afterDecrement;  // from start
    };
    // The INT_MAX - 1 row reaches INT_MAX without passing it.
    const Case cases[] = {
        {0, 1, -1},
        {1, 2, 0},
        {5, 6, 4},
        {-3, -2, -4},
        {INT_MAX - 1, INT_MAX, INT_MAX - 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        LAtomicCounter up;
        up.Set(c.start);
        EXPECT_EQ(up.Increment(), c.afterIncrement);
        LAtomicCounter down;
        down.Set(c.start);
        EXPECT_EQ(down.Decrement(), c.afterDecrement);
    }
}

TEST(AtomicCounter, SetReturnsTheValueItReplaced) {
    LAtomicCounter counter;
    EXPECT_EQ(counter.Set(7), 0);
    EXPECT_EQ(counter.Set(-2), 7);
    EXPECT_EQ(counter.Increment(), -1);
    EXPECT_EQ(counter.Set(1), -1);
    EXPECT_EQ(counter.Decrement(), 0);
    EXPECT_EQ(counter.Decrement(), -1) << "the counter does not clamp at 0";
}

// A shared object that reports its deletions and can show its count.
struct Shared : LCountable {
    explicit Shared(int* d) : deaths(d) {}
    ~Shared() { ++*deaths; }
    // Reads the count without changing it: the increment and decrement cancel, and Decrement
    // returns the count as it stood before.
    int Count() {
        counter.Increment();
        return counter.Decrement();
    }
    void ForceCount(int value) { counter.Set(value); }
    int* deaths;
};

TEST(CountedPtr, AdoptingSetsTheCountToOne) {
    struct Case {
        int before;
    };
    // Includes a negative prior count, which adoption still overwrites with 1.
    const Case cases[] = {{0}, {1}, {5}, {-4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        int deaths = 0;
        auto* object = new Shared(&deaths);
        object->ForceCount(c.before);
        {
            LCountedPtr<Shared> ptr(object);
            EXPECT_EQ(object->Count(), 1);
            EXPECT_EQ(ptr.get(), object);
            EXPECT_TRUE(ptr.IsValid());
            EXPECT_EQ(ptr->deaths, &deaths);
        }
        // The end of the single holder's scope deletes the object once.
        EXPECT_EQ(deaths, 1);
    }
}

TEST(CountedPtr, EachCopyAddsOneAndTheLastReleaseDeletes) {
    int deaths = 0;
    auto* object = new Shared(&deaths);
    {
        LCountedPtr<Shared> first(object);
        {
            LCountedPtr<Shared> copy(first);
            EXPECT_EQ(copy.get(), object);
            EXPECT_EQ(object->Count(), 2);
            LCountedPtr<Shared> copyOfCopy(copy);
            EXPECT_EQ(object->Count(), 3);
        }
        // With two copies gone only the adopter is left, so the count is back to 1 and nothing has
        // been deleted yet.
        EXPECT_EQ(object->Count(), 1);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(CountedPtr, ReleaseOrderDoesNotMatter) {
    struct Case {
        const char* name;
        std::vector<int> order;  // which of three pointers is reset in turn
    };
    const Case cases[] = {
        {"adopter first", {0, 1, 2}},
        {"adopter last", {2, 1, 0}},
        {"adopter in the middle", {1, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int deaths = 0;
        LCountedPtr<Shared> a(new Shared(&deaths));
        LCountedPtr<Shared> b(a);
        LCountedPtr<Shared> cc(b);
        // Indexes the three pointers so each case resets them in its own order. Deletion happens
        // only on the third reset.
        LCountedPtr<Shared>* ptrs[] = {&a, &b, &cc};
        for (size_t k = 0; k < c.order.size(); ++k) {
            EXPECT_EQ(deaths, 0);
            ptrs[c.order[k]]->reset();
            // A reset pointer reports IsInvalid at once, even while other holders keep the object
            // alive.
            EXPECT_TRUE(ptrs[c.order[k]]->IsInvalid());
        }
        EXPECT_EQ(deaths, 1);
    }
}

TEST(CountedPtr, ResetTwiceReleasesOnce) {
    int deaths = 0;
    auto* object = new Shared(&deaths);
    LCountedPtr<Shared> first(object);
    LCountedPtr<Shared> second(first);
    second.reset();
    // A second reset of an empty pointer must not decrement the shared count again.
    second.reset();
    EXPECT_EQ(object->Count(), 1);
    EXPECT_EQ(deaths, 0);
    first.reset();
    first.reset();
    EXPECT_EQ(deaths, 1);
}

TEST(CountedPtr, CopyOfAnEmptyPointerIsEmpty) {
    int deaths = 0;
    auto* object = new Shared(&deaths);
    LCountedPtr<Shared> holder(object);
    LCountedPtr<Shared> emptied(holder);
    emptied.reset();
    LCountedPtr<Shared> copy(emptied);
    EXPECT_TRUE(copy.IsInvalid());
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_EQ(object->Count(), 1) << "copying an empty pointer touches no count";
}

// A counted type without a virtual destructor is deleted as its own type.
struct Plain : LCountable {
    explicit Plain(std::vector<std::string>* l) : log(l) {}
    ~Plain() { log->push_back("plain"); }
    std::vector<std::string>* log;
};

TEST(CountedPtr, DeletesThePointeeAsItsOwnType) {
    std::vector<std::string> log;
    {
        LCountedPtr<Plain> ptr(new Plain(&log));
        LCountedPtr<Plain> copy(ptr);
    }
    // The log holds one entry, so the two holders delete the object once between them.
    EXPECT_EQ(log, std::vector<std::string>{"plain"});
}

}  // namespace
