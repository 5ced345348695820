/*
 * Tests a 4 by 4 float matrix stored row by row and applied to row vectors multiplied from the
 * left, so translation sits in row 3. FromElements and ToElements convert between the matrix and a
 * flat array of 16 floats in row order, and Transform applies a matrix to a point, which lets
 * tests check composition by its effect. Covers identity, copies, translation, scaling, scale
 * extraction, the upper-left 3 by 3 determinant, products, and a stack of saved matrices held in a
 * list.
 */
#include "library/foundation/matrix.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using Matrix = LMatrix<float>;
using Elements = std::array<float, 16>;

Matrix FromElements(const Elements& e) {
    Matrix m;
    // Index i fills row i / 4, column i % 4, so e[5] goes to row 1, column 1.
    for (int i = 0; i < 16; ++i) m.SetValue(i / 4, i % 4, e[i]);
    return m;
}

Elements ToElements(const Matrix& m) {
    Elements e;
    // Reads out the 16 elements in the same row order FromElements uses, as the identity test
    // confirms.
    m.GetPlatformMatrix(e.data());
    return e;
}

const Elements kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// (x, y, z, 1) multiplied from the left.
std::array<float, 4> Transform(const Matrix& m, float x, float y, float z) {
    const float v[4] = {x, y, z, 1};
    std::array<float, 4> out{};
    // Column c of the result is the dot product of the row vector with column c; with w = 1, row 3
    // adds the translation.
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) out[c] += v[r] * m.GetValue(r, c);
    }
    return out;
}

TEST(Matrix, DefaultIsIdentityStoredRowByRow) {
    EXPECT_EQ(ToElements(Matrix()), kIdentity);
    Matrix m;
    m.SetValue(1, 2, 7);
    EXPECT_EQ(m.GetValue(1, 2), 7.0f);
    // Row 1, column 2 lands at flat index 6, which shows the storage is row by row.
    EXPECT_EQ(ToElements(m)[4 * 1 + 2], 7.0f);
    m.MakeIdentity();
    EXPECT_EQ(ToElements(m), kIdentity);
}

TEST(Matrix, CopiesTakeAllSixteenElements) {
    Elements e;
    for (int i = 0; i < 16; ++i) e[i] = static_cast<float>(i + 1);
    const Matrix source = FromElements(e);
    const Matrix constructed(source);
    EXPECT_EQ(ToElements(constructed), e);
    Matrix assigned;
    assigned = source;
    EXPECT_EQ(ToElements(assigned), e);
    Matrix copied;
    copied.Copy(source);
    EXPECT_EQ(ToElements(copied), e);
}

TEST(Matrix, TranslateMovesPointsMultipliedFromTheLeft) {
    Matrix m;
    m.Translate(5, 7);
    EXPECT_EQ(m.GetValue(3, 0), 5.0f);
    EXPECT_EQ(m.GetValue(3, 1), 7.0f);
    EXPECT_EQ(Transform(m, 1, 1, 0), (std::array<float, 4>{6, 8, 0, 1}));
    // Translations accumulate: (5, 7) then (-1, 1) gives (4, 8).
    m.Translate(-1, 1);
    EXPECT_EQ(m.GetValue(3, 0), 4.0f);
    EXPECT_EQ(m.GetValue(3, 1), 8.0f);
}

TEST(Matrix, ScaleMultipliesColumnsOfEveryRow) {
    Elements e;
    for (int i = 0; i < 16; ++i) e[i] = static_cast<float>(i + 1);
    Matrix two = FromElements(e);
    // The two-argument form leaves column 2 alone; the three-argument form scales it by 4.
    two.Scale(2, 3);
    Matrix three = FromElements(e);
    three.Scale(2, 3, 4);
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(two.GetValue(r, 0), e[4 * r] * 2);
        EXPECT_EQ(two.GetValue(r, 1), e[4 * r + 1] * 3);
        EXPECT_EQ(two.GetValue(r, 2), e[4 * r + 2]);
        EXPECT_EQ(two.GetValue(r, 3), e[4 * r + 3]);
        EXPECT_EQ(three.GetValue(r, 0), e[4 * r] * 2);
        EXPECT_EQ(three.GetValue(r, 1), e[4 * r + 1] * 3);
        EXPECT_EQ(three.GetValue(r, 2), e[4 * r + 2] * 4);
        EXPECT_EQ(three.GetValue(r, 3), e[4 * r + 3]);
    }
}

TEST(Matrix, GetScaleIsTheLengthOfTheFirstTwoRows) {
    Matrix m;
    // A negative scale still reports a positive length, 2.
    m.Scale(3, -2);
    float sx = 0, sy = 0;
    m.GetScale(sx, sy);
    EXPECT_FLOAT_EQ(sx, 3);
    EXPECT_FLOAT_EQ(sy, 2);

    // A rotation by 90 degrees after a scale keeps the lengths; a translation
    // does not count.
    Matrix rotated = FromElements({0, 3, 4, 0, -5, 0, 0, 0, 0, 0, 1, 0, 100, 200, 0, 1});
    // Row 0 is (0, 3, 4) with length 5 and row 1 is (-5, 0, 0) with length 5; row 3 holds the
    // translation and is not used.
    rotated.GetScale(sx, sy);
    EXPECT_FLOAT_EQ(sx, 5);
    EXPECT_FLOAT_EQ(sy, 5);
}

