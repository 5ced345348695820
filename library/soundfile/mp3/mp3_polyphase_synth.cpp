#include "library/soundfile/mp3/mp3_polyphase_synth.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "library/soundfile/mp3/mp3_constexpr_math.h"
#include "library/soundfile/mp3/mp3_lookup_tables.h"

namespace {

// The first 257 coefficients of the standard's synthesis window, × 65536
// (every coefficient is a whole multiple of 2^-16). The rest follow by
// symmetry: D[512 - i] = -D[i], except where i is a multiple of 64.
constexpr int kWindowHalf[257] = {
    0,      -1,     -1,     -1,     -1,     -1,     -1,     -2,     -2,     -2,     -2,     -3,     -3,
    -4,     -4,     -5,     -5,     -6,     -7,     -7,     -8,     -9,     -10,    -11,    -13,    -14,
    -16,    -17,    -19,    -21,    -24,    -26,    -29,    -31,    -35,    -38,    -41,    -45,    -49,
    -53,    -58,    -63,    -68,    -73,    -79,    -85,    -91,    -97,    -104,   -111,   -117,   -125,
    -132,   -139,   -147,   -154,   -161,   -169,   -176,   -183,   -190,   -196,   -202,   -208,   213,
    218,    222,    225,    227,    228,    228,    227,    224,    221,    215,    208,    200,    189,
    177,    163,    146,    127,    106,    83,     57,     29,     -2,     -36,    -72,    -111,   -153,
    -197,   -244,   -294,   -347,   -401,   -459,   -519,   -581,   -645,   -711,   -779,   -848,   -919,
    -991,   -1064,  -1137,  -1210,  -1283,  -1356,  -1428,  -1498,  -1567,  -1634,  -1698,  -1759,  -1817,
    -1870,  -1919,  -1962,  -2001,  -2032,  -2057,  -2075,  -2085,  -2087,  -2080,  -2063,  2037,   2000,
    1952,   1893,   1822,   1739,   1644,   1535,   1414,   1280,   1131,   970,    794,    605,    402,
    185,    -45,    -288,   -545,   -814,   -1095,  -1388,  -1692,  -2006,  -2330,  -2663,  -3004,  -3351,
    -3705,  -4063,  -4425,  -4788,  -5153,  -5517,  -5879,  -6237,  -6589,  -6935,  -7271,  -7597,  -7910,
    -8209,  -8491,  -8755,  -8998,  -9219,  -9416,  -9585,  -9727,  -9838,  -9916,  -9959,  -9966,  -9935,
    -9863,  -9750,  -9592,  -9389,  -9139,  -8840,  -8492,  -8092,  -7640,  -7134,  6574,   5959,   5288,
    4561,   3776,   2935,   2037,   1082,   70,     -998,   -2122,  -3300,  -4533,  -5818,  -7154,  -8540,
    -9975,  -11455, -12980, -14548, -16155, -17799, -19478, -21189, -22929, -24694, -26482, -28289, -30112,
    -31947, -33791, -35640, -37489, -39336, -41176, -43006, -44821, -46617, -48390, -50137, -51853, -53534,
    -55178, -56778, -58333, -59838, -61289, -62684, -64019, -65290, -66494, -67629, -68692, -69679, -70590,
    -71420, -72169, -72835, -73415, -73908, -74313, -74630, -74856, -74992, 75038};

constexpr std::array<float, 512> BuildWindow(double scale) {
    std::array<float, 512> window{};
    for (int i = 0; i < 257; ++i) {
        const double v = kWindowHalf[i] / 65536.0;
        window[i] = float(v * scale);
        if (i != 0) window[512 - i] = float(((i & 63) != 0 ? -v : v) * scale);
    }
    return window;
}

// The window with the output scale folded in.
alignas(16) constexpr std::array<float, 512> kScaledD = BuildWindow(LMP3PolyphaseSynth::kScale);

// 1 / (2 cos((2k + 1) pi / (2N))) for the odd half of a DCT-II of size N.
template <int N>
constexpr std::array<float, N / 2> BuildDctScales() {
    std::array<float, N / 2> scales{};
    for (int k = 0; k < N / 2; ++k) scales[k] = float(0.5 / mp3math::Cos((2 * k + 1) * mp3math::kPi / (2.0 * N)));
    return scales;
}

template <int N>
constexpr std::array<float, N / 2> kDctScales = BuildDctScales<N>();

// out[j] = sum over k of in[k] cos(j (2k + 1) pi / (2N)), by halving: the
// even outputs are the DCT of the sums of mirrored inputs, the odd ones
// neighbour sums of the DCT of their scaled differences.
template <int N>
struct Dct2 {
    static inline void Run(const float* in, float* out) {
        float sums[N / 2];
        float differences[N / 2];
        for (int k = 0; k < N / 2; ++k) {
            sums[k] = in[k] + in[N - 1 - k];
            differences[k] = (in[k] - in[N - 1 - k]) * kDctScales<N>[k];
        }
        float even[N / 2];
        float odd[N / 2];
        Dct2<N / 2>::Run(sums, even);
        Dct2<N / 2>::Run(differences, odd);
        for (int m = 0; m < N / 2 - 1; ++m) {
            out[2 * m] = even[m];
            out[2 * m + 1] = odd[m] + odd[m + 1];
        }
        out[N - 2] = even[N / 2 - 1];
        out[N - 1] = odd[N / 2 - 1];
    }
};

template <>
struct Dct2<1> {
    static inline void Run(const float* in, float* out) { out[0] = in[0]; }
};

constexpr float kMaxIntFloat = 2147483520.0f;  // the largest float below 2^31

// Truncation toward zero; out of range (only from damaged data) is held at
// the limits, and not-a-number gives the lower one. Written without branches
// so that the loops over a slot vectorise.
inline int ToSample(float sum) {
    sum = sum > -2147483648.0f ? sum : -2147483648.0f;
    sum = sum < kMaxIntFloat ? sum : kMaxIntFloat;
    return int(sum);
}

}  // namespace

