/*
 * Holds the vibrato settings, a rate in Hz and a depth in semitones, stored as given, and builds
 * an LSRCVibrato that clamps them and sizes its delay line from them. Each Read pushes every input
 * frame into the line, then replaces it with a read at a delay of M + M sin of the frame's phase.
 * That read is interpolated between two neighbouring frames by a first-order all-pass with one
 * state value per channel. The counter, the head and the state all carry over between calls.
 */
#include "library/sound/modulation/vibrato.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "library/foundation/string_helpers.h"
#include "library/sound/sound_process_parameter.h"
#include "library/sound/sound_process_stored.h"

const char* const LSPVibrato::szPreset[LSPVibrato::kNumPresets] = {"Strong", "Medium", "Soft"};

namespace {

constexpr int iVibratoFreq[LSPVibrato::kNumPresets] = {10, 6, 3};
constexpr double dVibratoDepth[LSPVibrato::kNumPresets] = {0.9, 0.5, 0.25};

}  // namespace

LSPVibrato::LSPVibrato() {
    SetModFreq(10);
    SetDepth(0.19);
}

LSPVibrato::LSPVibrato(double frequency, double depth) {
    SetModFreq(frequency);
    SetDepth(depth);
}

LSPVibrato::~LSPVibrato() = default;

LSoundSource LSPVibrato::OpenSource(LSoundSource& input) {
    return LSoundSource(new LSRCVibrato(input, m_frequency, m_depth));
}

char* LSPVibrato::GetName(char* name) const {
    tlstrcpy(name, "Vibrato");
    return name;
}

LSoundProcess* LSPVibrato::GetNewCopy() const {
    return new LSPVibrato(m_frequency, m_depth);
}

void LSPVibrato::SetParameterByIndex(int index, const void* value) {
    if (value == nullptr) return;
    if (index == 0) m_frequency = LSoundProcessValue<double>(value);
    if (index == 1) m_depth = LSoundProcessValue<double>(value);
}

void LSPVibrato::GetParameterByIndex(int index, LSoundProcessParameter* parameter) const {
    if (parameter == nullptr) return;
    if (index == 0) {
        parameter->Init<double>(kLSoundParameterDouble, kMinFrequency, kMaxFrequency, "Frequency (Hz)", "");
        parameter->SetCurrentValue<double>(m_frequency);
    } else if (index == 1) {
        parameter->Init<double>(kLSoundParameterDouble, kMinDepth, kMaxDepth, "Depth (Semitone)", "");
        parameter->SetCurrentValue<double>(m_depth);
    }
}

template <class S>
void LSPVibrato::Save(LSDFWriter<S>& writer) const {
    WriteBaseBlockContainer(writer);
    writer.WriteFloat(kFrequencyID, static_cast<float>(m_frequency));
    writer.WriteFloat(kDepthID, static_cast<float>(m_depth));
}

template <class S>
void LSPVibrato::Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it) {
    LoadEffectChunks(reader, it, [this](LSDFReaderChunk<S>& chunk) {
        float value = 0.0f;
        if (chunk.GetChunkID() == kFrequencyID) {
            if (LSoundProcessReadFloat(chunk, value)) m_frequency = value;
        } else if (chunk.GetChunkID() == kDepthID) {
            if (LSoundProcessReadFloat(chunk, value)) m_depth = value;
        } else {
            return false;
        }
        return true;
    });
}

void LSPVibrato::SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const {
    Save(writer);
}

void LSPVibrato::LoadFromSDF(LSDFReader<LInputStreamFile>& reader, LSDFReaderChunkIterator<LInputStreamFile>& it) {
    Load(reader, it);
}

void LSPVibrato::SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const {
    Save(writer);
}

void LSPVibrato::LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader, LSDFReaderChunkIterator<LInputStreamBuffer>& it) {
    Load(reader, it);
}

void LSPVibrato::LoadFromSDF(LSDFReaderChunkIterator<LInputStreamFile>& it) {
    // The older layout is read as two floats in fixed order, frequency then depth, and a failed
    // read keeps that setting.
    LSoundProcessOlderReader<LInputStreamFile> older(it);
    float value = 0.0f;
    if (older.Float(value)) m_frequency = value;
    if (older.Float(value)) m_depth = value;
}

void LSPVibrato::GetPresetsName(int index, char* name) const {
    if (index < 0 || index >= kNumPresets || name == nullptr) return;
    tlstrcpy(name, szPreset[index]);
}

