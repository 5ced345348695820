/*
 * Builds the multiband gate's source from one stored level and runs it. The level, kept within
 * -40..0 dB, becomes four thresholds and then four multipliers. LSRCNoiseGates splits each block
 * into bands, sets each band's gain from the next block's corrected peaks, and mixes the bands
 * back with gains that ramp frame by frame. It keeps two split blocks, the one being played and
 * the one whose peaks decide where the gains go, so the gate reacts a block ahead. The level is
 * saved as a linear factor, and it can be read in that form or in an older integer form.
 */
#include "library/sound/dynamics/multi_band_noise_gating.h"

#include <cmath>

#include "library/foundation/string_helpers.h"
#include "library/sound/sample_buffer.h"
#include "library/sound/sound_process_parameter.h"

namespace {

// 2 pi times the bands' edges: 50, 400, 1100 and 2600 Hz.
constexpr double kEdges[LSRCNoiseGates::kBands] = {314.1592653589793, 2513.2741228718346, 6911.503837897545,
                                                   16336.281798666923};

LdB<signed char> ClampLevel(const LdB<signed char>& level) {
    return clamp(level, LdB<signed char>(LSPMultiBandNoiseGating::kMinLevel),
                 LdB<signed char>(LSPMultiBandNoiseGating::kMaxLevel));
}

}  // namespace

// With the level within -40..0 dB the thresholds stay within -43..3 dB; a level of -20 gives -17,
// -20, -23 and -20 for bands 1 to 4.
LSPNoiseGates::LSPNoiseGates(const LdB<signed char>& level) {
    m_thresholds[0] = level + LdB<signed char>(3);
    m_thresholds[1] = level;
    m_thresholds[2] = level - LdB<signed char>(3);
    m_thresholds[3] = level;
}

LSPNoiseGates::~LSPNoiseGates() = default;

LSoundSource LSPNoiseGates::OpenSource(LSoundSource& input) {
    if (!input.IsOpen()) return input;
    return LSoundSource(
        new LSRCNoiseGates(input, m_thresholds[0], m_thresholds[1], m_thresholds[2], m_thresholds[3]));
}

const int LSPMultiBandNoiseGating::arMultiBandNoiseGatingPresetValuesNoiseGateLevel[kNumPresets] = {-20};
const char* const LSPMultiBandNoiseGating::arMultiBandNoiseGatingPresetName[kNumPresets] = {"Remove Hum and Hiss"};

LSPMultiBandNoiseGating::~LSPMultiBandNoiseGating() = default;

LSoundSource LSPMultiBandNoiseGating::OpenSource(LSoundSource& input) {
    // The gates object is a temporary. Its source turns the thresholds into multipliers while it
    // is being built, so the thresholds need not outlive this call. The clamp here also covers a
    // level that Load set unclamped.
    LSPNoiseGates gates(ClampLevel(m_level));
    return gates.OpenSource(input);
}

char* LSPMultiBandNoiseGating::GetName(char* name) const {
    tlstrcpy(name, "Multiband Noise Gating");
    return name;
}

void LSPMultiBandNoiseGating::SetParameterByIndex(int index, const void* value) {
    // Any index but 0, and a null value, change nothing.
    if (index != 0 || value == nullptr) return;
    m_level = ClampLevel(LSoundProcessValue<LdB<signed char>>(value));
}

void LSPMultiBandNoiseGating::GetParameterByIndex(int index, LSoundProcessParameter* parameter) const {
    if (index != 0 || parameter == nullptr) return;
    parameter->Init<LdB<signed char>>(kLSoundParameterDB, LdB<signed char>(kMinLevel), LdB<signed char>(kMaxLevel),
                                      "Noise Gate Level", "dB");
    parameter->SetCurrentValue(m_level);
}

template <class S>
void LSPMultiBandNoiseGating::Save(LSDFWriter<S>& writer) const {
    WriteBaseBlockContainer(writer);
    writer.WriteFloat(kLevelID, m_level.GetLin());
}

