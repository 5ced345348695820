#include "library/sound/simd_level.h"

LSimdLevel GetSimdLevel() {
    static const LSimdLevel level = [] {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("x86-64-v4")) return LSimdLevel::kAvx512;
        if (__builtin_cpu_supports("x86-64-v3")) return LSimdLevel::kAvx2;
        return LSimdLevel::kBase;
    }();
    return level;
}
