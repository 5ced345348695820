/*
 * Builds, once each on first use, the two lattice-coefficient tables with their few known entries
 * written over NaN placeholders. It also builds a Pascal-triangle table of C(i, r) and defines the
 * fixed gain and amplitude tables that the frame decoder indexes by its bit fields.
 * LDS2KnownLatticeTables bundles the lattice rows for the decoder. The decoder's NaN check on each
 * looked-up coefficient is what turns an unknown entry into an unsupported frame.
 */
#include "library/soundfile/ds2/ds2_tables.h"

#include <limits>

namespace {

constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

// Each row: unknown where its bits can index, 0 beyond.
template <int Rows, int Size>
struct LatticeTable {
    double rows[Rows][Size];

    LatticeTable(const int (&bits)[Rows]) : rows{} {
        for (int r = 0; r < Rows; ++r) {
            // Example: bits 3 in a standard row of 32 gives NaN at 0..7 and 0 at 8..31; bits 5
            // fills all 32 with NaN.
            for (int i = 0; i < Size; ++i) rows[r][i] = i < (1 << bits[r]) ? kUnknown : 0.0;
        }
    }
};

// The same widths the frame decoder reads, so each row's NaN span covers exactly the indexes a
// frame can hold.
constexpr int kStandardBits[kLDS2StandardCoefficients] = {5, 5, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 3};
constexpr int kQualityBits[kLDS2QualityCoefficients] = {7, 7, 6, 6, 5, 5, 5, 5, 5, 4, 4, 4, 4, 3, 3, 3};

const LatticeTable<kLDS2StandardCoefficients, kLDS2StandardRowSize>& SinesArcsines() {
    static const auto table = [] {
        LatticeTable<kLDS2StandardCoefficients, kLDS2StandardRowSize> t(kStandardBits);
        const double row0Start[] = {-0.99649, -0.99447, -0.99227, -0.98992};
        const double row0End[] = {0.61707, 0.75604, 0.85815};
        const double row1Start[] = {-0.83933, -0.74796, -0.63};
        // Row 0's first four and last three indexes (29..31) are known; row 1's first three.
        for (int i = 0; i < 4; ++i) t.rows[0][i] = row0Start[i];
        for (int i = 0; i < 3; ++i) t.rows[0][29 + i] = row0End[i];
        for (int i = 0; i < 3; ++i) t.rows[1][i] = row1Start[i];
        return t;
    }();
    return table;
}

const LatticeTable<kLDS2QualityCoefficients, kLDS2QualityRowSize>& Arcsines() {
    static const auto table = [] {
        LatticeTable<kLDS2QualityCoefficients, kLDS2QualityRowSize> t(kQualityBits);
        const double row0Start[] = {-0.99862, -0.99766, -0.9966};
        const double row15Start[] = {-0.26944, -0.16487, -0.08787};
        for (int i = 0; i < 3; ++i) t.rows[0][i] = row0Start[i];
        // 127 is the last index row 0's 7 bits can reach.
        t.rows[0][127] = 0.91033;
        for (int i = 0; i < 3; ++i) t.rows[15][i] = row15Start[i];
        // Row 15 has 3 bits, so 7 is its last index.
        t.rows[15][7] = 0.24641;
        return t;
    }();
    return table;
}

// Held row by row in r; the largest value, C(71, 7) = 1329890705, fits in int32.
struct Combinations {
    int32_t values[8][72] = {};
    Combinations() {
        // Pascal's rule from C(i, 0) = 1, then row 0 cleared as the table has it.
        int64_t c[72][8] = {};
        for (int i = 0; i < 72; ++i) {
            c[i][0] = 1;
            // Row i = 0 gives 0 for every r above 0, so C(i, r) = 0 whenever r exceeds i; e.g.
            // C(3, 2) = C(2, 1) + C(2, 2) = 3.
            for (int r = 1; r < 8; ++r) c[i][r] = i == 0 ? 0 : c[i - 1][r - 1] + c[i - 1][r];
        }
        for (int r = 1; r < 8; ++r) {
            for (int i = 0; i < 72; ++i) values[r][i] = int32_t(c[i][r]);
        }
    }
};

}  // namespace

// Both row pointers point into function statics that live until the program ends.
const LDS2LatticeTables& LDS2KnownLatticeTables() {
    static const LDS2LatticeTables tables{SinesArcsines().rows, Arcsines().rows};
    return tables;
}

int32_t DS2Combinations(int i, int r) {
    static const Combinations table;
    // Indexes outside 0..71 or 0..7 give 0 instead of reading outside the table.
    if (i < 0 || i >= 72 || r < 0 || r >= 8) return 0;
    return table.values[r][i];
}