template <class S>
void LSPMultiBandNoiseGating::Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it) {
    // A float chunk and the older integer chunk both set the level; the integer form goes through
    // GetGainFromLegacyInt. A value that can't be read leaves the level as it was, and any other
    // chunk ID returns false.
    LoadEffectChunks(reader, it, [this](LSDFReaderChunk<S>& chunk) {
        float factor = 0.0f;
        int fixed = 0;
        if (chunk.GetChunkID() == kLevelID) {
            if (LSoundProcessReadFloat(chunk, factor)) m_level.SetLin(factor);
            return true;
        }
        if (chunk.GetChunkID() == kLegacyLevelID) {
            if (LSoundProcessReadInt(chunk, fixed)) m_level.SetLin(GetGainFromLegacyInt(fixed));
            return true;
        }
        return false;
    });
}

template <class S>
void LSPMultiBandNoiseGating::LoadOlder(LSDFReaderChunkIterator<S>& it) {
    LSoundProcessOlderReader<S> older(it);
    float factor = 0.0f;
    if (older.Float(factor)) m_level.SetLin(factor);
}

void LSPMultiBandNoiseGating::GetPresetsName(int index, char* name) const {
    if (name == nullptr) return;
    tlstrcpy(name, index >= 0 && index < kNumPresets ? arMultiBandNoiseGatingPresetName[index] : "");
}

void LSPMultiBandNoiseGating::SetPreset(int index) {
    if (index < 0 || index >= kNumPresets) return;
    m_level = LdB<signed char>(arMultiBandNoiseGatingPresetValuesNoiseGateLevel[index]);
}

int LSPMultiBandNoiseGating::GetIndexInPreset() const {
    // Compares whole dB values, so -20 matches preset 0 and any other level gives -1.
    for (int i = 0; i < kNumPresets; ++i) {
        if (m_level.GetDB() == arMultiBandNoiseGatingPresetValuesNoiseGateLevel[i]) return i;
    }
    return -1;
}

LSRCNoiseGates::LSRCNoiseGates(const LSoundSource& input, const LdB<signed char>& t1, const LdB<signed char>& t2,
                               const LdB<signed char>& t3, const LdB<signed char>& t4)
    : LSoundProcessBase(input) {
    const int rate = GetSampleRate();
    const LdB<signed char>* thresholds[kBands] = {&t1, &t2, &t3, &t4};
    for (int k = 0; k < kBands; ++k) {
        // Each coefficient is 1 - exp(-2 pi f / rate), the share a one-pole section moves each
        // sample; at 44100 Hz the 50 Hz edge gives about 0.0071. A rate below 1 gives 0, which
        // freezes the sections, so bands 1 to 3 stay empty and band 4 carries the whole input.
        m_coefficients[k] = rate >= 1 ? static_cast<float>(1.0 - std::exp(-kEdges[k] / rate)) : 0.0f;
        m_multipliers[k] = CalcMult(*thresholds[k]);
    }
    // A thirtieth of a second kept within 20..8192 frames: 1470 frames at 44100 Hz, and 20 when
    // the rate is 0.
    m_blockFrames = rate / 30;
    if (m_blockFrames < kMinBlockFrames) m_blockFrames = kMinBlockFrames;
    if (m_blockFrames > kMaxBlockFrames) m_blockFrames = kMaxBlockFrames;
    const unsigned char channels = GetChannels();
    const size_t samples = static_cast<size_t>(m_blockFrames) * channels;
    for (int k = 0; k < kBands; ++k) {
        m_states[k].reset(new float[channels]());
        m_current[k].reset(new float[samples]());
        m_next[k].reset(new float[samples]());
    }
    Restart();
}

LSRCNoiseGates::~LSRCNoiseGates() = default;

