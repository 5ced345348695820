/*
 * Tests LRectangle, which keeps left, top, right and bottom as 32-bit integers: construction and
 * setters, width and height, emptiness, half-open point containment, FitsInside, ForceInside, and
 * conversion to and from a double rectangle described by origin and size. TestCGRect has the
 * member layout those conversion templates read and write.
 */
#include "library/foundation/rectangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

// Lets failing expectations print a rectangle as its four edges.
std::ostream& operator<<(std::ostream& out, const LRectangle& r) {
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// The shape of the platform's double rectangle.
struct TestCGRect {
    struct {
        double x, y;
    } origin;
    struct {
        double width, height;
    } size;
};

void ExpectEdges(const LRectangle& r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    EXPECT_EQ(r.GetLeft(), left) << r;
    EXPECT_EQ(r.GetTop(), top) << r;
    EXPECT_EQ(r.GetRight(), right) << r;
    EXPECT_EQ(r.GetBottom(), bottom) << r;
}

TEST(Rectangle, ConstructionAndSetting) {
    ExpectEdges(LRectangle(), 0, 0, 0, 0);
    const RECT plain{1, 2, 3, 4};
    ExpectEdges(LRectangle(plain), 1, 2, 3, 4);

    LRectangle r(5, 6, 25, 16);
    // Width is right - left = 20 and height is bottom - top = 10.
    EXPECT_EQ(r.GetWidth(), 20);
    EXPECT_EQ(r.GetHeight(), 10);
    // GetRectRef gives writable access to the stored edges.
    r.GetRectRef().left = 7;
    EXPECT_EQ(r.GetLeft(), 7);

    // right = -5 + 10 = 5 and bottom = -6 + 20 = 14.
    r.SetLeftTopWidthHeight(-5, -6, 10, 20);
    ExpectEdges(r, -5, -6, 5, 14);
    r.SetLeftTopRightBottom(1, 2, 3, 4);
    ExpectEdges(r, 1, 2, 3, 4);
    r.Clear();
    ExpectEdges(r, 0, 0, 0, 0);

    // The double rectangle keeps its edges as given, even with top above bottom.
    const LRectangleD quad(-1, 1, 1, -1);
    EXPECT_EQ(quad.left, -1.0);
    EXPECT_EQ(quad.top, 1.0);
    EXPECT_EQ(quad.right, 1.0);
    EXPECT_EQ(quad.bottom, -1.0);
}

TEST(Rectangle, EmptyWhenAnEdgeDoesNotPassItsOpposite) {
    struct Case {
        LRectangle r;
        bool empty;
    };
    const Case cases[] = {
        {LRectangle(0, 0, 1, 1), false},   {LRectangle(0, 0, 0, 0), true},   {LRectangle(0, 0, 0, 5), true},
        {LRectangle(0, 0, 5, 0), true},    {LRectangle(5, 0, 0, 5), true},   {LRectangle(0, 5, 5, 0), true},
        {LRectangle(-5, -5, -4, -4), false},
    };
    // Per these cases, a rectangle is empty when right <= left or bottom <= top.
    for (const Case& c : cases) EXPECT_EQ(c.r.IsEmpty(), c.empty) << c.r;
}

TEST(Rectangle, PointTestLeavesTheRightAndBottomEdgesOutside) {
    const LRectangle r(0, 0, 10, 10);
    struct Case {
        int32_t x, y;
        bool inside;
    };
    const Case cases[] = {
        {0, 0, true}, {9, 9, true}, {10, 10, false}, {10, 5, false}, {5, 10, false}, {-1, 5, false}, {5, -1, false},
    };
    // The left and top edges are inside and the right and bottom edges are outside, so (10, 10)
    // misses a 10 by 10 rectangle.
    for (const Case& c : cases) EXPECT_EQ(r.Intersect(c.x, c.y), c.inside) << c.x << ", " << c.y;
    EXPECT_FALSE(LRectangle().Intersect(0, 0)) << "an empty rectangle holds no point";
}

TEST(Rectangle, FitsInsideCountsSharedEdges) {
    const LRectangle outer(0, 0, 100, 100);
    struct Case {
        LRectangle r;
        bool fits;
    };
    const Case cases[] = {
        {LRectangle(0, 0, 100, 100), true}, {LRectangle(10, 10, 20, 20), true}, {LRectangle(-1, 0, 50, 50), false},
        {LRectangle(0, -1, 50, 50), false}, {LRectangle(0, 0, 101, 50), false}, {LRectangle(0, 0, 50, 101), false},
    };
    // Edges shared with the outer rectangle count as inside, but an edge one unit past any side
    // fails.
    for (const Case& c : cases) EXPECT_EQ(c.r.FitsInside(outer), c.fits) << c.r;
}

TEST(Rectangle, ForceInsideMovesThenShrinks) {
    const LRectangle bounds(0, 0, 100, 100);
    struct Case {
        LRectangle r, forced;
    };
    const Case cases[] = {
        {LRectangle(-50, 10, 150, 60), LRectangle(0, 10, 100, 60)},    // too wide: shrunk to the bounds
        {LRectangle(80, 90, 120, 130), LRectangle(60, 60, 100, 100)},  // over the right and bottom
        {LRectangle(-10, -20, 10, 0), LRectangle(0, 0, 20, 20)},       // over the left and top
        {LRectangle(10, 10, 20, 20), LRectangle(10, 10, 20, 20)},      // already inside
        {LRectangle(0, 0, 100, 100), LRectangle(0, 0, 100, 100)},
        {LRectangle(-10, 50, 300, 90), LRectangle(0, 50, 100, 90)},    // top kept: it is inside
        {LRectangle(500, 500, 510, 505), LRectangle(90, 95, 100, 100)},
    };
    // Traced: (80, 90, 120, 130) is 40 by 40 and moves 20 left and 30 up to (60, 60, 100, 100);
    // (500, 500, 510, 505) keeps its 10 by 5 size against the bottom-right corner.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r);
        const LRectangle before = c.r;
        const LRectangle forced = c.r.ForceInside(bounds);
        ExpectEdges(forced, c.forced.left, c.forced.top, c.forced.right, c.forced.bottom);
        // ForceInside answers a new rectangle and leaves its source untouched.
        ExpectEdges(c.r, before.left, before.top, before.right, before.bottom);
    }
    // Offset bounds: moved against their own edges, not the origin.
    ExpectEdges(LRectangle(0, 0, 10, 10).ForceInside(LRectangle(50, 60, 70, 80)), 50, 60, 60, 70);
}

