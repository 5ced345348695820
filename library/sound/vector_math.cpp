#include "library/sound/vector_math.h"

#include <immintrin.h>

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