float LSRCNoiseGates::CalcMult(const LdB<signed char>& threshold) {
    // The threshold as a peak is its linear factor times the peak of 0 dB, so a 0 dB threshold
    // gives a multiplier of about 3.98.
    return 1.0f / (threshold.GetLin() * 0.25118864f);
}

float LSRCNoiseGates::CalcLevel(float peak, float multiplier) {
    // With a multiplier of 3.98, a corrected peak of 0.1 gives a gain of 0.398, and any peak from
    // 0.2512 up gives 1. The !(level > 0) test also closes the band on NaN.
    const float level = peak * multiplier;
    // A much louder neighbour can make the corrected peak negative; such a
    // band is closed rather than inverted.
    if (!(level > 0.0f)) return 0.0f;
    return level < 1.0f ? level : 1.0f;
}

void LSRCNoiseGates::Filter(float* band1, float* band2, float* band3, float* band4) {
    const unsigned char channels = GetChannels();
    // The states stand for 256 times their values, so each step moves them
    // by 256 times the coefficient's share: the sections then cut at 50,
    // 400, 1100 and 2600 Hz, not at a 256th of that.
    const float a0 = m_coefficients[0] * 256.0f, a1 = m_coefficients[1] * 256.0f;
    const float a2 = m_coefficients[2] * 256.0f, a3 = m_coefficients[3] * 256.0f;
    // Each channel runs its own four sections, and their states carry over from the last block, so
    // the filters run on without a break at block edges.
    for (unsigned char c = 0; c < channels; ++c) {
        float s0 = m_states[0][c], s1 = m_states[1][c], s2 = m_states[2][c], s3 = m_states[3][c];
        for (long long f = 0; f < m_blockFrames; ++f) {
            const long long i = f * channels + c;
            float x = band4[i];
            // x is the input less its 50 Hz low-pass. What lies below 50 Hz goes into no band, so
            // even with every gain at 1 the summed output lacks it.
            x = x - s0 / 256.0f;
            s0 = s0 + x * a0;
            // Each later section low-passes what the earlier ones left, and its output is taken
            // from x. Band 1 thus holds roughly 50..400 Hz, band 2 400..1100, band 3 1100..2600
            // and band 4 the rest, and the four always sum to the high-passed input.
            s1 = s1 + (x - s1 / 256.0f) * a1;
            band1[i] = s1 / 256.0f;
            x = x - band1[i];
            s2 = s2 + (x - s2 / 256.0f) * a2;
            band2[i] = s2 / 256.0f;
            x = x - band2[i];
            s3 = s3 + (x - s3 / 256.0f) * a3;
            band3[i] = s3 / 256.0f;
            x = x - band3[i];
            band4[i] = x;
        }
        m_states[0][c] = s0;
        m_states[1][c] = s1;
        m_states[2][c] = s2;
        m_states[3][c] = s3;
    }
}

void LSRCNoiseGates::ReadNextBlock() {
    m_input.Read(m_next[3].get(), m_blockFrames);
    Filter(m_next[0].get(), m_next[1].get(), m_next[2].get(), m_next[3].get());
}

void LSRCNoiseGates::Targets() {
    const unsigned char channels = GetChannels();
    float p[kBands];
    // Peaks are taken over the whole block and all channels together, so one loud channel opens a
    // band for every channel.
    for (int k = 0; k < kBands; ++k) p[k] = GetBufferPeak(m_next[k].get(), m_blockFrames, channels);
    // Fractions of the neighbours' peaks are taken off to discount leakage between bands. With
    // peaks 0.1, 0.2, 0 and 0, band 1 becomes 0.1 - 0.05 = 0.05 and band 2 becomes 0.2 - 0.00625 =
    // 0.19375.
    const float corrected[kBands] = {p[0] - p[1] / 4.0f, p[1] - (p[2] / 4.0f + p[0] / 16.0f),
                                     p[2] - (p[1] / 8.0f + p[3] / 16.0f), p[3] - p[2] / 8.0f};
    for (int k = 0; k < kBands; ++k) m_targets[k] = CalcLevel(corrected[k], m_multipliers[k]);
}

