/*
 * Checks the iterators over LList, an intrusive list of LListable items: plain and const walks, a
 * deleting walk and an appending builder. Item records its value in an optional vector when
 * destroyed, so each test can see exactly which items were deleted and in what order. The cases
 * pin down how each iterator behaves when the list changes under it: which inserted items a walk
 * still reaches, where Delete and Detach leave the iterator, and what links a removed item keeps.
 * Fill and ValuesOf build lists and read them back through the const iterator.
 */
#include "library/foundation/list_iterators.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Item : LListable {
    // deleted may be null; only items given a vector report their destruction.
    explicit Item(int v, std::vector<int>* deletions = nullptr) : value(v), deleted(deletions) {}
    ~Item() {
        if (deleted != nullptr) deleted->push_back(value);
    }
    int value;
    std::vector<int>* deleted;
};

using Values = std::vector<int>;

void Fill(LList<Item>& list, const Values& values, std::vector<int>* deleted = nullptr) {
    // Each new item is handed to the list with AddBottom, so values keep their given order.
    for (int v : values) list.AddBottom(new Item(v, deleted));
}

Values ValuesOf(const LList<Item>& list) {
    Values out;
    for (LListConstIterator<Item> it(list); it.IsValid(); it.Next()) out.push_back(it.Get().value);
    return out;
}

// Values of the items from `item` along the links to the end.
Values ChainFrom(Item* item) {
    // Follows the items' links from item onward, whether or not item is still in a list, which is
    // how a detached item's stale link is seen.
    Values out;
    for (LListIterator<Item> it(item); it.IsValid(); it.Next()) out.push_back(it->value);
    return out;
}

TEST(ListIterators, AllAreInvalidOnAnEmptyList) {
    LList<Item> list;

    LListIterator<Item> plain(list);
    EXPECT_FALSE(plain.IsValid());
    EXPECT_EQ(plain.GetPtr(), nullptr);
    EXPECT_EQ(plain.operator->(), nullptr);
    plain.Next();
    EXPECT_FALSE(plain.IsValid());

    LListConstIterator<Item> constant(list);
    EXPECT_FALSE(constant.IsValid());
    EXPECT_EQ(constant.GetPtr(), nullptr);
    EXPECT_FALSE(constant.Next());
    EXPECT_FALSE(constant.IsValid());

    LListDeleteIterator<Item> deleter(list);
    EXPECT_FALSE(deleter.IsValid());
    EXPECT_EQ(deleter.GetPtr(), nullptr);
    deleter.Next();
    deleter.Delete();
    // Next, Delete and Detach on an empty delete iterator do nothing, and Detach returns null.
    EXPECT_EQ(deleter.Detach(), nullptr);
    EXPECT_FALSE(deleter.IsValid());

    LListAddIterator<Item> adder(list);
    // Creating an add iterator on an empty list leaves it empty.
    EXPECT_TRUE(list.IsEmpty());
}

TEST(ListIterators, DefaultIteratorsHaveNoItem) {
    LListIterator<Item> plain;
    EXPECT_FALSE(plain.IsValid());
    plain.Next();
    EXPECT_EQ(plain.GetPtr(), nullptr);

    LListConstIterator<Item> constant;
    EXPECT_FALSE(constant.IsValid());
    EXPECT_FALSE(constant.Next());
    EXPECT_EQ(constant.GetPtr(), nullptr);
}

TEST(ListIterator, WalksEveryItemInOrder) {
    LList<Item> list;
    Fill(list, {1, 2, 3});
    Values seen;
    for (LListIterator<Item> it(list); it.IsValid(); it.Next()) {
        seen.push_back((*it).value);
        // Get returns a reference, so changes reach the items in the list.
        it.Get().value *= 10;
    }
    EXPECT_EQ(seen, (Values{1, 2, 3}));
    EXPECT_EQ(ValuesOf(list), (Values{10, 20, 30}));
}

