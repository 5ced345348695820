/*
 * Exercises an intrusive linked list template, its iterators and its wrapper items through
 * GoogleTest, mostly as tables of cases run in a loop. Items derive from LListable, are allocated
 * with new and handed to the list, which deletes them on Clear or on destruction. The Item type
 * can log its own deletion into a vector, so those deletions can be checked. Helpers build lists
 * from value vectors and read them back as values or as value/tag pairs, where the tag is the
 * position before any reordering, which is how stability is checked. Later tests cover list copies
 * and the reference and owning-pointer wrappers.
 */
#include "library/foundation/list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// A list item with a value to order and find by, a tag that tells equal
// values apart, and an optional record of deletions.
struct Item : LListable {
    // The deletions pointer is not owned; when it is set, the destructor appends value to it, so
    // tests can see which items the list deleted and in what order.
    explicit Item(int v, int t = 0, std::vector<int>* deletions = nullptr) : value(v), tag(t), deleted(deletions) {}
    ~Item() {
        if (deleted != nullptr) deleted->push_back(value);
    }
    // Compares value only and ignores tag, so items with equal values tie in order and their tags
    // show whether the list kept them in adding order.
    bool operator<(const Item& other) const { return value < other.value; }
    // Lets an item be matched against a plain int key, as the FindMatch and DeleteMatchSingle
    // tests pass one.
    bool operator==(int key) const { return value == key; }

    int value;
    int tag;
    std::vector<int>* deleted;
};

using Values = std::vector<int>;
using Pairs = std::vector<std::pair<int, int>>;

// Appends in order, so the list reads top to bottom like values; the list owns each new Item from
// here on.
void Fill(LList<Item>& list, const Values& values, std::vector<int>* deleted = nullptr) {
    for (int v : values) list.AddBottom(new Item(v, 0, deleted));
}

// Each value paired with its position in `values`, so stability is visible.
void FillTagged(LList<Item>& list, const Values& values) {
    // Tags count from 0, so each item's tag is its index in values, e.g. {3, 1, 2} gets tags 0, 1,
    // 2.
    int tag = 0;
    for (int v : values) list.AddBottom(new Item(v, tag++));
}

Values ValuesOf(const LList<Item>& list) {
    Values out;
    for (LListConstIterator<Item> it(list); it.IsValid(); it.Next()) out.push_back(it->value);
    return out;
}

Pairs PairsOf(const LList<Item>& list) {
    Pairs out;
    for (LListConstIterator<Item> it(list); it.IsValid(); it.Next()) out.emplace_back(it->value, it->tag);
    return out;
}

// An iterator standing on the item at `index`, or past the end for -1.
LListIterator<Item> IteratorAt(LList<Item>& list, int index) {
    // Takes index steps from the top with no bounds check, so index must be below the list's size;
    // for -1 it steps until IsValid fails, giving an iterator past the last item.
    LListIterator<Item> it(list);
    if (index < 0) {
        while (it.IsValid()) it.Next();
        return it;
    }
    for (int k = 0; k < index; ++k) it.Next();
    return it;
}

// Plain function comparator for Sort, ordering by value alone so equal values expose stability.
bool LessByValue(const Item& a, const Item& b) { return a.value < b.value; }

TEST(List, NewListIsEmpty) {
    LList<Item> list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetTop(), nullptr);
    EXPECT_EQ(list.GetBottom(), nullptr);
    EXPECT_EQ(list.GetSize(), 0u);
}

TEST(List, TopBottomAndSize) {
    struct Case {
        Values values;
        int top;
        int bottom;
    };
    const Case cases[] = {
        {{7}, 7, 7},
        {{1, 2}, 1, 2},
        {{5, 4, 3, 2, 1}, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.values));
        LList<Item> list;
        Fill(list, c.values);
        EXPECT_FALSE(list.IsEmpty());
        EXPECT_EQ(list.GetTop()->value, c.top);
        EXPECT_EQ(list.GetBottom()->value, c.bottom);
        // The const overload of GetBottom must hand back the same item as the non-const one.
        const LList<Item>& constant = list;
        EXPECT_EQ(constant.GetBottom(), list.GetBottom());
        EXPECT_EQ(list.GetSize(), c.values.size());
    }
}