void LSRCNoiseGates::Restart() {
    if (Error()) return;
    const unsigned char channels = GetChannels();
    for (int k = 0; k < kBands; ++k) {
        for (unsigned char c = 0; c < channels; ++c) m_states[k][c] = 0.0f;
    }
    // One block goes into the current buffers and one into the next, so the input stands two
    // blocks ahead of what is played.
    m_input.Read(m_current[3].get(), m_blockFrames);
    Filter(m_current[0].get(), m_current[1].get(), m_current[2].get(), m_current[3].get());
    ReadNextBlock();
    Targets();
    // The gains start at the second block's targets with no ramp.
    for (int k = 0; k < kBands; ++k) m_gains[k] = m_targets[k];
    for (float& slope : m_slopes) slope = 0.0f;
    m_cursor = 0;
}

void LSRCNoiseGates::Read(float* buffer, long long frames) {
    if (buffer == nullptr || frames <= 0) return;
    const unsigned char channels = GetChannels();
    if (Error()) {
        ClearAudioBuffer(buffer, frames, channels);
        return;
    }
    const long long n = m_blockFrames;
    long long i = 0;
    while (i < frames) {
        // A run stops at the end of the current block or of the caller's buffer; m_cursor keeps
        // the place in the block between calls.
        const long long end = ConstrainSamples(frames, i + n - m_cursor);
        const float* b1 = m_current[0].get();
        const float* b2 = m_current[1].get();
        const float* b3 = m_current[2].get();
        const float* b4 = m_current[3].get();
        float g1 = m_gains[0], g2 = m_gains[1], g3 = m_gains[2], g4 = m_gains[3];
        for (long long f = i; f < end; ++f, ++m_cursor) {
            const long long from = m_cursor * channels;
            float* out = buffer + f * channels;
            for (unsigned char c = 0; c < channels; ++c) {
                const long long s = from + c;
                out[c] = b1[s] * g1 + b2[s] * g2 + b3[s] * g3 + b4[s] * g4;
            }
            g1 += m_slopes[0];
            g2 += m_slopes[1];
            g3 += m_slopes[2];
            g4 += m_slopes[3];
        }
        m_gains[0] = g1;
        m_gains[1] = g2;
        m_gains[2] = g3;
        m_gains[3] = g4;
        i = end;
        if (m_cursor < n) continue;
        // Swapping pointers makes the next block current without copying, and the old buffers take
        // the new next block.
        for (int k = 0; k < kBands; ++k) m_current[k].swap(m_next[k]);
        ReadNextBlock();
        Targets();
        const float* targets = m_targets;
        const float length = static_cast<float>(n);
        // Gains reach a higher target within one block, but they fall over four blocks for band 1
        // and over two for the others. For example, with n of 1470 and band 1 going from 1 to 0,
        // the slope is -1/5880 and the gain ends the block at 0.75. The slope is worked out again
        // at each block, so a fall slows as it nears its target.
        m_slopes[0] = (targets[0] - m_gains[0]) / (targets[0] > m_gains[0] ? length : 4.0f * length);
        for (int k = 1; k < kBands; ++k) {
            m_slopes[k] = (targets[k] - m_gains[k]) / (m_gains[k] < targets[k] ? length : 2.0f * length);
        }
        m_cursor = 0;
    }
}

long long LSRCNoiseGates::GetPositionSample() const {
    // After Restart at frame P the input is at P + 2n with the cursor at 0, which gives P.
    return m_input.GetPositionSample() + m_cursor - 2 * m_blockFrames;
}

void LSRCNoiseGates::Seek(long long frame) {
    m_input.Seek(frame);
    // Restart clears the filter states, so the frames after a seek are filtered as if from
    // silence.
    Restart();
}
