/*
 * Tests affine transforms and paths: the order in which Concat applies its operands, inversion and
 * its singular case, and building paths from rectangles, ellipses and transformed copies.
 */
#include "platform/paint/geometry.h"

#include <gtest/gtest.h>

#include "platform/paint/path.h"

namespace {

using zephon::paint::AffineTransform;
using zephon::paint::MakeRect;
using zephon::paint::Path;
using zephon::paint::Point;

TEST(AffineTransform, ConcatAppliesTheFirstTransformFirst) {
    // Translating then scaling takes (1, 1) to (11, 21) and then (22, 63). The other order gives
    // (2, 3) and then (12, 23).
    const AffineTransform translateThenScale =
        AffineTransform::Translation(10, 20).Concat(AffineTransform::Scaling(2, 3));
    const Point p = translateThenScale.Apply({1, 1});
    EXPECT_DOUBLE_EQ(p.x, 22);
    EXPECT_DOUBLE_EQ(p.y, 63);
    const Point q = AffineTransform::Scaling(2, 3).Concat(AffineTransform::Translation(10, 20)).Apply({1, 1});
    EXPECT_DOUBLE_EQ(q.x, 12);
    EXPECT_DOUBLE_EQ(q.y, 23);
}

TEST(AffineTransform, InverseUndoesAndASingularOneComesBackUnchanged) {
    const AffineTransform t{2, 1, -1, 3, 5, -7};
    // A transform concatenated with its inverse is the identity within 1e-12. The determinant here
    // is 2·3 − 1·(−1) = 7.
    const AffineTransform round = t.Concat(t.Inverted());
    EXPECT_NEAR(round.a, 1, 1e-12);
    EXPECT_NEAR(round.b, 0, 1e-12);
    EXPECT_NEAR(round.c, 0, 1e-12);
    EXPECT_NEAR(round.d, 1, 1e-12);
    EXPECT_NEAR(round.tx, 0, 1e-12);
    EXPECT_NEAR(round.ty, 0, 1e-12);

    const AffineTransform singular = AffineTransform::Scaling(0, 4);
    EXPECT_FALSE(singular.IsInvertible());
    // A zero scale has no inverse, so Inverted hands back the same transform.
    EXPECT_EQ(singular.Inverted(), singular);
}

TEST(Path, RectanglesEllipsesAndTransformedCopies) {
    Path path;
    path.AddRect(MakeRect(1, 2, 3, 4));
    // A rectangle gives five elements, from a move to a close. Element 2 is the far corner, (1+3,
    // 2+4) = (4, 6).
    ASSERT_EQ(path.Elements().size(), 5u);
    EXPECT_EQ(path.Elements()[0].kind, Path::Kind::Move);
    EXPECT_EQ(path.Elements()[2].points[0].x, 4);
    EXPECT_EQ(path.Elements()[2].points[0].y, 6);
    EXPECT_EQ(path.Elements()[4].kind, Path::Kind::Close);

    Path ellipse;
    ellipse.AddEllipseInRect(MakeRect(0, 0, 20, 10));
    const auto box = ellipse.BoundingBox();
    EXPECT_DOUBLE_EQ(box.origin.x, 0);
    EXPECT_DOUBLE_EQ(box.size.width, 20);
    EXPECT_DOUBLE_EQ(box.size.height, 10);
    EXPECT_EQ(ellipse.Elements().back().kind, Path::Kind::Close);

    // Appending the path to itself adds its five elements shifted by 100 in x. Element 5, the
    // copy's move from x 1, lands at x 101.
    path.AddPath(path, AffineTransform::Translation(100, 0));
    ASSERT_EQ(path.Elements().size(), 10u);
    EXPECT_EQ(path.Elements()[5].points[0].x, 101);
    // An empty path has a zero-size bounding box.
    EXPECT_TRUE(Path().BoundingBox().size.width == 0 && Path().IsEmpty());
}

}  // namespace