// Standard adaptive gains by 5-bit index, about 258/4096 apart, from 204/4096 up to 2.0.
const double DS2StraightTwo[32] = {
    204 / 4096.0,  462 / 4096.0,  720 / 4096.0,  976 / 4096.0,  1234 / 4096.0, 1492 / 4096.0, 1750 / 4096.0,
    2008 / 4096.0, 2266 / 4096.0, 2522 / 4096.0, 2780 / 4096.0, 3038 / 4096.0, 3296 / 4096.0, 3554 / 4096.0,
    3810 / 4096.0, 4068 / 4096.0, 4326 / 4096.0, 4584 / 4096.0, 4842 / 4096.0, 5100 / 4096.0, 5356 / 4096.0,
    5614 / 4096.0, 5872 / 4096.0, 6130 / 4096.0, 6388 / 4096.0, 6646 / 4096.0, 6902 / 4096.0, 7160 / 4096.0,
    7418 / 4096.0, 7676 / 4096.0, 7934 / 4096.0, 8192 / 4096.0,
};

// Standard pulse amplitudes by 3-bit index: eight levels symmetric about zero, about 8909/32768
// apart.
const double DS2StraightThree[8] = {
    -31182 / 32768.0, -22273 / 32768.0, -13364 / 32768.0, -4455 / 32768.0,
    4455 / 32768.0,   13364 / 32768.0,  22273 / 32768.0,  31182 / 32768.0,
};

// Quality pulse amplitudes by 3-bit index, unevenly spaced.
const double DS2StraightOne[8] = {
    -0.9217053339, -0.6289977848, -0.3973150756, -0.1408861994,
    0.2069586439,  0.4336779178,  0.6529266077,  0.9312494591,
};

// Standard pulse gains by 6-bit index, rising from 0 to 5000.
const double DS2ExponentTwo[64] = {
    0,    4,    8,    13,   17,   22,   26,   31,   35,   40,   44,   48,   53,   58,   63,   69,
    76,   83,   91,   99,   109,  119,  130,  142,  155,  170,  185,  203,  222,  242,  265,  290,
    317,  346,  378,  414,  452,  494,  540,  591,  646,  706,  771,  843,  922,  1007, 1101, 1204,
    1316, 1438, 1572, 1719, 1879, 2053, 2244, 2453, 2682, 2931, 3204, 3502, 3828, 4184, 4574, 5000,
};

// Quality pulse gains by 6-bit index, from about 3.93 to about 4970.
const double DS2ExponentOne[64] = {
    3.92837526,  7.069085712, 10.99288606, 16.46505746, 23.85627668, 32.75317783, 42.89292583, 54.07578664,
    66.16015477, 79.01643518, 92.49302081, 106.5575876, 121.1062264, 136.1282875, 151.6628131, 167.7000328,
    184.2514346, 201.4237692, 219.2123817, 237.739813,  257.0137677, 277.1336388, 298.1637298, 320.0542184,
    342.9125209, 366.8492617, 391.8511615, 418.1017942, 445.5635575, 474.3343497, 504.4763024, 536.2795629,
    569.7712699, 604.9255806, 642.0496149, 681.1117915, 722.3966973, 766.0708558, 812.2339325, 861.1885879,
    913.1611295, 968.3558605, 1027.219816, 1089.68669,  1156.595089, 1228.228244, 1305.279413, 1387.810935,
    1476.597121, 1572.635612, 1675.856423, 1789.016851, 1911.831694, 2045.862598, 2194.194742, 2360.133191,
    2545.083524, 2752.592172, 2991.920814, 3271.339722, 3603.854949, 4004.807771, 4476.587485, 4970.295721,
};

// Quality adaptive gains by 6-bit index, from about 0.005 to about 2.0.
const double DS2CosineParabolic[64] = {
    0.004912635067, 0.05636679639, 0.1026687382, 0.1450920178, 0.1842862557, 0.2201700577, 0.2526401104,
    0.2818411681,   0.3082022998,  0.3322371453, 0.3545306471, 0.3754912924, 0.395460053,  0.414675232,
    0.4333371676,   0.4516217727,  0.4696481234, 0.4874864703, 0.5052553463, 0.5230157732, 0.5408241905,
    0.5587638507,   0.5768896257,  0.5952762933, 0.613963209,  0.6329174551, 0.6522445051, 0.6719001128,
    0.6919016579,   0.7123222122,  0.7330150128, 0.7539087338, 0.7749672156, 0.7961164293, 0.8172327297,
    0.8381561635,   0.8588996832,  0.8793456786, 0.8994054066, 0.919040116,  0.9383658584, 0.9574616247,
    0.9766683081,   0.996525993,   1.017692729,  1.041066024,  1.066881786,  1.095219387,  1.126157848,
    1.159959264,    1.196753271,   1.236514803,  1.279487067,  1.32599552,   1.376200595,  1.429901895,
    1.487140288,    1.548301131,   1.613491332,  1.682657086,  1.75591388,   1.833605208,  1.914885821,
    1.999405669,
};
