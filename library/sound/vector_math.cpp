#include "library/sound/vector_math.h"

#include <immintrin.h>

#include <cmath>
#include <cstdint>

#include "library/sound/simd_level.h"

// The vector functions take and return vector registers; each is called only
// from code built for its level, so no call crosses a differing convention.
#pragma GCC diagnostic ignored "-Wpsabi"

// libmvec's entry points: b for SSE, d for AVX2, e for AVX-512. Each is
// declared for its level, as clang checks a vector argument's convention
// against the callee too.
#define L_MVEC_AVX2 __attribute__((target("avx2,fma")))
#define L_MVEC_AVX512 __attribute__((target("avx512f")))
extern "C" {
__m128d _ZGVbN2v_log10(__m128d);
L_MVEC_AVX2 __m256d _ZGVdN4v_log10(__m256d);
L_MVEC_AVX512 __m512d _ZGVeN8v_log10(__m512d);
__m128 _ZGVbN4v_log10f(__m128);
L_MVEC_AVX2 __m256 _ZGVdN8v_log10f(__m256);
L_MVEC_AVX512 __m512 _ZGVeN16v_log10f(__m512);
__m128 _ZGVbN4v_exp10f(__m128);
L_MVEC_AVX2 __m256 _ZGVdN8v_exp10f(__m256);
L_MVEC_AVX512 __m512 _ZGVeN16v_exp10f(__m512);
__m128d _ZGVbN2vv_atan2(__m128d, __m128d);
L_MVEC_AVX2 __m256d _ZGVdN4vv_atan2(__m256d, __m256d);
L_MVEC_AVX512 __m512d _ZGVeN8vv_atan2(__m512d, __m512d);
__m128d _ZGVbN2v_sin(__m128d);
L_MVEC_AVX2 __m256d _ZGVdN4v_sin(__m256d);
L_MVEC_AVX512 __m512d _ZGVeN8v_sin(__m512d);
__m128d _ZGVbN2v_cos(__m128d);
L_MVEC_AVX2 __m256d _ZGVdN4v_cos(__m256d);
L_MVEC_AVX512 __m512d _ZGVeN8v_cos(__m512d);
}

