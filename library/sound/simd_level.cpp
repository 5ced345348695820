#include "library/sound/simd_level.h"

#include <cstdlib>
#include <cstring>

namespace {

LSimdLevel ProcessorLevel() {
    __builtin_cpu_init();
#if defined(__clang__)
    // clang knows the features one by one, not the levels' names.
    const bool v3 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") &&
                    __builtin_cpu_supports("bmi2");
    const bool v4 = v3 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                    __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
#else
    const bool v3 = __builtin_cpu_supports("x86-64-v3");
    const bool v4 = __builtin_cpu_supports("x86-64-v4");
#endif
    if (v4) return LSimdLevel::kAvx512;
    if (v3) return LSimdLevel::kAvx2;
    return LSimdLevel::kBase;
}

}  // namespace

LSimdLevel GetSimdLevel() {
    static const LSimdLevel level = [] {
        const LSimdLevel offered = ProcessorLevel();
        // ZEPHON_SIMD_LEVEL=base or avx2 holds the kernels below what the
        // processor offers, so that each level's build can be tested on one
        // machine.
        const char* asked = std::getenv("ZEPHON_SIMD_LEVEL");
        if (asked == nullptr) return offered;
        if (std::strcmp(asked, "base") == 0) return LSimdLevel::kBase;
        if (std::strcmp(asked, "avx2") == 0 && offered != LSimdLevel::kBase) return LSimdLevel::kAvx2;
        return offered;
    }();
    return level;
}
