/*
 * Checks the 2D vector template: zero defaults for int and float, magnitude, and in-place
 * normalization, including vectors with no direction. It also checks difference, dot product and
 * in-place scaling.
 */
#include "library/foundation/vector_2d.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Vector = LVector2DTemplate<float>;

TEST(Vector2DTemplate, DefaultIsZeroInBothForms) {
    const LVector2DTemplate<int> i;
    EXPECT_EQ(i.x, 0);
    EXPECT_EQ(i.y, 0);
    const Vector f;
    EXPECT_EQ(f.x, 0.0f);
    EXPECT_EQ(f.y, 0.0f);
}

TEST(Vector2DTemplate, MagnitudeAndNormalize) {
    struct Case {
        float x, y;
        float magnitude;
        float normalX, normalY;
    };
    // 1e-23 squared is 1e-46, which is below float's smallest subnormal (about 1.4e-45). The
    // magnitude is therefore 0, and Normalize leaves the vector as it is.
    const Case cases[] = {
        {3, 4, 5, 0.6f, 0.8f},
        {-3, 4, 5, -0.6f, 0.8f},
        {0, -2, 2, 0, -1},
        {0, 0, 0, 0, 0},  // no direction: left unchanged
        {1e-23f, 0, 0, 1e-23f, 0},  // the square underflows in float: no direction
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        Vector v(c.x, c.y);
        EXPECT_FLOAT_EQ(v.GetVectorMagnitude(), c.magnitude);
        v.Normalize();
        EXPECT_FLOAT_EQ(v.x, c.normalX);
        EXPECT_FLOAT_EQ(v.y, c.normalY);
    }
}

TEST(Vector2DTemplate, DifferenceDotProductAndScaling) {
    const Vector a(5, 7);
    const Vector b(2, -1);
    const Vector d = a - b;
    EXPECT_EQ(d.x, 3.0f);
    EXPECT_EQ(d.y, 8.0f);
    // (5, 7)·(2, -1) = 10 - 7 = 3.
    EXPECT_EQ(a.DotProduct(b), 3.0f);
    EXPECT_EQ(Vector(1, 0).DotProduct(Vector(0, 1)), 0.0f);
    Vector s(1.5f, -2);
    s *= 2;
    EXPECT_EQ(s.x, 3.0f);
    EXPECT_EQ(s.y, -4.0f);
}

}  // namespace
