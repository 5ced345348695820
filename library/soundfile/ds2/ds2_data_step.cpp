/*
 * Decodes one compressed speech frame at a time into 16-bit samples. Read gathers a whole frame,
 * joining two pieces when needed, and passes it to DecodeFrame. DecodeFrame pulls fields with
 * GetBits and looks up lattice coefficients. For each subframe it builds an excitation from stored
 * history plus pulses placed by the position decoders, runs it through ApplyHeader, and
 * de-emphasizes the result into m_output. SetType must choose a mode before Read does anything.
 */
#include "library/soundfile/ds2/ds2_data_step.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Standard widths sum to 52 bits; with 4 subframes of 63 bits and the 24-bit pitch word a frame is
// 328 bits, the 41 bytes of StandardMode.
constexpr int kStandardBits[kLDS2StandardCoefficients] = {5, 5, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 3};
// Quality: 76 coefficient bits plus 4 subframes of 93 bits (8 pitch, 6 gain, 40 position, 6 pulse
// gain, 11 × 3 amplitude) make 448 bits, the 56 bytes of QualityMode.
constexpr int kQualityBits[kLDS2QualityCoefficients] = {7, 7, 6, 6, 5, 5, 5, 5, 5, 4, 4, 4, 4, 3, 3, 3};

constexpr uint64_t kLargestStandardPositions = 1473109703;  // C(72, 7) - 1
// The standard pitch word holds all four subframe lags together; quality mode gives each subframe
// its own 8 bits.
constexpr int kStandardPitchBits = 24;
constexpr int kQualityPitchBits = 8;
constexpr int kPulseGainBits = 6;
constexpr int kAmplitudeBits = 3;
constexpr int kMaxPulses = 11;

// C(n, k) for n up to 64 and k up to 11, exact in 64 bits.
uint64_t Binomial(int n, int k) {
    // Built once with Pascal's rule; C(i, j) for j above i stays 0, which the greedy decode below
    // relies on when it steps down to small n.
    static const auto table = [] {
        struct Table {
            uint64_t c[65][12] = {};
        } t;
        for (int i = 0; i <= 64; ++i) {
            t.c[i][0] = 1;
            // C(i-1, j) is used only where j fits row i-1, otherwise 0; e.g. C(2, 1) = C(1, 0) +
            // C(1, 1) = 2.
            for (int j = 1; j <= 11 && j <= i; ++j) t.c[i][j] = t.c[i - 1][j - 1] + (j <= i - 1 ? t.c[i - 1][j] : 0);
        }
        return t;
    }();
    if (n < 0 || k < 0 || k > 11 || n > 64) return 0;
    return table.c[n][k];
}

}  // namespace

const LDS2DataStep::Mode& LDS2DataStep::StandardMode() {
    // Fields in Mode order: subframes of 72 samples, lags 36 to 186, later lags within a span of
    // 48, 31 position bits, 7 pulses.
    static const Mode mode{41, 288, 12000, kLDS2StandardCoefficients, kStandardBits, 72, 36, 186, 48, 5, 31, 7};
    return mode;
}

const LDS2DataStep::Mode& LDS2DataStep::QualityMode() {
    static const Mode mode{56, 256, 16000, kLDS2QualityCoefficients, kQualityBits, 64, 45, 300, 256, 6, 40, 11};
    return mode;
}

LDS2DataStep::LDS2DataStep(const LDS2LatticeTables& tables) : m_tables(tables) {}

bool LDS2DataStep::SetType(char mode) {
    if (mode == 0) {
        m_mode = &StandardMode();
    } else if (mode == 6) {
        m_mode = &QualityMode();
    } else {
        return false;
    }
    m_type = mode;
    return true;
}

// Standard example: Read of 20 bytes keeps them and a Read of 21 then decodes the joined 41; a
// Read of exactly 41 decodes at once and drops any kept piece.
bool LDS2DataStep::Read(const unsigned char* bytes, int length) {
    if (m_mode == nullptr || length <= 0) return false;
    const int size = m_mode->frameBytes;
    if (length == size) {
        m_partSize = 0;
        return DecodeFrame(bytes);
    }
    if (m_partSize == 0) {
        if (length > size) return false;
        memcpy(m_part, bytes, size_t(length));
        m_partSize = length;
        return true;
    }
    // A second piece that does not make exactly one frame is refused, and the kept piece stays.
    if (m_partSize + length != size) return false;
    memcpy(m_part + m_partSize, bytes, size_t(length));
    m_partSize = 0;
    return DecodeFrame(m_part);
}

