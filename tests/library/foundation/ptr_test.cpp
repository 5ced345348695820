/*
 * Tests LRef, which wraps a pointer without deleting it, and LPtr, which owns and deletes its
 * object. Tracked and Watcher report their own destruction into containers that the test owns, so
 * each case can check which objects were deleted, how many times, and what the owning pointer held
 * at that moment.
 */
#include "library/foundation/ptr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/foundation/ref.h"

namespace {

// Logs its own deletion by name.
struct Tracked {
    // The log must outlive the object, because the destructor appends the name to it.
    Tracked(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    ~Tracked() { log->push_back(name); }
    std::vector<std::string>* log;
    std::string name;
};

TEST(Ref, HoldsAPointerWithoutOwningIt) {
    int value = 5;
    struct Case {
        const char* name;
        int* pointer;
    };
    const Case cases[] = {{"null", nullptr}, {"object", &value}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The value lives on the stack, so any deletion by LRef or its copy would crash; the test
        // relies on neither one deleting.
        LRef<int> ref(c.pointer);
        EXPECT_EQ(ref.get(), c.pointer);
        EXPECT_EQ(ref.operator->(), c.pointer);
        EXPECT_EQ(ref.IsValid(), c.pointer != nullptr);
        EXPECT_EQ(ref.IsInvalid(), c.pointer == nullptr);
        LRef<int> copy(ref);
        EXPECT_EQ(copy.get(), c.pointer);
    }
    // Dereferencing writes through to the pointed-to variable.
    LRef<int> ref(&value);
    *ref = 6;
    EXPECT_EQ(value, 6);
    LRef<int> empty;
    EXPECT_TRUE(empty.IsInvalid());
}

TEST(Ptr, DeletesItsObjectWhenDestroyed) {
    std::vector<std::string> log;
    {
        LPtr<Tracked> ptr(new Tracked(&log, "a"));
        EXPECT_TRUE(ptr.IsValid());
        EXPECT_EQ(ptr->name, "a");
        EXPECT_EQ((*ptr).name, "a");
        EXPECT_TRUE(log.empty());
    }
    // Leaving the scope deleted "a" exactly once.
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    {
        LPtr<Tracked> empty;
        EXPECT_TRUE(empty.IsInvalid());
        EXPECT_EQ(empty.get(), nullptr);
    }
    // Destroying an empty LPtr deletes nothing.
    EXPECT_EQ(log.size(), 1u);
}

TEST(Ptr, ReleaseHandsTheObjectBack) {
    std::vector<std::string> log;
    Tracked* object = nullptr;
    {
        LPtr<Tracked> ptr(new Tracked(&log, "a"));
        // release gives up ownership and empties ptr, so leaving the scope deletes nothing; a
        // second release answers null.
        object = ptr.release();
        EXPECT_TRUE(ptr.IsInvalid());
        EXPECT_EQ(ptr.release(), nullptr);
    }
    EXPECT_TRUE(log.empty());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->name, "a");
    // adopter is declared after log, so when it deletes the object at the end of the test, the
    // name still goes into a live log.
    LPtr<Tracked> adopter(object);
    EXPECT_EQ(adopter.get(), object);
}

// reset(), reset(T*) and Assign(T*) from each starting state.
TEST(Ptr, ResetAndAssign) {
    enum Op { kReset, kResetNull, kResetSame, kResetOther, kAssignNull, kAssignSame, kAssignOther };
    struct Case {
        const char* name;
        bool startsWithObject;
        Op op;
        std::vector<std::string> deleted;
        const char* holds;  // name of the held object, null when empty
    };
    const Case cases[] = {
        {"reset() on empty", false, kReset, {}, nullptr},
        {"reset() deletes", true, kReset, {"old"}, nullptr},
        {"reset(null) deletes", true, kResetNull, {"old"}, nullptr},
        {"reset(null) on empty", false, kResetNull, {}, nullptr},
        {"reset(same) does nothing", true, kResetSame, {}, "old"},
        {"reset(other) replaces", true, kResetOther, {"old"}, "new"},
        {"reset(other) on empty", false, kResetOther, {}, "new"},
        {"Assign(null) deletes", true, kAssignNull, {"old"}, nullptr},
        {"Assign(same) does nothing", true, kAssignSame, {}, "old"},
        {"Assign(other) replaces", true, kAssignOther, {"old"}, "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        LPtr<Tracked> ptr;
        if (c.startsWithObject) ptr.reset(new Tracked(&log, "old"));
        // Taken before the operation so that the "same" cases pass back the very object already
        // held, which must not be deleted.
        Tracked* held = ptr.get();
        switch (c.op) {
            case kReset: ptr.reset(); break;
            case kResetNull: ptr.reset(nullptr); break;
            case kResetSame: ptr.reset(held); break;
            case kResetOther: ptr.reset(new Tracked(&log, "new")); break;
            case kAssignNull: ptr.Assign(nullptr); break;
            case kAssignSame: ptr.Assign(held); break;
            case kAssignOther: ptr.Assign(new Tracked(&log, "new")); break;
        }
        // Only deletions caused by the operation are compared; a still-held object is deleted
        // later, when ptr leaves the loop body after this check.
        EXPECT_EQ(log, c.deleted);
        if (c.holds == nullptr) {
            EXPECT_TRUE(ptr.IsInvalid());
        } else {
            ASSERT_TRUE(ptr.IsValid());
            EXPECT_EQ(ptr->name, c.holds);
        }
    }
}

TEST(Ptr, SwapExchangesOwnershipWithoutDeleting) {
    struct Case {
        const char* name;
        bool first;
        bool second;
    };
    const Case cases[] = {
        {"both hold", true, true},
        {"only first", true, false},
        {"only second", false, true},
        {"both empty", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        {
            LPtr<Tracked> a;
            LPtr<Tracked> b;
            if (c.first) a.reset(new Tracked(&log, "a"));
            if (c.second) b.reset(new Tracked(&log, "b"));
            Tracked* aObject = a.get();
            Tracked* bObject = b.get();
            a.Swap(b);
            EXPECT_TRUE(log.empty());
            EXPECT_EQ(a.get(), bObject);
            EXPECT_EQ(b.get(), aObject);
        }
        // Each object is deleted exactly once, by whichever pointer held it after the swap.
        EXPECT_EQ(log.size(), static_cast<size_t>(c.first) + static_cast<size_t>(c.second));
    }
}

// An object whose destructor looks back at the pointer that owns it.
struct Watcher {
    Watcher(LPtr<Watcher>* o, std::vector<bool>* s) : owner(o), seen(s) {}
    // Records whether the owning pointer still answers this object while the object is being
    // deleted.
    ~Watcher() { seen->push_back(owner->get() == this); }
    LPtr<Watcher>* owner;
    std::vector<bool>* seen;
};

TEST(Ptr, OldObjectFindsItselfHeldWhileItIsDeleted) {
    struct Case {
        const char* name;
        int op;  // 0 reset(), 1 reset(other), 2 Assign(null), 3 destruction
    };
    const Case cases[] = {{"reset()", 0}, {"reset(other)", 1}, {"Assign(null)", 2}, {"destruction", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<bool> seen;
        std::vector<bool> ignored;
        {
            LPtr<Watcher> ptr;
            ptr.reset(new Watcher(&ptr, &seen));
            if (c.op == 0) ptr.reset();
            if (c.op == 1) ptr.reset(new Watcher(&ptr, &ignored));
            if (c.op == 2) ptr.Assign(nullptr);
            if (c.op == 1) ptr.reset();
        }
        // In every case the old object saw itself still held, so the pointer is cleared only after
        // the delete. In case 1 the second watcher reports into ignored.
        EXPECT_EQ(seen, std::vector<bool>{true});
    }
}

struct Base {
    virtual ~Base() = default;
};

struct Derived : Base {
    explicit Derived(int* d) : deaths(d) {}
    ~Derived() override { ++*deaths; }
    int* deaths;
};

TEST(Ptr, DeletesThroughTheVirtualDestructor) {
    int deaths = 0;
    {
        // The pointer is typed as Base, so counting two deaths shows that both the reset and the
        // destruction ran ~Derived.
        LPtr<Base> ptr(new Derived(&deaths));
        ptr.reset(new Derived(&deaths));
        EXPECT_EQ(deaths, 1);
    }
    EXPECT_EQ(deaths, 2);
}

}  // namespace