TEST(Matrix, DeterminantOfTheUpperLeftBlock) {
    struct Case {
        const char* what;
        Elements e;
        float determinant;
    };
    // Worked general case: 2*(0*5 - (-1)*4) + 3*(2*5 + 1*1) + 1*(2*4 - 0*1) = 8 + 33 + 8 = 49.
    const Case cases[] = {
        {"identity", kIdentity, 1},
        {"scale", {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}, 24},
        {"translation and last column ignored", {1, 0, 0, 9, 0, 1, 0, 9, 0, 0, 1, 9, 50, 60, 70, 0}, 1},
        {"general", {2, -3, 1, 0, 2, 0, -1, 0, 1, 4, 5, 0, 0, 0, 0, 1}, 49},
        {"mirror", {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, -1},
        {"flat in z", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 0},
        {"equal rows", {1, 2, 3, 0, 1, 2, 3, 0, 4, 5, 6, 0, 0, 0, 0, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Matrix m = FromElements(c.e);
        EXPECT_FLOAT_EQ(m.Determinant(), c.determinant);
        // IsInvertible must agree exactly with a non-zero determinant.
        EXPECT_EQ(m.IsInvertible(), c.determinant != 0);
    }
}

TEST(Matrix, ProductAppliesTheLeftOperandFirst) {
    Matrix translate;
    translate.Translate(10, 0);
    Matrix scale;
    scale.Scale(2, 2);
    // Translate then scale: (1 + 10) * 2; scale then translate: 1 * 2 + 10.
    EXPECT_EQ(Transform(translate * scale, 1, 1, 0), (std::array<float, 4>{22, 2, 0, 1}));
    EXPECT_EQ(Transform(scale * translate, 1, 1, 0), (std::array<float, 4>{12, 2, 0, 1}));
    // Multiply gives the same elements as operator*.
    EXPECT_EQ(ToElements(translate.Multiply(scale)), ToElements(translate * scale));
    EXPECT_EQ(translate.GetValue(3, 0), 10.0f) << "the operands are not changed";
}

TEST(Matrix, ProductOfGeneralMatrices) {
    Elements a, b;
    for (int i = 0; i < 16; ++i) {
        a[i] = static_cast<float>(i + 1);
        b[i] = static_cast<float>(16 - i);
    }
    // Row 0 of a is 1 to 4 and column 0 of b is 16, 12, 8, 4, so the first element is 16 + 24 + 24
    // + 16 = 80.
    const Elements expected = {80,  70,  60,  50,  240, 214, 188, 162,
                               400, 358, 316, 274, 560, 502, 444, 386};
    EXPECT_EQ(ToElements(FromElements(a) * FromElements(b)), expected);
    EXPECT_EQ(ToElements(FromElements(a) * Matrix()), a);
    EXPECT_EQ(ToElements(Matrix() * FromElements(a)), a);
}

TEST(Matrix, ListableMatrixCopiesAndStacksTransformations) {
    Matrix current;
    current.Translate(1, 2);
    LList<LListableMatrix<float>> saved;
    // Add puts the copy at the top, so DetachTop below pops the most recent push first.
    saved.Add(new LListableMatrix<float>(current));  // push
    current.Scale(3, 3);
    saved.Add(new LListableMatrix<float>(current));  // push
    current.MakeIdentity();
    EXPECT_EQ(saved.GetSize(), 2u);

    LListableMatrix<float>* top = saved.DetachTop();  // pop
    ASSERT_NE(top, nullptr);
    // Assigns from the listable item into a plain matrix, taking its elements.
    current = *top;
    delete top;
    EXPECT_EQ(current.GetValue(0, 0), 3.0f);
    // The latest push: translate (1, 2) then scale by 3 gives row 3 of (3, 6).
    EXPECT_EQ(current.GetValue(3, 0), 3.0f);

    top = saved.DetachTop();
    ASSERT_NE(top, nullptr);
    current = *top;
    delete top;
    EXPECT_EQ(current.GetValue(0, 0), 1.0f);
    EXPECT_EQ(current.GetValue(3, 1), 2.0f);
    EXPECT_EQ(saved.DetachTop(), nullptr) << "popping an empty stack gives nothing";

    // Copies of the stack are new items with the same elements; the lists
    // delete what they hold.
    saved.Add(new LListableMatrix<float>(current));
    LList<LListableMatrix<float>> copy;
    LListCopy(copy, saved);
    ASSERT_NE(copy.GetTop(), nullptr);
    // The copy is a different item with the same elements.
    EXPECT_NE(copy.GetTop(), saved.GetTop());
    EXPECT_EQ(ToElements(*copy.GetTop()), ToElements(current));
}

}  // namespace