unsigned LDS2DataStep::GetBits(int n) {
    // A zero-bit request also clears the mask, so the next read starts at a fresh byte.
    if (n == 0) {
        m_mask = 0;
        return 0;
    }
    unsigned value = 0;
    for (int i = 0; i < n; ++i) {
        if (m_mask == 0) {
            m_byte = *m_bytes++;
            m_mask = 0x80;
        }
        value = (value << 1) | ((m_byte & m_mask) != 0 ? 1u : 0u);
        m_mask >>= 1;
    }
    return value;
}

// Standard example (half 24): previous 130 gives base 107, so index 6 gives 113; previous 170 lies
// above 162, so base is 139 and index 47 reaches at most 186.
int LDS2DataStep::NextLag(const Mode& mode, int previous, int index) {
    const int half = mode.lagRange / 2;
    int base;
    if (previous > mode.highestLag - half) {
        base = std::max(mode.highestLag - mode.lagRange + 1, mode.lowestLag);
    } else {
        base = std::max(previous - half + 1, mode.lowestLag);
    }
    return base + index;
}

// Greedy combinatorial decode: for rows 7 down to 1, the largest column whose C(column, row) does
// not exceed what remains, so positions fall strictly within 0..71. Index 0 gives 6, 5, 4, 3, 2,
// 1, 0.
void LDS2DataStep::StandardPulsePositions(uint64_t index, int* positions) {
    int64_t rest = int64_t(std::min(index, kLargestStandardPositions));
    int column = 71;
    int row = 7;
    for (int p = 0; p < 7; ++p, --row) {
        while (column > 0 && rest < DS2Combinations(column, row)) --column;
        rest -= DS2Combinations(column, row);
        positions[p] = column;
    }
}

// The same decode for 11 pulses from n = 64; a position of 64 lies outside the 64-sample subframe
// and DecodeFrame's range check leaves it out.
void LDS2DataStep::QualityPulsePositions(uint64_t index, int* positions) {
    uint64_t rest = std::min<uint64_t>(index, Binomial(64, 11));
    int n = 64;
    for (int p = 0; p < 11; ++p) {
        const int m = 11 - p;
        while (n > 0 && rest < Binomial(n, m)) --n;
        positions[p] = n;
        rest -= Binomial(n, m);
    }
}

void LDS2DataStep::ApplyHeader(const double* k, int m, double* state, double* samples, int n) {
    for (int s = 0; s < n; ++s) {
        double f = samples[s] - state[m - 1] * k[m - 1];
        for (int j = 1; j <= m - 1; ++j) {
            const int i = m - 1 - j;
            f -= state[i] * k[i];
            // Writing state[i + 1] before state[i] changes keeps the old state[i] for this update
            // and the next stage's subtraction.
            state[m - j] = f * k[i] + state[i];
        }
        state[0] = f;
        samples[s] = f;
    }
}