const std::array<float, 512> LMP3PolyphaseSynth::D = BuildWindow(1.0);

LMP3PolyphaseSynth::LMP3PolyphaseSynth() : m_buffer(2 * kHalf) {
    GetMp3LookUpTable().InitTables();
    memset(m_buffer.get(), 0, sizeof(float) * 2 * kHalf);
    Reset();
}

void LMP3PolyphaseSynth::Reset() {
    m_writeIndex = 1088;
    for (int channel = 0; channel < 2; ++channel) {
        memset(m_buffer.get() + channel * kHalf + 1088, 0, sizeof(float) * (kHalf - 1088));
    }
}

void LMP3PolyphaseSynth::Synthesize(const float* subbands, int* out, bool stereo) {
    m_writeIndex -= 64;
    if (m_writeIndex < 0) {
        for (int channel = 0; channel < 2; ++channel) {
            float* half = m_buffer.get() + channel * kHalf;
            memmove(half + 1024, half, sizeof(float) * 1024);
        }
        m_writeIndex += 1024;
    }
    alignas(16) float sums[2][32];
    const int channels = stereo ? 2 : 1;
    for (int channel = 0; channel < channels; ++channel) {
        SynthesizeChannel(subbands + 32 * channel, m_buffer.get() + channel * kHalf + m_writeIndex, sums[channel]);
    }
    if (!stereo) {
        for (int j = 0; j < 32; ++j) out[j] = ToSample(sums[0][j]);
        return;
    }
    for (int j = 0; j < 32; ++j) {
        out[2 * j] = ToSample(sums[0][j]);
        out[2 * j + 1] = ToSample(sums[1][j]);
    }
}

void LMP3PolyphaseSynth::SynthesizeChannel(const float* subbands, float* v, float* sums) {
    // V = the 64 × 32 matrix cos((16 + i)(2k + 1) pi / 64) times the subband
    // samples, which is a DCT-II of size 32 read with its symmetries.
    float x[32];
    Dct2<32>::Run(subbands, x);
    for (int i = 0; i < 16; ++i) v[i] = x[16 + i];
    v[16] = 0.0f;  // cos((2k + 1) pi / 2)
    for (int i = 17; i < 48; ++i) v[i] = -x[48 - i];
    for (int i = 48; i < 64; ++i) v[i] = -x[i - 48];

    // The standard's U vector read from V in place, windowed and summed.
    // Term m reads V at 64m for even m and at 64m + 32 for odd m.
    // Four outputs at a time, each group's sum held in registers.
    for (int group = 0; group < 32; group += 4) {
        float acc[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (int pair = 0; pair < 8; ++pair) {
            const float* even = kScaledD.data() + 64 * pair + group;
            const float* odd = even + 32;
            const float* u = v + 128 * pair + group;
            for (int j = 0; j < 4; ++j) acc[j] += even[j] * u[j] + odd[j] * u[96 + j];
        }
        for (int j = 0; j < 4; ++j) sums[group + j] = acc[j];
    }
}