TEST(List, GetItemAtIndex) {
    struct Case {
        Values values;
        unsigned long index;
        int expected;  // -1: no item
    };
    // Indexes at and beyond the size, including the largest unsigned long in the last case, must
    // all give null.
    const Case cases[] = {
        {{}, 0, -1},
        {{}, 3, -1},
        {{10}, 0, 10},
        {{10}, 1, -1},
        {{10, 11, 12}, 0, 10},
        {{10, 11, 12}, 1, 11},
        {{10, 11, 12}, 2, 12},
        {{10, 11, 12}, 3, -1},
        {{10, 11, 12}, 1000, -1},
        {{10, 11, 12}, static_cast<unsigned long>(-1), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.values) + " at " + std::to_string(c.index));
        LList<Item> list;
        Fill(list, c.values);
        // Looks up through a const reference, so the const overload of GetItemAtIndex is the one
        // tested, and it still returns a non-const Item pointer.
        const LList<Item>& constant = list;
        Item* item = constant.GetItemAtIndex(c.index);
        if (c.expected < 0) {
            EXPECT_EQ(item, nullptr);
        } else {
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->value, c.expected);
        }
    }
}

TEST(List, AddTopAndAddBottom) {
    LList<Item> list;
    list.AddBottom(new Item(2));
    // Add places the item at the top: after AddBottom(2) the list is {1, 2}, then 3 goes to the
    // bottom and 0 to the top, giving {0, 1, 2, 3}.
    list.Add(new Item(1));
    list.AddBottom(new Item(3));
    list.AddTop(new Item(0));
    EXPECT_EQ(ValuesOf(list), (Values{0, 1, 2, 3}));
}

TEST(List, AddAfter) {
    struct Case {
        Values values;
        int at;  // -1: past the end
        Values expected;
    };
    // An iterator past the end makes AddAfter insert at the top, as {1, 2, 3} becomes {9, 1, 2,
    // 3}; otherwise the new item follows the one the iterator stands on.
    const Case cases[] = {
        {{}, -1, {9}},
        {{1, 2, 3}, -1, {9, 1, 2, 3}},
        {{1, 2, 3}, 0, {1, 9, 2, 3}},
        {{1, 2, 3}, 1, {1, 2, 9, 3}},
        {{1, 2, 3}, 2, {1, 2, 3, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.values) + " at " + std::to_string(c.at));
        LList<Item> list;
        Fill(list, c.values);
        LListIterator<Item> it = IteratorAt(list, c.at);
        // Saved before the insertion so the test can check that the insertion does not move the
        // iterator; for -1 this is null.
        Item* before = it.GetPtr();
        list.AddAfter(new Item(9), it);
        EXPECT_EQ(ValuesOf(list), c.expected);
        EXPECT_EQ(it.GetPtr(), before) << "the iterator stays on its item";
        if (before != nullptr) {
            // Stepping once from the old position must reach the new item, showing it was linked
            // directly after.
            it.Next();
            EXPECT_EQ(it->value, 9) << "its next step reaches the new item";
        }
    }
}

TEST(List, AddBefore) {
    struct Case {
        Values values;
        int at;  // -1: past the end
        Values expected;
    };
    // AddBefore past the end also inserts at the top, so the -1 and 0 cases give the same list.
    const Case cases[] = {
        {{}, -1, {9}},
        {{1, 2, 3}, -1, {9, 1, 2, 3}},
        {{1, 2, 3}, 0, {9, 1, 2, 3}},
        {{1, 2, 3}, 1, {1, 9, 2, 3}},
        {{1, 2, 3}, 2, {1, 2, 9, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.values) + " at " + std::to_string(c.at));
        LList<Item> list;
        Fill(list, c.values);
        LListIterator<Item> it = IteratorAt(list, c.at);
        Item* current = it.GetPtr();
        list.AddBefore(new Item(9), it);
        EXPECT_EQ(ValuesOf(list), c.expected);
        // The iterator keeps standing on the same item, or stays past the end, after the
        // insertion.
        EXPECT_EQ(it.GetPtr(), current);
    }
}

TEST(List, AddBeforeAnItemOfAnotherListAppends) {
    LList<Item> list;
    Fill(list, {1, 2});
    LList<Item> other;
    Fill(other, {5, 6});
    // The iterator stands on 6 in other; the expected result is that 9 goes to the bottom of list
    // and other is left untouched.
    LListIterator<Item> it(other.GetItemAtIndex(1));
    list.AddBefore(new Item(9), it);
    EXPECT_EQ(ValuesOf(list), (Values{1, 2, 9}));
    EXPECT_EQ(ValuesOf(other), (Values{5, 6}));
}

