/*
 * Tests LBoundingBox2T in its int and float forms, mostly through tables of cases whose failures
 * print the box with the operator below. Sizes are signed edge differences, so a box whose right
 * or bottom lies before its left or top counts as reversed. Containment, intersection and point
 * tests count shared edges as inside. The + operator takes the outer edges of any two boxes, while
 * += skips or replaces boxes that have no area.
 */
#include "library/foundation/bounding_box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

// Printed by the failures of the tables below.
template <class T>
std::ostream& operator<<(std::ostream& out, const LBoundingBox2T<T>& b) {
    // Prints the edges in constructor order (left, top, right, bottom), so a failing case reads
    // like the BoxI or BoxF call that built it.
    return out << "(" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << ")";
}

namespace {

using BoxI = LBoundingBox2T<int>;
using BoxF = LBoundingBox2T<float>;

// Checks each edge through its getter rather than through ==, so a failure names the one edge that
// differs.
template <class T>
void ExpectEdges(const LBoundingBox2T<T>& box, T left, T top, T right, T bottom) {
    EXPECT_EQ(box.GetLeft(), left) << box;
    EXPECT_EQ(box.GetTop(), top) << box;
    EXPECT_EQ(box.GetRight(), right) << box;
    EXPECT_EQ(box.GetBottom(), bottom) << box;
}

TEST(BoundingBox, DefaultIsAllZeroAndSizesAreEdgeDifferences) {
    ExpectEdges(BoxI(), 0, 0, 0, 0);
    ExpectEdges(BoxF(), 0.0f, 0.0f, 0.0f, 0.0f);
    const BoxI box(2, 3, 12, 8);
    EXPECT_EQ(box.GetWidth(), 10);
    EXPECT_EQ(box.GetHeight(), 5);
    const BoxI reversed(12, 8, 2, 3);
    // Width is right minus left with no swap: 2 - 12 = -10.
    EXPECT_EQ(reversed.GetWidth(), -10);
    EXPECT_EQ(reversed.GetHeight(), -5);
}

TEST(BoundingBox, ValidAndEmptyAtTheirEdges) {
    struct Case {
        int left, top, right, bottom;
        bool valid, empty;
    };
    // Valid means neither size is negative, and empty means either size is at most 0, so a zero
    // size is both valid and empty.
    const Case cases[] = {
        {0, 0, 10, 10, true, false},
        {0, 0, 1, 1, true, false},
        {0, 0, 0, 10, true, true},    // width 0: valid and empty
        {0, 0, 10, 0, true, true},    // height 0
        {0, 0, -1, 10, false, true},  // width -1: not valid and empty
        {0, 5, 10, 4, false, true},   // height -1
        {0, 0, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        const BoxI i(c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(i.IsValid(), c.valid) << i;
        EXPECT_EQ(i.IsEmpty(), c.empty) << i;
        const BoxF f(c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(f.IsValid(), c.valid) << f;
        EXPECT_EQ(f.IsEmpty(), c.empty) << f;
    }
    // Between 0 and 1 the float form has area; the int form cannot.
    EXPECT_FALSE(BoxF(0, 0, 0.5f, 0.5f).IsEmpty());
}

TEST(BoundingBox, ContainsCountsSharedEdgesAsInside) {
    const BoxI outer(0, 0, 10, 10);
    struct Case {
        BoxI inner;
        bool contained;
    };
    // Inner boxes that match or touch the outer edges still count as contained, and so does the
    // all-zero box at the outer corner.
    const Case cases[] = {
        {BoxI(0, 0, 10, 10), true},
        {BoxI(2, 2, 8, 8), true},
        {BoxI(0, 0, 0, 0), true},
        {BoxI(-1, 0, 10, 10), false},
        {BoxI(0, -1, 10, 10), false},
        {BoxI(0, 0, 11, 10), false},
        {BoxI(0, 0, 10, 11), false},
        {BoxI(20, 20, 30, 30), false},
    };
    for (const Case& c : cases) EXPECT_EQ(outer.Contains(c.inner), c.contained) << c.inner;
}

TEST(BoundingBox, IntersectionOfTouchingOverlappingAndDisjointBoxes) {
    struct Case {
        BoxI a, b;
        bool intersects;
        BoxI intersection;
    };
    // Each expected intersection is the overlap's edges, or an all-zero box when the boxes are
    // disjoint. Touching boxes give a box of zero width or height.
    const Case cases[] = {
        {BoxI(0, 0, 10, 10), BoxI(10, 0, 20, 10), true, BoxI(10, 0, 10, 10)},  // shared edge
        {BoxI(0, 0, 10, 10), BoxI(10, 10, 20, 20), true, BoxI(10, 10, 10, 10)},  // shared corner
        {BoxI(0, 0, 10, 10), BoxI(5, -5, 15, 5), true, BoxI(5, 0, 10, 5)},
        {BoxI(0, 0, 10, 10), BoxI(2, 3, 4, 5), true, BoxI(2, 3, 4, 5)},  // one inside the other
        {BoxI(0, 0, 10, 10), BoxI(11, 0, 20, 10), false, BoxI()},
        {BoxI(0, 0, 10, 10), BoxI(0, 11, 10, 20), false, BoxI()},
        {BoxI(5, 5, 8, 8), BoxI(-8, -8, -5, -5), false, BoxI()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " and " << c.b);
        EXPECT_EQ(c.a.Intersects(c.b), c.intersects);
        EXPECT_EQ(c.b.Intersects(c.a), c.intersects);
        const BoxI i = c.a.GetIntersection(c.b);
        ExpectEdges(i, c.intersection.left, c.intersection.top, c.intersection.right, c.intersection.bottom);
        const BoxI j = c.b.GetIntersection(c.a);
        ExpectEdges(j, c.intersection.left, c.intersection.top, c.intersection.right, c.intersection.bottom);
    }
    // A shared edge intersects but yields a box of width 0, so the result is empty.
    EXPECT_TRUE(BoxI(0, 0, 10, 10).GetIntersection(BoxI(10, 0, 20, 10)).IsEmpty());
}

TEST(BoundingBox, FloatPointTestCountsEveryEdgeAsInside) {
    const BoxF box(0, 0, 10, 10);
    struct Case {
        float x, y;
        bool inside;
    };
    const Case cases[] = {
        {0, 0, true},      {10, 10, true},   {10, 0, true},      {5, 5, true},
        {-0.01f, 5, false}, {10.01f, 5, false}, {5, -0.01f, false}, {5, 10.01f, false},
    };
    for (const Case& c : cases) EXPECT_EQ(box.Intersects(c.x, c.y), c.inside) << c.x << ", " << c.y;
}

TEST(BoundingBox, UnionOperatorTakesTheOuterEdgesWithoutTests) {
    struct Case {
        BoxF a, b, sum;
    };
    // Left and top take the minimum and right and bottom the maximum. The all-zero first box
    // therefore pulls the sum to the origin, giving (0, 0, 3, 4) rather than (1, 2, 3, 4).
    const Case cases[] = {
        {BoxF(), BoxF(1, 2, 3, 4), BoxF(0, 0, 3, 4)},
        {BoxF(0, 0, 1, 1), BoxF(5, 5, 6, 6), BoxF(0, 0, 6, 6)},
        {BoxF(5, 5, 5, 9), BoxF(0, 0, 1, 1), BoxF(0, 0, 5, 9)},
        {BoxF(10, 10, 0, 0), BoxF(2, 2, 3, 3), BoxF(2, 2, 3, 3)},  // reversed: min and max of each edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " + " << c.b);
        EXPECT_EQ(c.a + c.b, c.sum);
    }
}

TEST(BoundingBox, GrowIgnoresBoxesWithoutAreaAndReplacesATargetWithout) {
    struct Case {
        const char* what;
        BoxF target, added, result;
    };
    // An added box with no area leaves the target unchanged, and a target with no area is replaced
    // by the added box. Otherwise the result is the union.
    const Case cases[] = {
        {"empty addition", BoxF(0, 0, 10, 10), BoxF(5, 5, 5, 9), BoxF(0, 0, 10, 10)},
        {"reversed addition", BoxF(0, 0, 10, 10), BoxF(30, 30, 20, 20), BoxF(0, 0, 10, 10)},
        {"all-zero target", BoxF(), BoxF(1, 2, 3, 4), BoxF(1, 2, 3, 4)},
        {"reversed target", BoxF(9, 9, 1, 1), BoxF(1, 2, 3, 4), BoxF(1, 2, 3, 4)},
        {"empty target", BoxF(0, 0, 0, 100), BoxF(1, 2, 3, 4), BoxF(1, 2, 3, 4)},
        {"union", BoxF(0, 0, 10, 10), BoxF(5, -5, 20, 5), BoxF(0, -5, 20, 10)},
        {"inside", BoxF(0, 0, 10, 10), BoxF(2, 2, 3, 3), BoxF(0, 0, 10, 10)},
        {"both without area", BoxF(), BoxF(), BoxF()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxF target = c.target;
        target += c.added;
        EXPECT_EQ(target, c.result) << target;
    }
}

TEST(BoundingBox, EqualityComparesAllEdgesAndNaNIsNeverEqual) {
    EXPECT_TRUE(BoxF(1, 2, 3, 4) == BoxF(1, 2, 3, 4));
    EXPECT_FALSE(BoxF(1, 2, 3, 4) != BoxF(1, 2, 3, 4));
    const BoxF differing[] = {BoxF(0, 2, 3, 4), BoxF(1, 0, 3, 4), BoxF(1, 2, 0, 4), BoxF(1, 2, 3, 0)};
    for (const BoxF& d : differing) EXPECT_TRUE(BoxF(1, 2, 3, 4) != d) << d;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const BoxF withNaN(nan, 2, 3, 4);
    // NaN compares unequal to itself, so a box holding it is unequal to itself even though every
    // other edge matches.
    EXPECT_FALSE(withNaN == withNaN);
    EXPECT_TRUE(withNaN != withNaN);
}

TEST(BoundingBox, FloatFormEditing) {
    const BoxF fromCorner(LPointTemplate<float>(2, 3), 10, 20);
    // Built from a corner and a size: right = 2 + 10 = 12 and bottom = 3 + 20 = 23. The centers
    // are (2 + 12) / 2 = 7 and (3 + 23) / 2 = 13.
    EXPECT_EQ(fromCorner, BoxF(2, 3, 12, 23));
    EXPECT_EQ(fromCorner.GetCenterX(), 7.0f);
    EXPECT_EQ(fromCorner.GetCenterY(), 13.0f);

    BoxF box;
    box.Set(1, 1, 2, 2);
    box.SetLeft(-1);
    box.SetTop(-2);
    box.SetRight(5);
    box.SetBottom(6);
    EXPECT_EQ(box, BoxF(-1, -2, 5, 6));
    box.SetWidth(3);
    box.SetHeight(4);
    // SetWidth and SetHeight keep left and top and move the far edges: -1 + 3 = 2 and -2 + 4 = 2.
    EXPECT_EQ(box, BoxF(-1, -2, 2, 2));

    EXPECT_EQ(box.GetOffset(10, 20), BoxF(9, 18, 12, 22));
    EXPECT_EQ(box, BoxF(-1, -2, 2, 2)) << "GetOffset works on a copy";
    box.Offset(1, 2);
    EXPECT_EQ(box, BoxF(0, 0, 3, 4));

    box.Move(10, -10);
    EXPECT_EQ(box, BoxF(10, -10, 13, -6));

    box.Scale(2);
    // Scale multiplies every edge rather than the size about a center: 10 × 2 = 20 and 13 × 2 =
    // 26.
    EXPECT_EQ(box, BoxF(20, -20, 26, -12));

    BoxF padded(0, 0, 10, 10);
    // Padding moves each edge outward, by the x amount on the sides and the y amount on top and
    // bottom. A negative amount, as in Pad(-3), shrinks the box.
    EXPECT_EQ(padded.GetPadded(1, 2), BoxF(-1, -2, 11, 12));
    padded.Pad(-3);
    EXPECT_EQ(padded, BoxF(3, 3, 7, 7));
}

}  // namespace