bool LDS2DataStep::DecodeFrame(const unsigned char* bytes) {
    const Mode& mode = *m_mode;
    // The mode objects are function statics, so comparing addresses tells the modes apart.
    const bool quality = &mode == &QualityMode();
    m_bytes = bytes;
    m_mask = 0;

    int coefficientIndex[kLDS2QualityCoefficients] = {};
    for (int i = 0; i < mode.coefficients; ++i) coefficientIndex[i] = int(GetBits(mode.coefficientBits[i]));
    struct Subframe {
        int pitch = 0;
        int adaptiveGain = 0;
        uint64_t positions = 0;
        int pulseGain = 0;
        int amplitudes[kMaxPulses] = {};
    } sub[kSubframes];
    for (Subframe& s : sub) {
        if (quality) s.pitch = int(GetBits(kQualityPitchBits));
        s.adaptiveGain = int(GetBits(mode.adaptiveGainBits));
        // Position indexes reach 40 bits: read in two parts.
        const int high = mode.positionBits - 20;
        s.positions = (uint64_t(GetBits(high)) << 20) | GetBits(20);
        s.pulseGain = int(GetBits(kPulseGainBits));
        for (int p = 0; p < mode.pulses; ++p) s.amplitudes[p] = int(GetBits(kAmplitudeBits));
    }
    if (!quality) {
        const unsigned pitch = GetBits(kStandardPitchBits);
        const unsigned lags = unsigned(mode.highestLag - mode.lowestLag + 1);
        // Mixed radix: 151 first lags, then three later lags of 48 each; e.g. 1000 gives 94, then
        // 6, 0 and 0.
        sub[0].pitch = int(pitch % lags);
        const unsigned q = pitch / lags;
        const unsigned range = unsigned(mode.lagRange);
        sub[1].pitch = int(q % range);
        sub[2].pitch = int((q / range) % range);
        sub[3].pitch = int((q / (range * range)) % range);
    }

    double k[kLDS2QualityCoefficients];
    for (int i = 0; i < mode.coefficients; ++i) {
        k[i] = quality ? m_tables.quality[i][coefficientIndex[i]] : m_tables.standard[i][coefficientIndex[i]];
        // An entry the tables do not know: no guessing at the spectrum.
        if (std::isnan(k[i])) {
            m_unsupported = true;
            return false;
        }
    }

    const int length = mode.subframeLength;
    const int history = mode.highestLag;
    // Only the last highestLag history values are used: from m_history + 114 in standard mode, all
    // 300 in quality mode.
    double* h = m_history + (kHistoryLength - history);
    double samples[kMaxSamples];
    int lag = 0;
    for (int j = 0; j < kSubframes; ++j) {
        lag = j == 0 ? mode.lowestLag + sub[0].pitch : NextLag(mode, lag, sub[j].pitch);
        const double gain = quality ? DS2CosineParabolic[sub[j].adaptiveGain] : DS2StraightTwo[sub[j].adaptiveGain];
        double e[72];
        int current = lag;
        for (int n = 0; n < length; ++n) {
            // A lag shorter than the subframe doubles so reads stay in history; lag 36 in a
            // 72-sample subframe repeats from n = 36 the values read from n = 0.
            if (n == current) current *= 2;
            const int at = history + n - current;
            e[n] = at >= 0 && at < history ? gain * h[at] : 0.0;
        }
        int positions[kMaxPulses];
        if (quality) {
            QualityPulsePositions(sub[j].positions, positions);
        } else {
            StandardPulsePositions(sub[j].positions, positions);
        }
        const double pulseGain = quality ? DS2ExponentOne[sub[j].pulseGain] : DS2ExponentTwo[sub[j].pulseGain];
        for (int p = 0; p < mode.pulses; ++p) {
            const double amplitude =
                quality ? DS2StraightOne[sub[j].amplitudes[p]] : DS2StraightThree[sub[j].amplitudes[p]];
            if (positions[p] >= 0 && positions[p] < length) e[positions[p]] += pulseGain * amplitude;
        }
        // History takes the excitation before filtering, so later lags see the unfiltered signal.
        memmove(h, h + length, sizeof(double) * size_t(history - length));
        memcpy(h + history - length, e, sizeof(double) * size_t(length));
        ApplyHeader(k, mode.coefficients, m_filter, e, length);
        memcpy(samples + j * length, e, sizeof(double) * size_t(length));
    }

    for (int n = 0; n < mode.samples; ++n) {
        m_deemphasis = samples[n] + 0.1 * m_deemphasis;
        // A filter driven unstable ends in silence, never in an undefined value.
        if (!std::isfinite(m_deemphasis)) m_deemphasis = std::isnan(m_deemphasis) ? 0.0 : m_deemphasis;
        // Rounds half up: 2.5 gives 3 and -2.5 gives -2.
        const double y = std::floor(m_deemphasis + 0.5);
        m_output[n] = int16_t(std::clamp(y, -32767.0, 32767.0));
    }
    ++m_framesDecoded;
    return true;
}