TEST(List, AddOrderedKeepsEqualItemsInAddingOrder) {
    struct Case {
        Values values;
        Pairs expected;  // value, order of adding
    };
    // Worked case {2, 1, 2, 1, 3, 1}: the three 1s keep tags 1, 3, 5 and the two 2s keep tags 0,
    // 2, so each new item lands after the equal items already present.
    const Case cases[] = {
        {{}, {}},
        {{5}, {{5, 0}}},
        {{3, 1, 2}, {{1, 1}, {2, 2}, {3, 0}}},
        {{2, 2, 2}, {{2, 0}, {2, 1}, {2, 2}}},
        {{2, 1, 2, 1, 3, 1}, {{1, 1}, {1, 3}, {1, 5}, {2, 0}, {2, 2}, {3, 4}}},
        {{4, 4, 0}, {{0, 2}, {4, 0}, {4, 1}}},
        {{1, 1, 9}, {{1, 0}, {1, 1}, {9, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.values));
        LList<Item> list;
        int tag = 0;
        for (int v : c.values) list.AddOrdered(new Item(v, tag++));
        EXPECT_EQ(PairsOf(list), c.expected);
    }
}

TEST(List, DetachWithIterator) {
    struct Case {
        Values values;
        int at;  // -1: past the end
        int detached;  // -1: null
        Values expected;
        int iteratorAfter;  // value the iterator stands on, -1: past the end
    };
    // Detach returns the item under the iterator and moves the iterator to the next one, e.g.
    // detaching 2 from {1, 2, 3} leaves it on 3; a past-the-end iterator gives null and changes
    // nothing.
    const Case cases[] = {
        {{}, -1, -1, {}, -1},
        {{1, 2, 3}, -1, -1, {1, 2, 3}, -1},
        {{1, 2, 3}, 0, 1, {2, 3}, 2},
        {{1, 2, 3}, 1, 2, {1, 3}, 3},
        {{1, 2, 3}, 2, 3, {1, 2}, -1},
        {{4}, 0, 4, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.values) + " at " + std::to_string(c.at));
        LList<Item> list;
        Fill(list, c.values);
        LListIterator<Item> it = IteratorAt(list, c.at);
        Item* item = list.Detach(it);
        if (c.detached < 0) {
            EXPECT_EQ(item, nullptr);
        } else {
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->value, c.detached);
        }
        // The list no longer holds a detached item, so the test deletes it; deleting null is a
        // no-op in C++.
        delete item;
        EXPECT_EQ(ValuesOf(list), c.expected);
        if (c.iteratorAfter < 0) {
            EXPECT_FALSE(it.IsValid());
        } else {
            ASSERT_TRUE(it.IsValid());
            EXPECT_EQ(it->value, c.iteratorAfter);
        }
    }
}

TEST(List, DetachOfAnItemOfAnotherListReturnsNullButAdvances) {
    LList<Item> list;
    Fill(list, {1, 2});
    LList<Item> other;
    Fill(other, {5, 6, 7});
    // Stands on 6 in other; Detach on list must return null yet still step the iterator to 7, and
    // neither list changes.
    LListIterator<Item> it(other.GetItemAtIndex(1));
    EXPECT_EQ(list.Detach(it), nullptr);
    ASSERT_TRUE(it.IsValid());
    EXPECT_EQ(it->value, 7);
    EXPECT_EQ(ValuesOf(list), (Values{1, 2}));
    EXPECT_EQ(ValuesOf(other), (Values{5, 6, 7}));
}

TEST(List, DetachTopAndBottom) {
    struct Case {
        Values values;
        bool bottom;
        int detached;  // -1: null
        Values expected;
    };
    const Case cases[] = {
        {{}, false, -1, {}},
        {{}, true, -1, {}},
        {{1}, false, 1, {}},
        {{1}, true, 1, {}},
        {{1, 2}, false, 1, {2}},
        {{1, 2}, true, 2, {1}},
        {{1, 2, 3, 4}, false, 1, {2, 3, 4}},
        {{1, 2, 3, 4}, true, 4, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.values) + (c.bottom ? " bottom" : " top"));
        LList<Item> list;
        Fill(list, c.values);
        Item* item = c.bottom ? list.DetachBottom() : list.DetachTop();
        if (c.detached < 0) {
            EXPECT_EQ(item, nullptr);
        } else {
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->value, c.detached);
        }
        delete item;
        EXPECT_EQ(ValuesOf(list), c.expected);
        // Checks that the bottom end is updated after detaching, not just the walk from the top.
        if (!c.expected.empty()) {
            EXPECT_EQ(list.GetBottom()->value, c.expected.back());
        }
    }
}

