#pragma once
// Small numeric helpers: minimum, maximum, clamping, rounding, comparison
// with an absolute tolerance and powers of two.

#include <type_traits>

template <class T>
T min(T a, T b) {
    return a < b ? a : b;
}

template <class T>
T max(T a, T b) {
    return b < a ? a : b;
}

// The lower bound wins when the bounds are crossed, and a NaN gives low.
template <class T>
T clamp(T value, T low, T high) {
    if (value > low) {
        return value < high ? value : high;
    }
    return low;
}

// Constrained so that it is preferred over std::swap, without ambiguity, when
// a standard algorithm swaps elements of our own types.
template <class T>
    requires std::is_copy_assignable_v<T>
void swap(T& a, T& b) {
    T temp = a;
    a = b;
    b = temp;
}

template <class T>
T abs(T x) {
    return x < T(0) ? -x : x;
}

template <class T>
void LGrowToEvenValue(T& value) {
    if (value % 2 != 0) {
        value += 1;
    }
}

inline bool LIsPowerOfTwo(unsigned int n) {
    return n != 0 && (n & (n - 1)) == 0;
}

// Half away from zero; the result keeps the argument's type.
double Round(double x);
float Round(float x);

// a / b rounded half away from zero; b must not be 0.
int RoundedDivision(int a, int b);
long long RoundedDivision(long long a, long long b);

// Absolute tolerances of 2^-23 and 2^-52, bounds inclusive; false for NaN.
inline bool LFloatEquals(float a, float b) {
    const float difference = a - b;
    return difference >= -1.1920929e-7f && difference <= 1.1920929e-7f;
}

inline bool LEquals(float a, float b) {
    return LFloatEquals(a, b);
}

inline bool LDoubleEquals(double a, double b) {
    const double difference = a - b;
    return difference >= -2.220446049250313e-16 && difference <= 2.220446049250313e-16;
}

// The smallest power of two not below n for 1 <= n <= 2^30; 0 otherwise.
int LGetNextPowerOfTwo(int n);