void LSPVibrato::SetPreset(int index) {
    if (index < 0 || index >= kNumPresets) return;
    m_frequency = iVibratoFreq[index];
    m_depth = dVibratoDepth[index];
}

// The default of 10 Hz and 0.19 semitone matches no preset, so it gives -1.
int LSPVibrato::GetIndexInPreset() const {
    for (int i = 0; i < kNumPresets; ++i) {
        if (std::fabs(iVibratoFreq[i] - m_frequency) <= 0.01 && std::fabs(dVibratoDepth[i] - m_depth) <= 0.01) {
            return i;
        }
    }
    return -1;
}

void LSPVibrato::ResetToDefault() {
    SetModFreq(10);
    SetDepth(0.19);
}

LSRCVibrato::LSRCVibrato(const LSoundSource& input, double frequency, double depth)
    : LSoundProcessBase(input),
      m_frequency(LSoundClampParameter(frequency, LSPVibrato::kMinFrequency, LSPVibrato::kMaxFrequency)),
      m_depth(LSoundClampParameter(depth, LSPVibrato::kMinDepth, LSPVibrato::kMaxDepth)) {
    const double rate = GetSampleRate();
    // M = ceil(rate / 4f * (2^(depth/12) - 1)). At 44100 Hz, 10 Hz and 0.19 semitone this is
    // ceil(1102.5 * 0.011035) = ceil(12.17) = 13.
    m_centreDelay =
        static_cast<long long>(std::ceil(rate / (4.0 * m_frequency) * (std::pow(2.0, m_depth / 12.0) - 1.0)));
    m_swing = m_centreDelay;
    // The delay reaches 2M, and the read at e = 2M also takes the frame one older, at index (2M +
    // 1) * channels + j. So 2M + 2 frames is the fewest that holds it, and M = 13 in stereo gives
    // 56 samples.
    m_lineSize = (2 * m_centreDelay + 2) * GetChannels();
    // The size is doubled for the mirrored copy, and the line is zeroed so frames before the first
    // input read as silence.
    m_line.SetArraySize(static_cast<uint64_t>(2 * m_lineSize));
    std::memset(m_line.get(), 0, static_cast<size_t>(2 * m_lineSize) * sizeof(float));
    m_phaseStep = m_frequency / rate;
    m_state.SetArraySize(GetChannels());
    // The all-pass state starts at zero, as if silence had been played.
    for (unsigned j = 0; j < GetChannels(); ++j) m_state[j] = 0.0;
    // The all-pass interpolator rings above its input when the delay nears a whole frame.
    SetPeak(kLSoundPeakUnbounded);
}

LSRCVibrato::~LSRCVibrato() = default;

void LSRCVibrato::Read(float* buffer, long long frames) {
    if (buffer == nullptr || frames <= 0) return;
    m_input.Read(buffer, frames);
    const long long channels = GetChannels();
    const long long size = m_lineSize;
    const double swing = static_cast<double>(m_swing);
    const double centre = static_cast<double>(m_centreDelay);
    const double omega = 2.0 * std::numbers::pi * m_phaseStep;
    float* ring = m_line.get();
    double* state = m_state.get();
    for (long long n = 0; n < frames; ++n) {
        const double d = centre + swing * std::sin(omega * static_cast<double>(m_counter + n));
        // d splits into e whole frames and the fraction f, and g = 1 - f weights the all-pass. For
        // example, d = 12.3 gives e = 12 and g = 0.7.
        const double e = std::floor(d);
        const double f = d - e;
        const double g = 1.0 - f;
        // The newest frame goes in front of the others: one frame back in the ring.
        m_head -= channels;
        if (m_head < 0) m_head += size;
        // head stays within 0..size - 1, so line[0..size) lies inside the doubled ring and no
        // index ever wraps.
        float* line = ring + m_head;  // line[k * channels + j]: channel j, k frames ago
        const long long older = static_cast<long long>(e) * channels;
        float* frame = buffer + n * channels;
        for (long long j = 0; j < channels; ++j) {
            const float x = frame[j];
            // The frame is written at both copies so the slot is right whichever end a later read
            // reaches it from. It must be written before the reads because e = 0 reads the current
            // frame.
            line[j] = x;
            line[j + size] = x;
            // The all-pass output is the frame e + 1 back, plus g times the frame e back, minus g
            // times the previous output for this channel.
            const double y = line[older + channels + j] + g * line[older + j] - g * state[j];
            state[j] = y;
            frame[j] = static_cast<float>(y);
        }
    }
    // Counts frames across calls so the sine's phase continues.
    m_counter += static_cast<unsigned long long>(frames);
}