TEST(List, DetachedItemCanJoinAnotherList) {
    LList<Item> a;
    Fill(a, {1, 2, 3});
    LList<Item> b;
    Fill(b, {7, 8});
    // a becomes {2, 3} and b becomes {7, 8, 1}; moving b's bottom back to a's top restores both
    // lists.
    b.AddBottom(a.DetachTop());
    a.AddTop(b.DetachBottom());
    EXPECT_EQ(ValuesOf(a), (Values{1, 2, 3}));
    EXPECT_EQ(ValuesOf(b), (Values{7, 8}));
    b.AddBottom(a.DetachBottom());
    EXPECT_EQ(ValuesOf(a), (Values{1, 2}));
    EXPECT_EQ(ValuesOf(b), (Values{7, 8, 3}));
}

TEST(List, MergeBottom) {
    struct Case {
        Values into;
        Values from;
        Values expected;
    };
    const Case cases[] = {
        {{}, {}, {}},
        {{}, {1, 2, 3}, {1, 2, 3}},
        {{1, 2}, {}, {1, 2}},
        {{1, 2}, {3, 4, 5}, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.into) + " + " + ::testing::PrintToString(c.from));
        std::vector<int> deleted;
        LList<Item> list;
        Fill(list, c.into, &deleted);
        {
            LList<Item> other;
            Fill(other, c.from, &deleted);
            list.MergeBottom(other);
            EXPECT_TRUE(other.IsEmpty());
        }
        EXPECT_TRUE(deleted.empty()) << "destroying the emptied list deletes nothing";
        EXPECT_EQ(ValuesOf(list), c.expected);
    }
}

