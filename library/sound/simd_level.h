#pragma once
// The vector instructions this processor offers, for the kernels that are
// built once per level and chosen when they run. A kernel built for a level
// is marked with its attribute; within it the compiler may fuse a multiply
// and an add into one instruction (the only rounding that differs between
// the levels).

enum class LSimdLevel {
    kBase,    // SSE2
    kAvx2,    // AVX2 and FMA (x86-64-v3)
    kAvx512,  // AVX-512 (x86-64-v4)
};

LSimdLevel GetSimdLevel();

#define L_SIMD_AVX2 __attribute__((target("arch=x86-64-v3"), optimize("fp-contract=fast")))
#define L_SIMD_AVX512 __attribute__((target("arch=x86-64-v4"), optimize("fp-contract=fast")))
// The same levels without fusing: every level rounds as the scalar code does.
#define L_SIMD_AVX2_EXACT __attribute__((target("arch=x86-64-v3")))
#define L_SIMD_AVX512_EXACT __attribute__((target("arch=x86-64-v4")))

// Defines `void name params` that runs nameBody args through the build for
// this processor's level: nameBody must be an always-inline function. The
// EXACT form builds the levels without fusing multiplies and adds.
#define L_SIMD_DISPATCH_WITH(name, params, args, avx2, avx512)       \
    static void name##Base params { name##Body args; }               \
    static avx2 void name##Avx2 params { name##Body args; }          \
    static avx512 void name##Avx512 params { name##Body args; }      \
    static void name params {                                        \
        switch (GetSimdLevel()) {                                    \
        case LSimdLevel::kAvx512:                                    \
            return name##Avx512 args;                                \
        case LSimdLevel::kAvx2:                                      \
            return name##Avx2 args;                                  \
        default:                                                     \
            return name##Base args;                                  \
        }                                                            \
    }
#define L_SIMD_DISPATCH(name, params, args) L_SIMD_DISPATCH_WITH(name, params, args, L_SIMD_AVX2, L_SIMD_AVX512)
#define L_SIMD_DISPATCH_EXACT(name, params, args) \
    L_SIMD_DISPATCH_WITH(name, params, args, L_SIMD_AVX2_EXACT, L_SIMD_AVX512_EXACT)
