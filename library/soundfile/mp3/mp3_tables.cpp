// The constant tables of layer III decoding, as ISO/IEC 11172-3 and
// ISO/IEC 13818-3 publish them (with the MPEG-2.5 rates of the common
// extension), and the trigonometric factors derived from them.

#include <array>

#include "library/soundfile/mp3/mp3_constexpr_math.h"
#include "library/soundfile/mp3/mp3_source.h"

// Holds the fixed tables of layer III decoding and builds the alias-reduction and intensity-stereo
// factors from formulas when the statics are initialized. Rows are picked by sampling-rate index,
// in the order the header lists the nine rates. Each row of long band starts climbs to 576, the
// line count of a granule. The trailing 576 entries make any band past the last real one empty, so
// a loop that reaches index 24 reads no further lines.
const uint16_t LMP3Source::sfb_start_long[9][25] = {
    {0, 4, 8, 12, 16, 20, 24, 30, 36, 44, 52, 62, 74, 90, 110, 134, 162, 196, 238, 288, 342, 418, 576, 576, 576},
    {0, 4, 8, 12, 16, 20, 24, 30, 36, 42, 50, 60, 72, 88, 106, 128, 156, 190, 230, 276, 330, 384, 576, 576, 576},
    {0, 4, 8, 12, 16, 20, 24, 30, 36, 44, 54, 66, 82, 102, 126, 156, 194, 240, 296, 364, 448, 550, 576, 576, 576},
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576, 576, 576},
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 114, 136, 162, 194, 232, 278, 332, 394, 464, 540, 576, 576, 576},
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576, 576, 576},
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576, 576, 576},
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576, 576, 576},
    {0, 12, 24, 36, 48, 60, 72, 88, 108, 132, 160, 192, 232, 280, 336, 400, 476, 566, 568, 570, 572, 574, 576, 576,
     576},
};

// Entries are window-line starts × 3. In row 0, band 1 begins at 12, which is four lines in each
// of the three short windows, and the last entry, 576, closes band 12.
const uint16_t LMP3Source::sfb_start_short[9][14] = {
    {0, 12, 24, 36, 48, 66, 90, 120, 156, 198, 252, 318, 408, 576},
    {0, 12, 24, 36, 48, 66, 84, 114, 150, 192, 240, 300, 378, 576},
    {0, 12, 24, 36, 48, 66, 90, 126, 174, 234, 312, 414, 540, 576},
    {0, 12, 24, 36, 54, 72, 96, 126, 168, 222, 300, 396, 522, 576},
    {0, 12, 24, 36, 54, 78, 108, 144, 186, 240, 312, 408, 540, 576},
    {0, 12, 24, 36, 54, 78, 108, 144, 186, 240, 312, 402, 522, 576},
    {0, 12, 24, 36, 54, 78, 108, 144, 186, 240, 312, 402, 522, 576},
    {0, 12, 24, 36, 54, 78, 108, 144, 186, 240, 312, 402, 522, 576},
    {0, 24, 48, 72, 108, 156, 216, 288, 372, 480, 486, 492, 498, 576},
};

// Indexed by scalefac_compress (0–15): slen1 gives the bit width of the lower bands' scale factors
// and slen2 that of the upper bands. Index 4, for example, gives 3 bits and 0 bits.
const uint8_t LMP3Source::slen1_table[16] = {0, 0, 0, 0, 3, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4};
const uint8_t LMP3Source::slen2_table[16] = {0, 1, 2, 3, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 2, 3};

// In each row, the four partitions of a block type add up to its band count. Row 0 long gives 6 +
// 5 + 5 + 5 = 21 bands; short gives 9 × 4 = 36, which is twelve bands in each of three windows.
const uint8_t LMP3Source::sfb_nr_table[7][12] = {
    {6, 5, 5, 5, 9, 9, 9, 9, 6, 9, 9, 9},
    {6, 5, 7, 3, 9, 9, 12, 6, 6, 9, 12, 6},
    {11, 10, 0, 0, 18, 18, 0, 0, 15, 18, 0, 0},
    {7, 7, 7, 0, 12, 12, 12, 0, 6, 15, 12, 0},
    {6, 6, 6, 3, 12, 9, 9, 6, 6, 12, 9, 6},
    {8, 8, 5, 0, 15, 12, 9, 0, 6, 18, 9, 0},
    {6, 5, 5, 5, 9, 9, 6, 12, 8, 9, 6, 12},
};