TEST(List, SortIsStableAndReportsMoves) {
    struct Case {
        const char* name;
        Values values;
        bool moved;
    };
    const Case cases[] = {
        {"empty", {}, false},
        {"one", {4}, false},
        {"sorted", {1, 2, 3, 4}, false},
        {"all equal", {2, 2, 2}, false},
        {"reversed", {5, 4, 3, 2, 1}, true},
        {"first pair", {2, 1, 3, 4}, true},
        {"last pair", {1, 2, 4, 3}, true},
        {"equal keys", {3, 1, 3, 2, 1, 3, 2}, true},
        {"equal keys already in order", {1, 1, 2, 2, 3}, false},
        {"sorted but one", {2, 3, 4, 5, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LList<Item> list;
        FillTagged(list, c.values);
        // The expected order is std::stable_sort of the value/tag pairs by value alone, so equal
        // values must keep their tags in rising order.
        Pairs expected = PairsOf(list);
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // Sort returns true only when some item changed place; already sorted lists and all-equal
        // lists return false.
        EXPECT_EQ(list.Sort(LessByValue), c.moved);
        EXPECT_EQ(PairsOf(list), expected);
        EXPECT_EQ(list.GetSize(), c.values.size());
    }
}

// Sorts through a member function and checks that every comparison names
// first the item that stood later in the list before the sort (the tags are
// the positions before it).
struct Sorter {
    // Any call whose first argument has a tag no greater than the second's clears laterFirst, so
    // it ends true only if every call put the originally later item first.
    bool Less(const Item& a, const Item& b) {
        ++calls;
        if (a.tag <= b.tag) laterFirst = false;
        // Descending order: a counts as less when its value is greater.
        return a.value > b.value;  // descending
    }
    int calls = 0;
    bool laterFirst = true;
};

TEST(List, SortWithMemberComparisonAsksLaterItemFirst) {
    LList<Item> list;
    FillTagged(list, {1, 3, 2, 3, 0});
    Sorter sorter;
    // The member is called on this same sorter object, so its counters afterwards describe the
    // whole sort.
    EXPECT_TRUE(list.Sort(sorter, &Sorter::Less));
    // The equal 3s keep tags 1 then 3, so the descending sort is stable too.
    EXPECT_EQ(PairsOf(list), (Pairs{{3, 1}, {3, 3}, {2, 2}, {1, 0}, {0, 4}}));
    EXPECT_GT(sorter.calls, 0);
    EXPECT_TRUE(sorter.laterFirst);
    // A second sort finds the order already right and reports no move.
    EXPECT_FALSE(list.Sort(sorter, &Sorter::Less));
}

// Long lists: the order of a stable sort, at most n log2 n comparisons (the
// old exchange sort asked about n^3 / 9), each with the later item first.
TEST(List, SortOfLongListsIsStableWithinNLogNComparisons) {
    struct Case {
        const char* name;
        int size;
        int keys;  // values drawn from 0 .. keys - 1
    };
    const Case cases[] = {
        {"odd length, many equal keys", 1001, 7},
        {"power of two, few equal keys", 4096, 3000},
        {"one past a power of two", 1025, 1025},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Values values;
        // A fixed seed with a linear congruential step gives the same values on every run; the
        // shift drops the low 8 bits before the modulo brings the result into 0 .. keys - 1.
        unsigned seed = 12345;
        for (int i = 0; i < c.size; ++i) {
            seed = seed * 1103515245u + 12345u;
            values.push_back(int((seed >> 8) % unsigned(c.keys)));
        }
        LList<Item> list;
        FillTagged(list, values);
        Pairs expected = PairsOf(list);
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // Same later-first check as Sorter, but ascending, so the result can be compared with
        // std::stable_sort.
        struct Counter {
            bool Less(const Item& a, const Item& b) {
                ++calls;
                if (a.tag <= b.tag) laterFirst = false;
                return a.value < b.value;
            }
            long calls = 0;
            bool laterFirst = true;
        } counter;
        EXPECT_TRUE(list.Sort(counter, &Counter::Less));
        EXPECT_EQ(PairsOf(list), expected);
        EXPECT_TRUE(counter.laterFirst);
        // Bound is size times ceil(log2 size): 1001 gives 10 * 1001 = 10010, 4096 gives 12 * 4096
        // = 49152, and 1025 gives 11 * 1025 = 11275.
        const double bound = c.size * std::ceil(std::log2(double(c.size)));
        EXPECT_LE(double(counter.calls), bound);
    }
}

TEST(List, FindMatch) {
    struct Case {
        Values values;
        int key;
        int position;  // -1: no match
    };
    // With duplicates the first match from the top wins: {5, 2, 5} finds the item at index 0.
    const Case cases[] = {
        {{}, 1, -1},
        {{1, 2, 3}, 4, -1},
        {{1, 2, 3}, 1, 0},
        {{1, 2, 3}, 3, 2},
        {{5, 2, 5}, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.values) + " key " + std::to_string(c.key));
        LList<Item> list;
        Fill(list, c.values);
        // Compares pointers, so the match must be the very item at that position, not just one
        // with an equal value.
        Item* expected = c.position < 0 ? nullptr : list.GetItemAtIndex(c.position);
        EXPECT_EQ(list.FindMatch(c.key), expected);
    }
}

TEST(List, DeleteMatchSingleDeletesOnlyTheFirstMatch) {
    struct Case {
        Values values;
        int key;
        bool found;
        Pairs expected;
    };
    // Tags show which duplicate went: in {7, 2, 7, 7} only the top 7, tag 0, is deleted, and in
    // {2, 7, 7} the one with tag 1.
    const Case cases[] = {
        {{}, 1, false, {}},
        {{1, 2, 3}, 4, false, {{1, 0}, {2, 1}, {3, 2}}},
        {{1, 2, 3}, 1, true, {{2, 1}, {3, 2}}},
        {{1, 2, 3}, 2, true, {{1, 0}, {3, 2}}},
        {{1, 2, 3}, 3, true, {{1, 0}, {2, 1}}},
        {{7, 2, 7, 7}, 7, true, {{2, 1}, {7, 2}, {7, 3}}},
        {{2, 7, 7}, 7, true, {{2, 0}, {7, 2}}},
        {{7}, 7, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.values) + " key " + std::to_string(c.key));
        LList<Item> list;
        FillTagged(list, c.values);
        EXPECT_EQ(list.DeleteMatchSingle(c.key), c.found);
        EXPECT_EQ(PairsOf(list), c.expected);
    }
}