namespace {

// The masked form: the plain one leaves its pass-through operand undefined,
// which the compiler warns of.
__attribute__((target("arch=x86-64-v4"))) inline __m512d Sqrt512(__m512d x) {
    return _mm512_maskz_sqrt_pd(0xFF, x);
}

// Whole vectors straight from the arrays; the last short run through a
// vector of copies (its spare lanes repeat the run's first element, an
// argument the function surely takes).
#define L_VECTOR_UNARY(name, attribute, T, V, width, loadu, storeu, function)        \
    attribute void name(const T* in, T* out, size_t n) {                                \
        size_t i = 0;                                                                   \
        for (; i + (width) <= n; i += (width)) storeu(out + i, function(loadu(in + i))); \
        if (i == n) return;                                                             \
        T a[width], r[width];                                                           \
        for (size_t k = 0; k < (width); ++k) a[k] = in[i + (k < n - i ? k : 0)];        \
        storeu(r, function(loadu(a)));                                                  \
        for (size_t k = 0; i + k < n; ++k) out[i + k] = r[k];                           \
    }

#define L_VECTOR_BINARY(name, attribute, T, V, width, loadu, storeu, function)                           \
    attribute void name(const T* y, const T* x, T* out, size_t n) {                                         \
        size_t i = 0;                                                                                       \
        for (; i + (width) <= n; i += (width)) storeu(out + i, function(loadu(y + i), loadu(x + i)));     \
        if (i == n) return;                                                                                 \
        T a[width], b[width], r[width];                                                                     \
        for (size_t k = 0; k < (width); ++k) a[k] = y[i + (k < n - i ? k : 0)], b[k] = x[i + (k < n - i ? k : 0)]; \
        storeu(r, function(loadu(a), loadu(b)));                                                            \
        for (size_t k = 0; i + k < n; ++k) out[i + k] = r[k];                                               \
    }

#define L_NO_ATTRIBUTE
#define L_AVX2 __attribute__((target("arch=x86-64-v3")))
#define L_AVX512 __attribute__((target("arch=x86-64-v4")))

// Each function at the three levels, then the choice among them.
#define L_VECTOR_DOUBLE_UNARY(name, b, d, e)                                                          \
    L_VECTOR_UNARY(name##Base, L_NO_ATTRIBUTE, double, __m128d, 2, _mm_loadu_pd, _mm_storeu_pd, b)    \
    L_VECTOR_UNARY(name##Avx2, L_AVX2, double, __m256d, 4, _mm256_loadu_pd, _mm256_storeu_pd, d)      \
    L_VECTOR_UNARY(name##Avx512, L_AVX512, double, __m512d, 8, _mm512_loadu_pd, _mm512_storeu_pd, e)

#define L_VECTOR_FLOAT_UNARY(name, b, d, e)                                                           \
    L_VECTOR_UNARY(name##Base, L_NO_ATTRIBUTE, float, __m128, 4, _mm_loadu_ps, _mm_storeu_ps, b)      \
    L_VECTOR_UNARY(name##Avx2, L_AVX2, float, __m256, 8, _mm256_loadu_ps, _mm256_storeu_ps, d)        \
    L_VECTOR_UNARY(name##Avx512, L_AVX512, float, __m512, 16, _mm512_loadu_ps, _mm512_storeu_ps, e)

L_VECTOR_DOUBLE_UNARY(Log10, _ZGVbN2v_log10, _ZGVdN4v_log10, _ZGVeN8v_log10)
L_VECTOR_DOUBLE_UNARY(Sqrt, _mm_sqrt_pd, _mm256_sqrt_pd, Sqrt512)
L_VECTOR_DOUBLE_UNARY(Sin, _ZGVbN2v_sin, _ZGVdN4v_sin, _ZGVeN8v_sin)
L_VECTOR_DOUBLE_UNARY(Cos, _ZGVbN2v_cos, _ZGVdN4v_cos, _ZGVeN8v_cos)
L_VECTOR_FLOAT_UNARY(Log10f, _ZGVbN4v_log10f, _ZGVdN8v_log10f, _ZGVeN16v_log10f)
L_VECTOR_FLOAT_UNARY(Exp10f, _ZGVbN4v_exp10f, _ZGVdN8v_exp10f, _ZGVeN16v_exp10f)
L_VECTOR_BINARY(Atan2Base, L_NO_ATTRIBUTE, double, __m128d, 2, _mm_loadu_pd, _mm_storeu_pd, _ZGVbN2vv_atan2)
L_VECTOR_BINARY(Atan2Avx2, L_AVX2, double, __m256d, 4, _mm256_loadu_pd, _mm256_storeu_pd, _ZGVdN4vv_atan2)
L_VECTOR_BINARY(Atan2Avx512, L_AVX512, double, __m512d, 8, _mm512_loadu_pd, _mm512_storeu_pd, _ZGVeN8vv_atan2)

// ---- sine and cosine together, in vectors of eight -------------------------

typedef double Doubles8 __attribute__((vector_size(64), aligned(8)));
typedef int64_t Ints8 __attribute__((vector_size(64), aligned(8)));
constexpr size_t kPolarLanes = 8;

// Angles up to 2^29 (these bits) are reduced with full precision: the
// quadrant count stays below 2^30, so its products with the first two parts
// of pi/2 (of 23 and 21 bits) are exact.
constexpr int64_t kSinCosLimitBits = 0x41C0000000000000;  // 2^29

// The lanes marked large through the scalar functions, out of the way of
// the vector code.
__attribute__((noinline, cold)) void SinCosLarge(const Doubles8& x, const Ints8& large, Doubles8& sine,
                                                 Doubles8& cosine) {
    for (size_t l = 0; l < kPolarLanes; ++l) {
        if (large[l] == 0) continue;
        sine[l] = std::sin(x[l]);
        cosine[l] = std::cos(x[l]);
    }
}

// sin and cos of eight angles: the angle less its nearest multiple q of
// pi/2 (pi/2 in three parts), the minimax polynomials of both on -pi/4..pi/4,
// then swapped and signed by q's quadrant. Lanes beyond the limit (or not
// finite) take the scalar functions.
__attribute__((always_inline)) inline void SinCos8(Doubles8 x, Doubles8& sine, Doubles8& cosine) {
    constexpr double kTwoOverPi = 0.63661977236758134308;
    constexpr double kPart1 = 1.57079625129699707031;
    constexpr double kPart2 = 7.54978941586159635336e-8;
    constexpr double kPart3 = 5.39030285815811905290e-15;
    // Adding 1.5 * 2^52 rounds to a whole number, held in the low bits.
    constexpr double kRound = 6755399441055744.0;
    const Doubles8 shifted = x * kTwoOverPi + kRound;
    const Doubles8 q = shifted - kRound;
    const Ints8 quadrant = (Ints8)shifted;
    const Doubles8 r = ((x - q * kPart1) - q * kPart2) - q * kPart3;
    const Doubles8 z = r * r;
    Doubles8 s = z * 1.58962301576546568060e-10 - 2.50507477628578072866e-8;
    s = s * z + 2.75573136213857245213e-6;
    s = s * z - 1.98412698295895385996e-4;
    s = s * z + 8.33333333332211858878e-3;
    s = s * z - 1.66666666666666307295e-1;
    s = s * z * r + r;
    Doubles8 c = z * -1.13585365213876817300e-11 + 2.08757008419747316778e-9;
    c = c * z - 2.75573141792967388112e-7;
    c = c * z + 2.48015872888517045348e-5;
    c = c * z - 1.38888888888730564116e-3;
    c = c * z + 4.16666666666665929218e-2;
    c = c * z * z - 0.5 * z + 1.0;
    const Ints8 odd = (quadrant & 1) != 0;
    const Doubles8 sineOf = odd ? c : s, cosineOf = odd ? s : c;
    sine = (quadrant & 2) != 0 ? -sineOf : sineOf;
    cosine = ((quadrant + 1) & 2) != 0 ? -cosineOf : cosineOf;
    // Compared as bits without the sign, NaN counting as large.
    const Ints8 size = (Ints8)x & 0x7FFFFFFFFFFFFFFF;
    const Ints8 large = size > kSinCosLimitBits;
    Ints8 any = large | __builtin_shufflevector(large, large, 4, 5, 6, 7, 0, 1, 2, 3);
    any |= __builtin_shufflevector(any, any, 2, 3, 0, 1, 6, 7, 4, 5);
    any |= __builtin_shufflevector(any, any, 1, 0, 3, 2, 5, 4, 7, 6);
    if (any[0] != 0) SinCosLarge(x, large, sine, cosine);
}

__attribute__((always_inline)) inline void PolarOfAnglesBody(const double* __restrict magnitude,
                                                             const double* __restrict angle,
                                                             double* __restrict real, double* __restrict imaginary,
                                                             size_t n) {
    size_t i = 0;
    Doubles8 s, c;
    for (; i + kPolarLanes <= n; i += kPolarLanes) {
        SinCos8(*reinterpret_cast<const Doubles8*>(angle + i), s, c);
        const Doubles8 m = *reinterpret_cast<const Doubles8*>(magnitude + i);
        *reinterpret_cast<Doubles8*>(real + i) = m * c;
        *reinterpret_cast<Doubles8*>(imaginary + i) = m * s;
    }
    if (i == n) return;
    Doubles8 a = {};
    for (size_t k = 0; k < kPolarLanes; ++k) a[k] = angle[i + (k < n - i ? k : 0)];
    SinCos8(a, s, c);
    for (size_t k = 0; i + k < n; ++k) {
        real[i + k] = magnitude[i + k] * c[k];
        imaginary[i + k] = magnitude[i + k] * s[k];
    }
}

L_SIMD_DISPATCH(PolarOfAngles,
                (const double* magnitude, const double* angle, double* real, double* imaginary, size_t n),
                (magnitude, angle, real, imaginary, n))

}  // namespace

#define L_CHOOSE(name, ...)                    \
    switch (GetSimdLevel()) {                  \
    case LSimdLevel::kAvx512:                  \
        return name##Avx512(__VA_ARGS__);      \
    case LSimdLevel::kAvx2:                    \
        return name##Avx2(__VA_ARGS__);        \
    default:                                   \
        return name##Base(__VA_ARGS__);        \
    }

void LVectorLog10(const double* in, double* out, size_t n) {
    L_CHOOSE(Log10, in, out, n)
}

void LVectorLog10f(const float* in, float* out, size_t n) {
    L_CHOOSE(Log10f, in, out, n)
}

void LVectorExp10f(const float* in, float* out, size_t n) {
    L_CHOOSE(Exp10f, in, out, n)
}

void LVectorAtan2(const double* y, const double* x, double* out, size_t n) {
    L_CHOOSE(Atan2, y, x, out, n)
}

void LVectorSqrt(const double* in, double* out, size_t n) {
    L_CHOOSE(Sqrt, in, out, n)
}

void LVectorSin(const double* in, double* out, size_t n) {
    L_CHOOSE(Sin, in, out, n)
}

void LVectorCos(const double* in, double* out, size_t n) {
    L_CHOOSE(Cos, in, out, n)
}

void LVectorPolar(const double* magnitude, const double* angle, double* real, double* imaginary, size_t n) {
    PolarOfAngles(magnitude, angle, real, imaginary, n);
}
