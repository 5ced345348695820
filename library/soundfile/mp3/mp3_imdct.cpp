// The inverse MDCT of layer III with overlap-add. A 36-point IMDCT of 18
// lines is an 18-point DCT-IV read with its symmetries (and a 12-point one of
// 6 lines a 6-point DCT-IV), windowed by the block type's window.

#include <array>

#include "library/soundfile/mp3/mp3_constexpr_math.h"
#include "library/soundfile/mp3/mp3_shared_data.h"
#include "library/soundfile/mp3/mp3_source.h"

namespace {

using mp3math::kPi;

// [k][j] = cos(pi / N (j + 1/2)(k + 1/2)), laid out so that the sum over k
// runs along contiguous rows; rows are padded with zeros to a multiple of
// four, so that each row is whole vector registers.
template <int N, int Padded = (N + 3) / 4 * 4>
constexpr std::array<std::array<float, Padded>, N> BuildDct4() {
    std::array<std::array<float, Padded>, N> matrix{};
    for (int k = 0; k < N; ++k) {
        for (int j = 0; j < N; ++j) matrix[k][j] = float(mp3math::Cos(kPi / N * (j + 0.5) * (k + 0.5)));
    }
    return matrix;
}

alignas(16) constexpr auto kDct18 = BuildDct4<18>();
constexpr auto kDct6 = BuildDct4<6, 6>();

// Windows by block type: 0 normal, 1 start, 3 stop (2 holds the normal
// window and is not used: short blocks have their own).
constexpr std::array<std::array<float, 36>, 4> BuildLongWindows() {
    std::array<std::array<float, 36>, 4> windows{};
    for (int i = 0; i < 36; ++i) {
        const float normal = float(mp3math::Sin(kPi / 36.0 * (i + 0.5)));
        windows[0][i] = normal;
        windows[2][i] = normal;
        if (i < 18) {
            windows[1][i] = normal;
        } else if (i < 24) {
            windows[1][i] = 1.0f;
        } else if (i < 30) {
            windows[1][i] = float(mp3math::Sin(kPi / 12.0 * (i - 18 + 0.5)));
        } else {
            windows[1][i] = 0.0f;
        }
        if (i < 6) {
            windows[3][i] = 0.0f;
        } else if (i < 12) {
            windows[3][i] = float(mp3math::Sin(kPi / 12.0 * (i - 6 + 0.5)));
        } else if (i < 18) {
            windows[3][i] = 1.0f;
        } else {
            windows[3][i] = normal;
        }
    }
    return windows;
}

constexpr std::array<float, 12> BuildShortWindow() {
    std::array<float, 12> window{};
    for (int i = 0; i < 12; ++i) window[i] = float(mp3math::Sin(kPi / 12.0 * (i + 0.5)));
    return window;
}

constexpr auto kLongWindows = BuildLongWindows();
constexpr auto kShortWindow = BuildShortWindow();

}  // namespace

void LMP3Source::FDCT18(const float* in, float* out) {
    alignas(16) float sums[20] = {};
    for (int k = 0; k < 18; ++k) {
        const float x = in[k];
        const float* row = kDct18[k].data();
        for (int j = 0; j < 20; ++j) sums[j] += x * row[j];
    }
    for (int j = 0; j < 18; ++j) out[j] = sums[j];
}

void LMP3Source::FDCT6(const float* in, int stride, float* out) {
    float sums[6] = {};
    for (int k = 0; k < 6; ++k) {
        const float x = in[k * stride];
        for (int j = 0; j < 6; ++j) sums[j] += x * kDct6[k][j];
    }
    for (int j = 0; j < 6; ++j) out[j] = sums[j];
}

void LMP3Source::IMDCT(float* out, const float* in, float* overlap, int blockType) {
    if (blockType == 2) {
        // Three 12-point transforms of the interleaved windows, placed at 6, 12 and 18.
        float block[36] = {};
        for (int window = 0; window < 3; ++window) {
            float z[6];
            FDCT6(in + window, 3, z);
            float* placed = block + 6 + 6 * window;
            for (int i = 0; i < 3; ++i) placed[i] += z[i + 3] * kShortWindow[i];
            for (int i = 3; i < 9; ++i) placed[i] -= z[8 - i] * kShortWindow[i];
            for (int i = 9; i < 12; ++i) placed[i] -= z[i - 9] * kShortWindow[i];
        }
        for (int i = 0; i < 18; ++i) {
            out[i] = block[i] + overlap[i];
            overlap[i] = block[18 + i];
        }
        return;
    }
    float z[18];
    FDCT18(in, z);
    const float* window = kLongWindows[blockType & 3].data();
    for (int i = 0; i < 9; ++i) out[i] = z[9 + i] * window[i] + overlap[i];
    for (int m = 0; m < 9; ++m) out[9 + m] = overlap[9 + m] - z[17 - m] * window[9 + m];
    for (int m = 0; m < 9; ++m) overlap[m] = -z[8 - m] * window[18 + m];
    for (int m = 0; m < 9; ++m) overlap[9 + m] = -z[m] * window[27 + m];
}

void LMP3Source::IMDCTSynthesize(const LMP3SideInfo& info, float* spectrum, float (*out)[2][32]) {
    const int channel = info.channel;
    float* overlap = m_overlap[channel];
    const int lines = m_shared->spectrumLines[info.granule][channel];
    const int active = (lines + 17) / 18;
    for (int subband = 0; subband < 32; ++subband) {
        float samples[18];
        float* subbandOverlap = overlap + 18 * subband;
        if (subband >= active) {
            // No lines: only the overlap of the previous granule remains.
            for (int i = 0; i < 18; ++i) {
                samples[i] = subbandOverlap[i];
                subbandOverlap[i] = 0.0f;
            }
        } else {
            int blockType = info.blockType;
            if (blockType == 2 && info.mixedBlockFlag != 0 && subband < 2) blockType = 0;
            IMDCT(samples, spectrum + 18 * subband, subbandOverlap, blockType);
        }
        // Frequency inversion of the odd subbands.
        if ((subband & 1) != 0) {
            for (int i = 1; i < 18; i += 2) samples[i] = -samples[i];
        }
        for (int slot = 0; slot < 18; ++slot) out[slot][channel][subband] = samples[slot];
    }
}