TEST(List, ClearDeletesEveryItemTopFirst) {
    std::vector<int> deleted;
    LList<Item> list;
    Fill(list, {1, 2, 3}, &deleted);
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    // Deletions are logged top to bottom: 1, then 2, then 3.
    EXPECT_EQ(deleted, (Values{1, 2, 3}));
    // A second Clear on an empty list deletes nothing more.
    list.Clear();
    EXPECT_EQ(deleted.size(), 3u);
}

TEST(List, DestructorDeletesEveryItem) {
    std::vector<int> deleted;
    {
        LList<Item> list;
        Fill(list, {4, 5}, &deleted);
    }
    EXPECT_EQ(deleted, (Values{4, 5}));
}

// Records what the list looks like while each item is being destroyed.
struct Watcher : LListable {
    // Keeps a pointer to the list so its destructor can walk it; the list must outlive the
    // destruction of every Watcher.
    Watcher(const LList<Watcher>* l, std::vector<bool>* s) : list(l), seen(s) {}
    ~Watcher() {
        bool stillHeld = false;
        // Sets stillHeld if this item can still be reached through the list while it is being
        // destroyed.
        for (LListConstIterator<Watcher> it(*list); it.IsValid(); it.Next()) stillHeld |= it.GetPtr() == this;
        seen->push_back(stillHeld);
    }
    const LList<Watcher>* list;
    std::vector<bool>* seen;
};

TEST(List, ClearUnlinksEachItemBeforeDeletingIt) {
    std::vector<bool> stillHeld;
    LList<Watcher> list;
    for (int k = 0; k < 3; ++k) list.AddBottom(new Watcher(&list, &stillHeld));
    list.Clear();
    // All false: each item was out of the list before its destructor ran.
    EXPECT_EQ(stillHeld, (std::vector<bool>{false, false, false}));
}

struct Base : LListable {
    // Virtual, so deleting through a Base pointer reaches Derived's destructor.
    virtual ~Base() = default;
};