TEST(ListIterator, PastTheEndStaysPastTheEnd) {
    LList<Item> list;
    Fill(list, {1});
    LListIterator<Item> it(list);
    it.Next();
    EXPECT_FALSE(it.IsValid());
    list.AddBottom(new Item(2));
    it.Next();
    // Once past the end the iterator holds no item, so nothing links it to the new tail.
    EXPECT_FALSE(it.IsValid()) << "an item appended later is not reached from past the end";
}

TEST(ListIterator, ResetAndCopy) {
    LList<Item> a;
    Fill(a, {1, 2});
    LList<Item> b;
    Fill(b, {7, 8});
    LListIterator<Item> it(a);
    it.Next();
    LListIterator<Item> copy(it);
    EXPECT_EQ(copy.GetPtr(), it.GetPtr());
    copy.Next();
    EXPECT_FALSE(copy.IsValid());
    // The copy stepped past the end, but the original still points at the second item.
    EXPECT_EQ(it->value, 2) << "a copy moves on its own";
    it.Reset(b);
    // Reset starts again at the top of whichever list it is given.
    EXPECT_EQ(it->value, 7);
    it.Reset(a);
    EXPECT_EQ(it->value, 1);
    LList<Item> empty;
    it.Reset(empty);
    EXPECT_FALSE(it.IsValid());
}

TEST(ListIterator, StartedAtAnItemVisitsOnlyThatItemAndTheOnesAfter) {
    struct Case {
        Values values;
        unsigned long start;
        Values expected;
    };
    const Case cases[] = {
        {{1}, 0, {1}},
        {{1, 2, 3, 4}, 0, {1, 2, 3, 4}},
        {{1, 2, 3, 4}, 2, {3, 4}},
        {{1, 2, 3, 4}, 3, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.values) + " from " + std::to_string(c.start));
        LList<Item> list;
        Fill(list, c.values);
        // GetItemAtIndex counts from zero, so start 2 in 1, 2, 3, 4 begins the chain at 3.
        EXPECT_EQ(ChainFrom(list.GetItemAtIndex(c.start)), c.expected);
    }
    EXPECT_EQ(ChainFrom(nullptr), Values{});
}

