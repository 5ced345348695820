#pragma once
// A 4 x 4 transform stored row by row, element (r, c) at 4r + c, used with
// row vectors: a point (x, y, z, 1) is multiplied from the left, so the
// translation lies in row 3 and A * B applies A first, then B.

#include <cmath>

#include "library/foundation/list.h"

template <class T>
class LMatrix {
public:
    LMatrix() { MakeIdentity(); }
    LMatrix(const LMatrix& other) { Copy(other); }
    LMatrix& operator=(const LMatrix& other) {
        Copy(other);
        return *this;
    }

    void Copy(const LMatrix& other) {
        for (int i = 0; i < 16; ++i) values[i] = other.values[i];
    }

    void MakeIdentity() {
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) SetValue(row, column, row == column ? T(1) : T(0));
        }
    }

    T GetValue(int row, int column) const { return values[4 * row + column]; }
    void SetValue(int row, int column, T value) { values[4 * row + column] = value; }

    void Translate(T dx, T dy) {
        values[12] += dx;
        values[13] += dy;
    }

    void Scale(T sx, T sy) {
        for (int row = 0; row < 4; ++row) {
            values[4 * row] *= sx;
            values[4 * row + 1] *= sy;
        }
    }

    void Scale(T sx, T sy, T sz) {
        Scale(sx, sy);
        for (int row = 0; row < 4; ++row) values[4 * row + 2] *= sz;
    }

    // The lengths of the first two rows over their first three elements.
    void GetScale(T& sx, T& sy) const {
        sx = RowLength(0);
        sy = RowLength(1);
    }

    // Of the upper-left 3 x 3 block, which holds the linear part.
    T Determinant() const {
        const T m00 = GetValue(0, 0), m01 = GetValue(0, 1), m02 = GetValue(0, 2);
        const T m10 = GetValue(1, 0), m11 = GetValue(1, 1), m12 = GetValue(1, 2);
        const T m20 = GetValue(2, 0), m21 = GetValue(2, 1), m22 = GetValue(2, 2);
        return m00 * m11 * m22 - m01 * m10 * m22 - m00 * m12 * m21 + m01 * m12 * m20 + m02 * m10 * m21 -
               m02 * m11 * m20;
    }

    bool IsInvertible() const { return Determinant() != 0; }

    // this x other, summed in T over k = 0 to 3.
    LMatrix Multiply(const LMatrix& other) const {
        LMatrix product;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                T sum = 0;
                for (int k = 0; k < 4; ++k) sum += GetValue(i, k) * other.GetValue(k, j);
                product.SetValue(i, j, sum);
            }
        }
        return product;
    }

    LMatrix operator*(const LMatrix& other) const { return Multiply(other); }

    // The 16 elements in storage order, as the shaders take them.
    void GetPlatformMatrix(T* out) const {
        for (int i = 0; i < 16; ++i) out[i] = values[i];
    }

private:
    T RowLength(int row) const {
        const T a = GetValue(row, 0), b = GetValue(row, 1), c = GetValue(row, 2);
        return std::sqrt(a * a + b * b + c * c);
    }

    T values[16];
};

// A saved transformation in a list: the painting layer keeps its stack of
// them in an LList, pushing with Add and popping with DetachTop.
template <class T>
class LListableMatrix : public LMatrix<T>, public LListable {
public:
    explicit LListableMatrix(const LMatrix<T>& matrix) : LMatrix<T>(matrix) {}
    virtual ~LListableMatrix() {}
};