struct Derived : Base {
    explicit Derived(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    ~Derived() override { log->push_back(name); }
    std::vector<std::string>* log;
    std::string name;
};

// The plain Base in the middle logs nothing, so the log holds exactly a and b, once each, in list
// order.
TEST(List, ClearRunsTheMostDerivedDestructorOnce) {
    std::vector<std::string> log;
    LList<Base> list;
    list.AddBottom(new Derived(&log, "a"));
    list.AddBottom(new Base);
    list.AddBottom(new Derived(&log, "b"));
    list.Clear();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST(List, DeleteMatchSingleUsesTheItemsDestructor) {
    std::vector<int> deleted;
    LList<Item> list;
    Fill(list, {1, 2, 3}, &deleted);
    EXPECT_TRUE(list.DeleteMatchSingle(2));
    // Only the matched item reaches the deletion log.
    EXPECT_EQ(deleted, (Values{2}));
}

TEST(ListCopy, ReplacesTheDestinationWithCopiesInOrder) {
    struct Case {
        Values destination;
        Values source;
    };
    const Case cases[] = {
        {{}, {}},
        {{}, {1, 2, 3}},
        {{8, 9}, {}},
        {{8, 9}, {1, 2, 3}},
        {{8}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.destination) + " <- " + ::testing::PrintToString(c.source));
        std::vector<int> deletedDestination;
        LList<Item> destination;
        Fill(destination, c.destination, &deletedDestination);
        LList<Item> source;
        Fill(source, c.source);
        // Records the source's item addresses so the test can later show that the source keeps the
        // same items and that the destination holds none of them.
        std::vector<const Item*> sourceItems;
        for (LListConstIterator<Item> it(source); it.IsValid(); it.Next()) sourceItems.push_back(it.GetPtr());

        LListCopy(destination, source);

        EXPECT_EQ(deletedDestination, c.destination) << "the destination's items are deleted first";
        EXPECT_EQ(ValuesOf(destination), c.source);
        EXPECT_EQ(ValuesOf(source), c.source);
        std::vector<const Item*> after;
        for (LListConstIterator<Item> it(source); it.IsValid(); it.Next()) after.push_back(it.GetPtr());
        EXPECT_EQ(after, sourceItems) << "the source keeps its own items";
        for (LListConstIterator<Item> it(destination); it.IsValid(); it.Next()) {
            // Each destination item must be a new object, never one of the source's.
            for (const Item* original : sourceItems) EXPECT_NE(it.GetPtr(), original);
        }
    }
}

TEST(ListCopy, OntoItselfKeepsTheList) {
    LList<Item> list;
    Fill(list, {1, 2, 3});
    // Source and destination are the same list, and the values must survive.
    LListCopy(list, list);
    EXPECT_EQ(ValuesOf(list), (Values{1, 2, 3}));
}

TEST(Listable, CopyIsUnlinkedAndAssignmentKeepsThePlace) {
    LList<Item> list;
    Fill(list, {1, 2, 3});
    Item* middle = list.GetItemAtIndex(1);

    // Copy construction copies the fields but not the links.
    Item copy(*middle);
    EXPECT_EQ(copy.value, 2);
    // An iterator built from a single item pointer; one step from the copy must already be past
    // the end.
    LListIterator<Item> walk(&copy);
    walk.Next();
    EXPECT_FALSE(walk.IsValid()) << "a copy belongs to no list";

    Item stranger(9);
    *middle = stranger;
    // Assignment copied value 9 into the middle item but left it linked between 1 and 3.
    EXPECT_EQ(ValuesOf(list), (Values{1, 9, 3}));

    Item* last = list.GetBottom();
    *last = *list.GetTop();
    // Assigning the top into the bottom changes only the value; the size stays 3, so no links were
    // copied.
    EXPECT_EQ(ValuesOf(list), (Values{1, 9, 1}));
    EXPECT_EQ(list.GetSize(), 3u);
}

// Not a list item: it counts its own destruction through the shared counter, showing whether a
// wrapper deleted it.
struct Counted {
    explicit Counted(int* d) : deaths(d) {}
    ~Counted() { ++*deaths; }
    int* deaths;
};

TEST(RefList, HoldsReferencesWithoutOwningThem) {
    int deaths = 0;
    Counted a(&deaths);
    Counted b(&deaths);
    {
        LRefList<Counted> refs;
        // Each wrapper stores a pointer to a stack object; the list deletes the wrappers, but the
        // referenced objects must survive.
        refs.AddBottom(new LListableRef<Counted>(&a));
        refs.AddBottom(new LListableRef<Counted>(&b));
        std::vector<Counted*> seen;
        for (LListIterator<LListableRef<Counted>> it(refs); it.IsValid(); it.Next()) seen.push_back(it->get());
        EXPECT_EQ(seen, (std::vector<Counted*>{&a, &b}));

        LRefList<Counted> copy;
        // Copies the wrappers, so both lists refer to a and b; clearing refs leaves the references
        // in copy intact.
        LListCopy(copy, refs);
        EXPECT_EQ(copy.GetTop()->get(), &a);
        refs.Clear();
        EXPECT_EQ(copy.GetBottom()->get(), &b);
    }
    // a and b are still alive here, so zero means no list deleted them.
    EXPECT_EQ(deaths, 0);
}

TEST(ListablePtr, OwnsItsObject) {
    struct Case {
        const char* name;
        bool holdsObject;
        int deaths;
    };
    const Case cases[] = {
        {"object", true, 1},
        {"null", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int deaths = 0;
        // The wrapper is built with or without an object; IsValid reports which, and deleting the
        // wrapper deletes any object it holds.
        auto* item = new LListablePtr<Counted>(c.holdsObject ? new Counted(&deaths) : nullptr);
        EXPECT_EQ(item->IsValid(), c.holdsObject);
        if (c.holdsObject) {
            // operator-> reaches the held Counted.
            EXPECT_EQ((*item)->deaths, &deaths);
        }
        delete item;
        EXPECT_EQ(deaths, c.deaths);
    }
}

TEST(ListablePtr, ListDeletesTheOwnedObjects) {
    int deaths = 0;
    {
        LList<LListablePtr<Counted>> list;
        list.AddBottom(new LListablePtr<Counted>(new Counted(&deaths)));
        list.AddBottom(new LListablePtr<Counted>(new Counted(&deaths)));
        EXPECT_EQ((*list.GetTop()).get()->deaths, &deaths);
        // Deleting a detached wrapper deletes its object at once; the list's destructor deletes
        // the other one.
        delete list.DetachTop();
        EXPECT_EQ(deaths, 1);
    }
    EXPECT_EQ(deaths, 2);
}

}  // namespace
