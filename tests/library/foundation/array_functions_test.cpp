/*
 * Tests the array helpers: LArrayCopy over plain views, sized arrays, owned arrays and vectors;
 * the low-level pointer copies; the ascending and descending compares; and the sorts over views,
 * sized arrays, owned arrays and vectors. A copy moves no element when either side is null. Each
 * destination copies in its own way: a sized array takes the count as its size inside its existing
 * block, and a vector is resized to the count. Class elements are assigned one by one, which
 * Tracked's counters let the tests see. Sorts must touch only the first n elements and keep every
 * value.
 */
#include "library/foundation/array_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/library/foundation/tracked_element.h"

namespace {

TEST(ArrayCopy, ViewsCopyTheFirstNElements) {
    int source[4] = {1, 2, 3, 4};
    int destination[4] = {0, 0, 0, 0};
    LArrayCopy(LArrayRef<int>(destination), LArrayRef<int>(source), 3);
    EXPECT_EQ(std::vector<int>(destination, destination + 4), (std::vector<int>{1, 2, 3, 0}));
}

// A null side copies no element, yet a sized destination still takes the count as its size. Here 3
// stays 3, and a null sized source of size 2 shrinks it to 2 while element 0 keeps its 5.
TEST(ArrayCopy, NullPointersCopyNothing) {
    LArrayCopy(LArrayRef<int>(), LArrayRef<int>(), 0);

    int destination[3] = {7, 8, 9};
    LArrayCopy(LArrayRef<int>(destination), LArrayRef<int>(), 3);
    EXPECT_EQ(std::vector<int>(destination, destination + 3), (std::vector<int>{7, 8, 9}));

    int source[3] = {1, 2, 3};
    LArrayCopy(LArrayRef<int>(), LArrayRef<int>(source), 3);

    LSizedArray<int> sized(3, 0);
    sized[0] = 5;
    LArrayCopy(sized, LArrayRef<int>(), 3);
    EXPECT_EQ(sized.GetSize(), 3u) << "a sized destination has already taken the size";
    EXPECT_EQ(sized[0], 5);

    LArrayCopy(sized, LSizedArrayRef<int>(nullptr, 2));
    EXPECT_EQ(sized.GetSize(), 2u);
    EXPECT_EQ(sized[0], 5);
}

// An owned array with enough room is written in place, so the block pointer must be the same
// before and after.
TEST(ArrayCopy, IntoAnArraysPresentBlock) {
    LArray<float> source(3);
    source[0] = 0.5f;
    source[1] = 1.5f;
    source[2] = 2.5f;
    LArray<float> destination(3);
    float* block = destination.get();
    LArrayCopy(destination, source, 3);
    EXPECT_EQ(destination.get(), block);
    EXPECT_EQ(destination[2], 2.5f);
}

// The capacity of 8 covers both 4 and 5, so the size follows each count while the block stays the
// same.
TEST(ArrayCopy, IntoASizedArraySetsItsSizeWithoutAllocating) {
    LSizedArray<unsigned char> source(5);
    for (unsigned char i = 0; i < 5; ++i) {
        source[i] = static_cast<unsigned char>(i + 1);
    }
    LSizedArray<unsigned char> destination(8, 1);
    unsigned char* block = destination.get();

    LArrayCopy(destination, source, 4);
    EXPECT_EQ(destination.GetSize(), 4u);
    EXPECT_EQ(destination.get(), block);
    EXPECT_EQ(destination[3], 4);

    LArrayCopy(destination, source);  // the source's size
    EXPECT_EQ(destination.GetSize(), 5u);
    EXPECT_EQ(destination[4], 5);
    EXPECT_EQ(destination.get(), block);
}

// Capacity and size are set first, so the copy assigns into strings that already exist. Changing
// the source afterwards must leave the copy alone.
TEST(ArrayCopy, TheWayAnOwnerCopiesASizedArray) {
    LSizedArray<std::string> source(3);
    source[0] = "a";
    source[1] = std::string(50, 'b');
    source[2] = "c";
    LSizedArray<std::string> copy;
    copy.SetArrayCapacity(source.GetSize());
    copy.SetSize(source.GetSize());
    LArrayCopy(copy, source);
    source[1] = "changed";
    EXPECT_EQ(copy[1], std::string(50, 'b')) << "class elements copy as deeply as their assignment";
    EXPECT_EQ(copy[2], "c");
}

// The vector is resized rather than appended to: copying 5 into a vector of 2 gives size 5
// starting with 5, and a later copy of 2 shrinks it to 2.
TEST(ArrayCopy, IntoAVectorSizesItWithoutCarryingOldContents) {
    int source[5] = {5, 6, 7, 8, 9};
    LVector<int> v(2);
    v[0] = 100;
    LArrayCopy(v, LArrayRef<int>(source), 5);
    EXPECT_EQ(v.GetSize(), 5u);
    EXPECT_GE(v.GetCapacity(), 5u);
    EXPECT_EQ(v[0], 5);
    EXPECT_EQ(v[4], 9);

    LArrayCopy(v, LArrayRef<int>(source + 3), 2);
    EXPECT_EQ(v.GetSize(), 2u);
    EXPECT_EQ(v[1], 9);
}

// The counts are reset after both arrays are built, so they cover only the copy: four assignments
// and no construction.
TEST(ArrayCopy, ClassElementsAreAssignedOneByOne) {
    LArray<Tracked> source(4);
    for (int i = 0; i < 4; ++i) {
        source[i].value = i;
    }
    LArray<Tracked> destination(4);
    Tracked::ResetCounts();
    LArrayCopy(destination, source, 4);
    EXPECT_EQ(Tracked::assigned, 4);
    EXPECT_EQ(Tracked::constructed, 0);
    EXPECT_EQ(destination[3].value, 3);
}

// _LArrayCopy takes const and non-const sources alike. A null on either side of _LArrayCopyDirect,
// or a null source for _LArrayCopy, leaves destination[0] at 3.0. A count of 1 then changes only
// the first element, so 4.0 survives.
TEST(ArrayCopy, LowLevelCopiesHonourTheNullRule) {
    const double source[2] = {1.0, 2.0};
    double destination[2] = {0.0, 0.0};
    _LArrayCopy(destination, source, 2);
    EXPECT_EQ(destination[1], 2.0);

    double writable[2] = {3.0, 4.0};
    _LArrayCopy(destination, writable, 2);
    EXPECT_EQ(destination[0], 3.0);

    _LArrayCopyDirect(destination, static_cast<const double*>(nullptr), 2);
    _LArrayCopyDirect(static_cast<double*>(nullptr), source, 2);
    _LArrayCopy(destination, static_cast<const double*>(nullptr), 2);
    EXPECT_EQ(destination[0], 3.0);

    _LArrayCopyDirect(destination, source, 1);
    EXPECT_EQ(destination[0], 1.0);
    EXPECT_EQ(destination[1], 4.0);
}

// Ascending returns -1, 0 or 1 as x is below, equal to or above y; descending returns the opposite
// sign.
TEST(ArrayCompare, AscendingAndDescending) {
    struct Case {
        int x;
        int y;
        int ascending;
        int descending;
    };
    const Case cases[] = {{1, 2, -1, 1}, {2, 1, 1, -1}, {5, 5, 0, 0}, {-3, 3, -1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " vs " + std::to_string(c.y));
        EXPECT_EQ(LArrayAscendingCompare(&c.x, &c.y), c.ascending);
        EXPECT_EQ(LArrayDescendingCompare(&c.x, &c.y), c.descending);
    }
}

// An n of 0 or 1 changes nothing. The last case needs unsigned order, in which 0x80000000 falls
// between 0 and 0xFFFFFFFF.
TEST(ArraySort, SortsTheFirstNElements) {
    struct Case {
        std::vector<unsigned int> values;
        uint64_t n;
        std::vector<unsigned int> expected;
    };
    const Case cases[] = {
        {{3, 1, 2}, 3, {1, 2, 3}},
        {{5, 4, 3, 2, 1}, 3, {3, 4, 5, 2, 1}},  // only the first n
        {{9, 1}, 0, {9, 1}},
        {{9, 1}, 1, {9, 1}},
        {{2, 2, 1, 1}, 4, {1, 1, 2, 2}},
        {{0xFFFFFFFFu, 0, 0x80000000u}, 3, {0, 0x80000000u, 0xFFFFFFFFu}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        std::vector<unsigned int> values = c.values;
        LArrayRef<unsigned int> ref(values.data());
        LArraySort(ref, c.n);
        EXPECT_EQ(values, c.expected);
    }
}

// The comparison alone decides the order. Descending keeps both 7s together, and the lambda orders
// by absolute value, so 0 comes first and -10 last.
TEST(ArraySort, ComparisonsDecideTheOrder) {
    LSizedArray<long long> values(5);
    const long long input[5] = {4, -10, 7, 0, 7};
    for (int i = 0; i < 5; ++i) {
        values[i] = input[i];
    }
    LSizedArraySort(values, LArrayDescendingCompare<long long>);
    EXPECT_EQ(std::vector<long long>(values.get(), values.get() + 5), (std::vector<long long>{7, 7, 4, 0, -10}));

    LArray<long long> owned(5);
    for (int i = 0; i < 5; ++i) {
        owned[i] = input[i];
    }
    LArraySort(owned, 5, [](const long long* x, const long long* y) {
        const long long ax = *x < 0 ? -*x : *x;
        const long long ay = *y < 0 ? -*y : *y;
        return ax < ay ? -1 : (ax > ay ? 1 : 0);
    });
    EXPECT_EQ(owned[0], 0);
    EXPECT_EQ(owned[4], -10);
}

// Elements sort by std::string's ordering through LAddToVector's vector, which puts the run of 40
// 'z's last.
TEST(ArraySort, ClassElementsSort) {
    LVector<std::string> names;
    const std::vector<std::string> input{"pear", "apple", "fig", std::string(40, 'z'), "banana"};
    for (const std::string& name : input) {
        LAddToVector(names, name);
    }
    LSizedArraySort(names, LArrayAscendingCompare<std::string>);
    EXPECT_EQ(names[0], "apple");
    EXPECT_EQ(names[3], "pear");
    EXPECT_EQ(names[4], std::string(40, 'z'));
}

TEST(ArraySort, InconsistentComparisonStaysWithinTheBlock) {
    // NaN makes the ascending compare inconsistent; the sort must still
    // touch only the n elements and keep every value.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> values;
    for (int i = 0; i < 200; ++i) {
        values.push_back(i % 7 == 0 ? nan : static_cast<float>((i * 37) % 101));
    }
    LSizedArray<float> array(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        array[i] = values[i];
    }
    LSizedArraySort(array, LArrayAscendingCompare<float>);
    int nans = 0;
    for (uint64_t i = 0; i < array.GetSize(); ++i) {
        nans += std::isnan(array[i]) ? 1 : 0;
    }
    // The NaNs sit at indices 0, 7, …, 196 of 0..199, 29 in all, and every one must still be there
    // after the sort.
    EXPECT_EQ(nans, 29);
}

}  // namespace
