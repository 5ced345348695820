#pragma once
// The code tables of the DS2 speech codec. The two lattice-coefficient
// tables are known only in part: entries whose values are not known hold
// NaN, and a frame that needs one cannot be decoded (the decoder reports the
// file as unsupported instead of playing a wrong spectrum). Entries beyond
// what a row's bits can index are 0.

#include <cstdint>

inline constexpr int kLDS2StandardCoefficients = 14;
inline constexpr int kLDS2QualityCoefficients = 16;
inline constexpr int kLDS2StandardRowSize = 32;
inline constexpr int kLDS2QualityRowSize = 256;

// The lattice-coefficient tables a decoder uses: row i, entry = index.
struct LDS2LatticeTables {
    const double (*standard)[kLDS2StandardRowSize];  // 14 rows
    const double (*quality)[kLDS2QualityRowSize];    // 16 rows
};

// The entries known of DS2SinesArcsines and DS2Arcsines.
const LDS2LatticeTables& LDS2KnownLatticeTables();

extern const double DS2StraightTwo[32];
extern const double DS2CosineParabolic[64];
extern const double DS2ExponentTwo[64];
extern const double DS2ExponentOne[64];
extern const double DS2StraightThree[8];
extern const double DS2StraightOne[8];

// C(i, r) for r 1..7 and i 0..71; row 0 is all 0.
int32_t DS2Combinations(int i, int r);