// Indexed by Huffman table number. Tables 0–15 add no bits, while tables 16–31 append this many
// linbits to a decoded 15, so table 23 can add up to 2^13 − 1 to it.
const uint8_t LMP3Source::linbits_table[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                               1, 2, 3, 4, 6, 8, 10, 13, 4, 5, 6, 7, 8, 9, 11, 13};

// Pre-emphasis is added per long band to the scale factor when preflag is set; it is zero below
// band 11.
const uint8_t LMP3Source::pretab[22] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 3, 3, 3, 2, 0};

namespace {

constexpr double kAliasCoefficients[8] = {-0.6, -0.535, -0.33, -0.185, -0.095, -0.041, -0.0142, -0.0037};

// cs = 1/√(1 + c²) and ca = c/√(1 + c²), so cs² + ca² = 1 for every pair. For c = −0.6, √1.36 ≈
// 1.1662 gives cs ≈ 0.8575 and ca ≈ −0.5145.
constexpr std::array<float, 8> BuildCs() {
    std::array<float, 8> cs{};
    for (int i = 0; i < 8; ++i) {
        const double c = kAliasCoefficients[i];
        cs[i] = float(1.0 / mp3math::Sqrt(1.0 + c * c));
    }
    return cs;
}

// Uses the same divisor as BuildCs but keeps the sign of c, so every ca is negative.
constexpr std::array<float, 8> BuildCa() {
    std::array<float, 8> ca{};
    for (int i = 0; i < 8; ++i) {
        const double c = kAliasCoefficients[i];
        ca[i] = float(c / mp3math::Sqrt(1.0 + c * c));
    }
    return ca;
}

// i0^n: powers of 2^-1/4 or 2^-1/2.
constexpr double Power(double base, int n) {
    // Works by repeated multiplication; an n of 0 or less yields 1.0.
    double result = 1.0;
    for (int i = 0; i < n; ++i) result *= base;
    return result;
}

using IntensityTable = std::array<std::array<float, 32>, 3>;

// left: Kl, else Kr.
constexpr IntensityTable BuildIntensity(bool left) {
    IntensityTable t{};
    const double bases[2] = {1.0 / mp3math::Sqrt(mp3math::Sqrt(2.0)), 1.0 / mp3math::Sqrt(2.0)};
    for (int row = 0; row < 2; ++row) {
        for (int p = 0; p < 32; ++p) {
            // Odd positions scale the left channel by base^((p+1)/2) and leave the right at 1;
            // even positions do the reverse. In row 0, p = 3 gives Kl = 2^-1/2 ≈ 0.7071 and Kr =
            // 1, p = 4 gives Kl = 1 and Kr ≈ 0.7071, and p = 0 gives 1 for both.
            const bool odd = (p & 1) != 0;
            const double kl = odd ? Power(bases[row], (p + 1) / 2) : 1.0;
            const double kr = odd ? 1.0 : Power(bases[row], p / 2);
            t[row][p] = float(left ? kl : kr);
        }
    }
    // MPEG-1: is_ratio = tan(p pi / 12), Kl = is_ratio / (1 + is_ratio),
    // Kr = 1 / (1 + is_ratio), written with sine and cosine so that p = 6
    // needs no infinite ratio. Positions 7 and above are not intensity coded
    // (7 is the illegal position; beyond it the factors would be infinite),
    // so they hold Kl = 1, Kr = 0 and are never used.
    for (int p = 0; p < 32; ++p) {
        if (p >= 7) {
            t[2][p] = left ? 1.0f : 0.0f;
            continue;
        }
        // p = 0 gives Kl = 0 and Kr = 1 (all right). p = 3 gives s = c, so Kl = Kr = 0.5. p = 6
        // gives Kl = 1 and Kr = 0.
        const double angle = p * mp3math::kPi / 12.0;
        const double s = mp3math::Sin(angle);
        const double c = mp3math::Cos(angle);
        t[2][p] = float(left ? s / (s + c) : c / (s + c));
    }
    return t;
}

}  // namespace

// Each public table is filled from its builder above, so the header's arrays hold computed values
// rather than literals.
const std::array<float, 8> LMP3Source::Cs = BuildCs();
const std::array<float, 8> LMP3Source::Ca = BuildCa();
const std::array<std::array<float, 32>, 3> LMP3Source::Kl = BuildIntensity(true);
const std::array<std::array<float, 32>, 3> LMP3Source::Kr = BuildIntensity(false);