TEST(Rectangle, FromPlatformRectangleCutsTowardZero) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int32_t maxInt = std::numeric_limits<int32_t>::max();
    const int32_t minInt = std::numeric_limits<int32_t>::min();
    struct Case {
        TestCGRect cg;
        LRectangle r;
    };
    // Each edge is the origin truncated toward zero plus the size truncated toward zero: 1 +
    // trunc(10.5) = 11 rather than trunc(12.4) = 12, and 100 + trunc(-20.7) = 80. Infinities clamp
    // to the int limits and NaN becomes 0, so minInt + maxInt = -1, and 2e9 + 2e9 is held at
    // maxInt.
    const Case cases[] = {
        {{{1.9, -1.9}, {10.5, 3.99}}, LRectangle(1, -1, 11, 2)},
        {{{0, 0}, {0, 0}}, LRectangle(0, 0, 0, 0)},
        {{{-0.5, 0.5}, {0.99, -0.99}}, LRectangle(0, 0, 0, 0)},
        {{{100, 200}, {-20.7, 30}}, LRectangle(100, 200, 80, 230)},
        // The platform's null and infinite rectangles stay within the int range.
        {{{inf, inf}, {0, 0}}, LRectangle(maxInt, maxInt, maxInt, maxInt)},
        {{{-inf, -inf}, {inf, inf}}, LRectangle(minInt, minInt, -1, -1)},
        {{{nan, 5}, {nan, 1}}, LRectangle(0, 5, 0, 6)},
        {{{2e9, 0}, {2e9, 1}}, LRectangle(2000000000, 0, maxInt, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cg.origin.x << ", " << c.cg.origin.y << ", " << c.cg.size.width << ", "
                                        << c.cg.size.height);
        // Starting from 9s shows that SetFromCGRect overwrites every edge.
        LRectangle set(9, 9, 9, 9);
        set.SetFromCGRect(c.cg);
        ExpectEdges(set, c.r.left, c.r.top, c.r.right, c.r.bottom);
        ExpectEdges(LRectangle::RectangleFromCGRect(c.cg), c.r.left, c.r.top, c.r.right, c.r.bottom);
    }
}

TEST(Rectangle, ToPlatformRectangleGivesOriginAndSize) {
    // Width is 17 - (-3) = 20 and height is 10 - 4 = 6.
    const TestCGRect cg = LRectangle(-3, 4, 17, 10).GetCGRect<TestCGRect>();
    EXPECT_EQ(cg.origin.x, -3.0);
    EXPECT_EQ(cg.origin.y, 4.0);
    EXPECT_EQ(cg.size.width, 20.0);
    EXPECT_EQ(cg.size.height, 6.0);
    const int32_t maxInt = std::numeric_limits<int32_t>::max();
    const int32_t minInt = std::numeric_limits<int32_t>::min();
    const TestCGRect wide = LRectangle(minInt, 0, maxInt, 0).GetCGRect<TestCGRect>();
    // maxInt - minInt is 4294967295, which does not fit in int32, so the width must be computed in
    // double.
    EXPECT_EQ(wide.size.width, 4294967295.0) << "the size is taken in double, not wrapped in int";
}

}  // namespace
