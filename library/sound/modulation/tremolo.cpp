/*
 * Holds the tremolo settings, a frequency and a depth, stored as given, and builds an LSRCTremolo
 * from them that clamps both once at construction. The source reads its input into the caller's
 * buffer and scales every sample of a frame by the same gain, 1 + depth * sin of the frame's
 * phase. Its frame counter runs across Read calls, so the wave carries on where the last call
 * stopped.
 */
#include "library/sound/modulation/tremolo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "library/foundation/string_helpers.h"
#include "library/sound/sound_process_parameter.h"

const char* const LSPTremolo::szPreset[LSPTremolo::kNumPresets] = {"Strong", "Medium", "Soft"};

namespace {

constexpr int iTremoloFreq[LSPTremolo::kNumPresets] = {12, 8, 4};
constexpr int iTremoloDepth[LSPTremolo::kNumPresets] = {100, 75, 50};

}  // namespace

LSPTremolo::LSPTremolo() {
    SetModFreq(5);
    SetDepth(50);
}

LSPTremolo::LSPTremolo(double frequency, unsigned short depth) {
    SetModFreq(frequency);
    SetDepth(depth);
}

LSPTremolo::~LSPTremolo() = default;

LSoundSource LSPTremolo::OpenSource(LSoundSource& input) {
    return LSoundSource(new LSRCTremolo(input, m_frequency, m_depth));
}

char* LSPTremolo::GetName(char* name) const {
    tlstrcpy(name, "Tremolo");
    return name;
}

LSoundProcess* LSPTremolo::GetNewCopy() const {
    return new LSPTremolo(m_frequency, m_depth);
}

void LSPTremolo::SetParameterByIndex(int index, const void* value) {
    if (value == nullptr) return;
    if (index == 0) m_frequency = LSoundProcessValue<double>(value);
    if (index == 1) m_depth = LSoundProcessValue<unsigned short>(value);
}

void LSPTremolo::GetParameterByIndex(int index, LSoundProcessParameter* parameter) const {
    if (parameter == nullptr) return;
    if (index == 0) {
        parameter->Init<double>(kLSoundParameterDouble, kMinFrequency, kMaxFrequency, "Frequency", "Hz");
        parameter->SetCurrentValue<double>(m_frequency);
    } else if (index == 1) {
        parameter->Init<unsigned short>(kLSoundParameterUnsignedShort, 0, kMaxDepth, "Depth", "%");
        parameter->SetCurrentValue<unsigned short>(m_depth);
    }
}

template <class S>
void LSPTremolo::Save(LSDFWriter<S>& writer) const {
    WriteBaseBlockContainer(writer);
    // The frequency goes out as a float, so a value such as 5.3 comes back as the nearest float.
    // GetIndexInPreset compares frequencies with a 0.01 tolerance.
    writer.WriteFloat(kFrequencyID, static_cast<float>(m_frequency));
    writer.WriteInt(kDepthID, m_depth);
}

template <class S>
void LSPTremolo::Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it) {
    LoadEffectChunks(reader, it, [this](LSDFReaderChunk<S>& chunk) {
        float frequency = 0.0f;
        int depth = 0;
        if (chunk.GetChunkID() == kFrequencyID) {
            // A chunk that fails to read leaves the setting as it was.
            if (LSoundProcessReadFloat(chunk, frequency)) m_frequency = frequency;
        } else if (chunk.GetChunkID() == kDepthID) {
            // An int outside 0..65535 wraps in the cast, and the source caps the depth at 100 in
            // any case.
            if (LSoundProcessReadInt(chunk, depth)) m_depth = static_cast<unsigned short>(depth);
        } else {
            return false;
        }
        return true;
    });
}

template <class S>
void LSPTremolo::LoadOlder(LSDFReaderChunkIterator<S>& it) {
    LSoundProcessOlderReader<S> older(it);
    float frequency = 0.0f;
    int depth = 0;
    if (older.Float(frequency)) m_frequency = frequency;
    if (older.Int(depth)) m_depth = static_cast<unsigned short>(depth);
}

void LSPTremolo::GetPresetsName(int index, char* name) const {
    // Out of range, the name buffer is left untouched rather than emptied.
    if (index < 0 || index >= kNumPresets || name == nullptr) return;
    tlstrcpy(name, szPreset[index]);
}

void LSPTremolo::SetPreset(int index) {
    if (index < 0 || index >= kNumPresets) return;
    m_frequency = iTremoloFreq[index];
    m_depth = static_cast<unsigned short>(iTremoloDepth[index]);
}

int LSPTremolo::GetIndexInPreset() const {
    for (int i = 0; i < kNumPresets; ++i) {
        // The default of 5 Hz and 50 % matches no preset, so it gives -1.
        if (std::fabs(iTremoloFreq[i] - m_frequency) <= 0.01 && iTremoloDepth[i] == m_depth) return i;
    }
    return -1;
}

void LSPTremolo::ResetToDefault() {
    SetModFreq(5);
    SetDepth(50);
}

// The phase step is in cycles per frame: 5 Hz at 44100 Hz gives about 1.134e-4, so one cycle takes
// 8820 frames.
LSRCTremolo::LSRCTremolo(const LSoundSource& input, double frequency, unsigned short depth)
    : LSoundProcessBase(input),
      m_phaseStep(LSoundClampParameter(frequency, LSPTremolo::kMinFrequency, LSPTremolo::kMaxFrequency) /
                  GetSampleRate()),
      m_depthFactor(std::min(depth, LSPTremolo::kMaxDepth) / 100.0) {
    // The gain reaches 1 + depth, so the peak grows by that factor (for example 1.5 times at 50
    // %), capped at the unbounded marker.
    SetPeak(std::min(kLSoundPeakUnbounded, GetPeak() * static_cast<float>(1.0 + m_depthFactor)));
}

LSRCTremolo::~LSRCTremolo() = default;

void LSRCTremolo::Read(float* buffer, long long frames) {
    // Nothing is read and the counter stays put, so the phase does not move.
    if (buffer == nullptr || frames <= 0) return;
    m_input.Read(buffer, frames);
    const unsigned channels = GetChannels();
    const double omega = 2.0 * std::numbers::pi * m_phaseStep;
    for (long long n = 0; n < frames; ++n) {
        // The phase comes from the absolute frame index every time rather than from an accumulated
        // angle, so no rounding builds up across calls.
        const double m = 1.0 + m_depthFactor * std::sin(omega * static_cast<double>(m_counter + n));
        float* frame = buffer + n * channels;
        for (unsigned j = 0; j < channels; ++j) frame[j] = static_cast<float>(m * frame[j]);
    }
    m_counter += static_cast<unsigned long long>(frames);
}