// Changes made during a walk that remembers only its current item.
TEST(ListIterator, ChangesDuringAWalk) {
    struct Case {
        const char* name;
        int when;  // value of the current item when the change is made
        enum { kHead, kTail, kAfterCurrent } change;
        Values visited;
        Values list;
    };
    // The walk follows links from its current item, so an item added before the current one is
    // missed and items added after it are reached, including a tail added while the last item is
    // current. AddAfter with the iterator puts the new item right after the current one, so it is
    // visited next.
    const Case cases[] = {
        {"head insert is not visited", 2, Case::kHead, {1, 2, 3}, {9, 1, 2, 3}},
        {"tail append is visited", 2, Case::kTail, {1, 2, 3, 9}, {1, 2, 3, 9}},
        {"tail append at the last item is visited", 3, Case::kTail, {1, 2, 3, 9}, {1, 2, 3, 9}},
        {"insert after current is visited next", 1, Case::kAfterCurrent, {1, 9, 2, 3}, {1, 9, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LList<Item> list;
        Fill(list, {1, 2, 3});
        Values visited;
        bool changed = false;
        for (LListIterator<Item> it(list); it.IsValid(); it.Next()) {
            visited.push_back(it->value);
            // changed limits the test to a single change per walk.
            if (changed || it->value != c.when) continue;
            changed = true;
            if (c.change == Case::kHead) list.AddTop(new Item(9));
            if (c.change == Case::kTail) list.AddBottom(new Item(9));
            if (c.change == Case::kAfterCurrent) list.AddAfter(new Item(9), it);
        }
        EXPECT_EQ(visited, c.visited);
        EXPECT_EQ(ValuesOf(list), c.list);
    }
}

TEST(ListIterator, ListDetachKeepsTheWalkGoing) {
    LList<Item> list;
    Fill(list, {1, 2, 3, 4});
    Values visited;
    for (LListIterator<Item> it(list); it.IsValid();) {
        visited.push_back(it->value);
        if (it->value % 2 == 0) {
            // Detach through the list moves the iterator on to the next item, so this branch must
            // not call Next; 3 is still visited after 2 is removed.
            delete list.Detach(it);
        } else {
            it.Next();
        }
    }
    EXPECT_EQ(visited, (Values{1, 2, 3, 4}));
    EXPECT_EQ(ValuesOf(list), (Values{1, 3}));
}

TEST(ListConstIterator, NextReportsWhetherAnItemIsCurrent) {
    struct Case {
        Values values;
        // For 1, 2, Next gives true (now at 2), false (past the end) and false again, so Next
        // reports whether an item is current after the step.
        std::vector<bool> steps;  // results of Next until past the end, then once more
    };
    const Case cases[] = {
        {{}, {false}},
        {{1}, {false, false}},
        {{1, 2}, {true, false, false}},
        {{1, 2, 3}, {true, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.values));
        LList<Item> list;
        Fill(list, c.values);
        const LList<Item>& constant = list;
        LListConstIterator<Item> it(constant);
        std::vector<bool> steps;
        Values seen;
        for (size_t k = 0; k < c.steps.size(); ++k) {
            // Values are collected only while an item is current, so seen must equal the list.
            if (it.IsValid()) seen.push_back(it->value);
            steps.push_back(it.Next());
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(seen, c.values);
    }
}

TEST(ListConstIterator, Reset) {
    LList<Item> list;
    Fill(list, {4, 5});
    LListConstIterator<Item> it;
    // Reset also works on a default-built iterator.
    it.Reset(list);
    EXPECT_EQ((*it).value, 4);
    EXPECT_TRUE(it.Next());
    EXPECT_FALSE(it.Next());
    it.Reset(list);
    EXPECT_EQ(it.Get().value, 4);
    LList<Item> empty;
    it.Reset(empty);
    EXPECT_FALSE(it.IsValid());
}

// The filtering walk: Delete each match, Next otherwise.
TEST(ListDeleteIterator, FilteringWalkRemovesEveryMatch) {
    struct Case {
        const char* name;
        Values values;
        int remove;
        Values expected;
    };
    const Case cases[] = {
        {"none", {1, 2, 3}, 7, {1, 2, 3}},
        {"head", {7, 2, 3}, 7, {2, 3}},
        {"middle", {1, 7, 3}, 7, {1, 3}},
        {"tail", {1, 2, 7}, 7, {1, 2}},
        {"neighbours", {1, 7, 7, 7, 2}, 7, {1, 2}},
        {"head and tail", {7, 1, 2, 7}, 7, {1, 2}},
        {"alternating", {7, 1, 7, 2, 7}, 7, {1, 2}},
        {"all", {7, 7, 7}, 7, {}},
        {"single match", {7}, 7, {}},
        {"empty", {}, 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> deleted;
        LList<Item> list;
        Fill(list, c.values, &deleted);
        Values visited;
        LListDeleteIterator<Item> it(list);
        // Delete moves the iterator to the following item by itself, so Next runs only for kept
        // items; that way neighbouring matches are all seen.
        while (it.IsValid()) {
            visited.push_back(it->value);
            if (it->value == c.remove) {
                it.Delete();
            } else {
                it.Next();
            }
        }
        EXPECT_EQ(visited, c.values) << "every item is seen once";
        EXPECT_EQ(ValuesOf(list), c.expected);
        // Only the matches are destroyed, each one exactly once.
        EXPECT_EQ(deleted.size(), c.values.size() - c.expected.size());
        for (int v : deleted) EXPECT_EQ(v, c.remove);
        EXPECT_FALSE(it.IsValid());
        if (c.expected.empty()) {
            EXPECT_TRUE(list.IsEmpty());
        } else {
            // The list's bottom is updated when the tail is deleted; for 1, 2, 7 it becomes 2.
            EXPECT_EQ(list.GetBottom()->value, c.expected.back());
        }
    }
}

TEST(ListDeleteIterator, DeletingTheLastItemEndsTheListAtTheOneBefore) {
    LList<Item> list;
    Fill(list, {1, 2, 3});
    LListDeleteIterator<Item> it(list);
    it.Next();
    it.Next();
    it.Delete();
    EXPECT_FALSE(it.IsValid());
    EXPECT_EQ(it.GetPtr(), nullptr);
    // Because the bottom moves back to 2, a later AddBottom links 4 after 2.
    EXPECT_EQ(list.GetBottom()->value, 2);
    list.AddBottom(new Item(4));
    EXPECT_EQ(ValuesOf(list), (Values{1, 2, 4}));
}

TEST(ListDeleteIterator, DeleteThenNextPassesOverTheFollowingItem) {
    LList<Item> list;
    Fill(list, {1, 2, 3, 4});
    Values visited;
    // This loop calls Next after Delete as well, so the item Delete moved to is stepped over: 3 is
    // skipped and survives.
    for (LListDeleteIterator<Item> it(list); it.IsValid(); it.Next()) {
        visited.push_back(it->value);
        if (it->value == 2) it.Delete();
    }
    EXPECT_EQ(visited, (Values{1, 2, 4}));
    EXPECT_EQ(ValuesOf(list), (Values{1, 3, 4}));
}

TEST(ListDeleteIterator, DetachHandsTheItemOverAndKeepsItsLink) {
    struct Case {
        Values values;
        int at;
        Values remaining;
        int current;  // -1: past the end afterwards
        Values chainOfDetached;
    };
    // Detaching 1 from 1, 2, 3 leaves 2 current, and the detached 1 still chains to 2 and 3;
    // detaching the last item leaves the iterator past the end.
    const Case cases[] = {
        {{1, 2, 3}, 0, {2, 3}, 2, {1, 2, 3}},
        {{1, 2, 3}, 1, {1, 3}, 3, {2, 3}},
        {{1, 2, 3}, 2, {1, 2}, -1, {3}},
        {{5}, 0, {}, -1, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.values) + " at " + std::to_string(c.at));
        std::vector<int> deleted;
        LList<Item> list;
        Fill(list, c.values, &deleted);
        LListDeleteIterator<Item> it(list);
        for (int k = 0; k < c.at; ++k) it.Next();
        Item* item = it.Detach();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->value, c.values[c.at]);
        // Detach gives up the item without destroying it.
        EXPECT_TRUE(deleted.empty());
        EXPECT_EQ(ValuesOf(list), c.remaining);
        if (c.current < 0) {
            EXPECT_FALSE(it.IsValid());
        } else {
            ASSERT_TRUE(it.IsValid());
            EXPECT_EQ(it->value, c.current);
        }
        EXPECT_EQ(ChainFrom(item), c.chainOfDetached) << "the detached item still names its former successor";

        LList<Item> other;
        other.AddBottom(item);
        // Adding the detached item to another list gives a list of just that item, so its stale
        // link is not carried over.
        EXPECT_EQ(ValuesOf(other), (Values{c.values[c.at]}));
    }
}

TEST(ListDeleteIterator, FreshIteratorDeletingKTimesLeavesTheLastItems) {
    struct Case {
        int n;
        int k;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {1, 1}, {4, 0}, {4, 1}, {4, 3}, {4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE("n " + std::to_string(c.n) + " k " + std::to_string(c.k));
        std::vector<int> deleted;
        LList<Item> list;
        Values values;
        for (int v = 0; v < c.n; ++v) values.push_back(v);
        Fill(list, values, &deleted);
        for (int k = 0; k < c.k; ++k) {
            // A fresh delete iterator starts at the top, so each pass deletes the current first
            // item: with n 4 and k 3, 0, 1, 2 are deleted in that order and 3 remains.
            LListDeleteIterator<Item> it(list);
            it.Delete();
        }
        EXPECT_EQ(ValuesOf(list), Values(values.begin() + c.k, values.end()));
        EXPECT_EQ(deleted, Values(values.begin(), values.begin() + c.k));
    }
}

TEST(ListDeleteIterator, ItemInsertedAtItsPositionBecomesCurrent) {
    LList<Item> list;
    Fill(list, {1, 2});
    LListDeleteIterator<Item> atTop(list);
    list.AddTop(new Item(0));
    // The delete iterator follows its position rather than its item: after AddTop, the new item at
    // that position is current.
    EXPECT_EQ(atTop->value, 0);

    LListDeleteIterator<Item> inside(list);
    inside.Next();
    LListIterator<Item> first(list);
    list.AddAfter(new Item(9), first);
    // inside was at the second position; AddAfter puts 9 there, so 9 becomes current instead of 1.
    EXPECT_EQ(inside->value, 9);
    EXPECT_EQ(ValuesOf(list), (Values{0, 9, 1, 2}));
}

struct Base : LListable {
    // The virtual destructor lets deletion through an LList<Base> reach Derived's destructor.
    virtual ~Base() = default;
};

struct Derived : Base {
    explicit Derived(int* d) : deaths(d) {}
    ~Derived() override { ++*deaths; }
    int* deaths;
};

TEST(ListDeleteIterator, DeleteRunsTheMostDerivedDestructor) {
    int deaths = 0;
    LList<Base> list;
    list.AddBottom(new Derived(&deaths));
    list.AddBottom(new Base);
    LListDeleteIterator<Base> it(list);
    it.Delete();
    // The first Delete removed the Derived, which counted one death.
    EXPECT_EQ(deaths, 1);
    it.Delete();
    EXPECT_TRUE(list.IsEmpty());
    // The second Delete removed a plain Base, so the count stays at 1.
    EXPECT_EQ(deaths, 1);
}

TEST(ListAddIterator, EmptiesTheListThenAppendsInOrder) {
    struct Case {
        Values before;
        Values added;
    };
    // Each case gives the items held before the iterator is created and the items it then adds;
    // both may be empty.
    const Case cases[] = {
        {{}, {}},
        {{}, {1, 2, 3}},
        {{7, 8}, {}},
        {{7, 8}, {1}},
        {{7, 8, 9}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.before) + " then " + ::testing::PrintToString(c.added));
        std::vector<int> deleted;
        LList<Item> list;
        Fill(list, c.before, &deleted);
        {
            LListAddIterator<Item> tail(list);
            // Creating the add iterator deletes every item the list held, in list order.
            EXPECT_EQ(deleted, c.before) << "creating the iterator deletes every item";
            EXPECT_TRUE(list.IsEmpty());
            Values sofar;
            for (int v : c.added) {
                tail.Add(new Item(v, &deleted));
                sofar.push_back(v);
                EXPECT_EQ(ValuesOf(list), sofar) << "after each Add the list is complete";
                EXPECT_EQ(list.GetBottom()->value, v);
            }
        }
        // Leaving the iterator's scope neither deletes nor changes the items it added.
        EXPECT_EQ(ValuesOf(list), c.added) << "the list stays as built";
        EXPECT_EQ(deleted, c.before);
    }
}

TEST(ListAddIterator, AddsAnItemDetachedFromAnotherList) {
    LList<Item> source;
    Fill(source, {1, 2, 3});
    LList<Item> rebuilt;
    LListAddIterator<Item> tail(rebuilt);
    tail.Add(source.DetachTop());  // its link still names 2
    tail.Add(new Item(5));
    // Add sets the item's link afresh, so 5 follows 1 and the old link to 2 is gone, while source
    // keeps 2 and 3.
    EXPECT_EQ(ValuesOf(rebuilt), (Values{1, 5}));
    EXPECT_EQ(ValuesOf(source), (Values{2, 3}));
}

}  // namespace
