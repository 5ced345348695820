/*
 * Implements the flanger. LSPFlanger keeps four unchecked settings, presets and the stored form it
 * shares with the chorus, and OpenSource passes them to a new LSRCFlanger. That source clamps each
 * setting into its range, builds the delay line in Rebuild and adds one interpolated, swept tap to
 * every sample in place. Unlike the chorus, it walks the line one sample at a time and calls
 * std::sin once per frame.
 */
#include "library/sound/modulation/flanger.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "library/foundation/string_helpers.h"
#include "library/sound/modulation/modulated_tap.h"
#include "library/sound/sound_process_parameter.h"

// The presets share one delay, modulation and depth, defined below, and differ only in gain.
const int LSPFlanger::iFlangerGain[LSPFlanger::kNumPresets] = {100, 90, 50};
const char* const LSPFlanger::szFlangerPreset[LSPFlanger::kNumPresets] = {"Strong", "Medium", "Soft"};

namespace {

constexpr int kPresetDelay = 5;
constexpr double kPresetModulation = 0.5;
constexpr int kPresetDepth = 70;

}  // namespace

// The setters replace the member default {5, 0.5, 70, 60} with the arguments, unchanged.
LSPFlanger::LSPFlanger(int delay, double modulation, int depth, int gain) {
    SetDelay(delay);
    SetModulation(modulation);
    SetDepth(depth);
    SetGain(gain);
}

LSPFlanger::~LSPFlanger() = default;

LSoundSource LSPFlanger::OpenSource(LSoundSource& input) {
    return LSoundSource(new LSRCFlanger(input, m_values.delay, m_values.frequency, m_values.depth, m_values.gain));
}

char* LSPFlanger::GetName(char* name) const {
    tlstrcpy(name, "Flanger");
    return name;
}

LSoundProcess* LSPFlanger::GetNewCopy() const {
    return new LSPFlanger(m_values.delay, m_values.frequency, m_values.depth, m_values.gain);
}

// Unlike the chorus, delay is index 0 and gain is index 3; other indexes and a null value change
// nothing.
void LSPFlanger::SetParameterByIndex(int index, const void* value) {
    if (value == nullptr) return;
    if (index == 0) m_values.delay = LSoundProcessValue<int>(value);
    if (index == 1) m_values.frequency = LSoundProcessValue<double>(value);
    if (index == 2) m_values.depth = LSoundProcessValue<int>(value);
    if (index == 3) m_values.gain = LSoundProcessValue<int>(value);
}

void LSPFlanger::GetParameterByIndex(int index, LSoundProcessParameter* parameter) const {
    if (parameter == nullptr) return;
    switch (index) {
    case 0:
        parameter->Init<int>(kLSoundParameterInt, 0, kMaxDelay, "Delay", "ms");
        parameter->SetCurrentValue<int>(m_values.delay);
        break;
    case 1:
        parameter->Init<double>(kLSoundParameterDouble, 0.0, kMaxModulation, "Modulation Frequency", "Hz");
        parameter->SetCurrentValue<double>(m_values.frequency);
        break;
    case 2:
        parameter->Init<int>(kLSoundParameterInt, 0, kMaxDepth, "Modulation Depth", "%");
        parameter->SetCurrentValue<int>(m_values.depth);
        break;
    case 3:
        parameter->Init<int>(kLSoundParameterInt, 0, kMaxGain, "Gain", "%");
        parameter->SetCurrentValue<int>(m_values.gain);
        break;
    default:
        break;
    }
}

template <class S>
void LSPFlanger::Save(LSDFWriter<S>& writer) const {
    WriteBaseBlockContainer(writer);
    m_values.Write(writer);
}

template <class S>
void LSPFlanger::Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it) {
    LoadEffectChunks(reader, it, [this](LSDFReaderChunk<S>& chunk) { return m_values.Read(chunk); });
}

template <class S>
void LSPFlanger::LoadOlder(LSDFReaderChunkIterator<S>& it) {
    m_values.ReadOlder(it);
}

void LSPFlanger::GetPresetsName(int index, char* name) const {
    if (index < 0 || index >= kNumPresets || name == nullptr) return;
    tlstrcpy(name, szFlangerPreset[index]);
}

void LSPFlanger::SetPreset(int index) {
    if (index < 0 || index >= kNumPresets) return;
    SetDelay(kPresetDelay);
    SetModulation(kPresetModulation);
    SetDepth(kPresetDepth);
    SetGain(iFlangerGain[index]);
}

// The rows differ only in gain, so the shared values are checked once and gain then picks the row;
// frequencies within 0.01 count as equal.
int LSPFlanger::GetIndexInPreset() const {
    if (m_values.delay != kPresetDelay || m_values.depth != kPresetDepth ||
        std::fabs(m_values.frequency - kPresetModulation) > 0.01) {
        return -1;
    }
    for (int i = 0; i < kNumPresets; ++i) {
        if (iFlangerGain[i] == m_values.gain) return i;
    }
    return -1;
}

// Gain 60 is in no preset, so right after a reset GetIndexInPreset returns -1.
void LSPFlanger::ResetToDefault() {
    SetDelay(5);
    SetModulation(0.5);
    SetDepth(70);
    SetGain(60);
}

// The clamped members must be set before Rebuild reads them, and the peak must come after Rebuild,
// which sets m_gain.
LSRCFlanger::LSRCFlanger(const LSoundSource& input, int delay, double modulation, int depth, int gain)
    : LSoundProcessBase(input),
      m_delayMS(std::clamp(delay, 0, LSPFlanger::kMaxDelay)),
      m_modulationHz(LSoundClampParameter(modulation, 0.0, LSPFlanger::kMaxModulation)),
      m_depthPercent(std::clamp(depth, 0, LSPFlanger::kMaxDepth)),
      m_gainPercent(std::clamp(gain, 0, LSPFlanger::kMaxGain)) {
    Rebuild();
    SetPeak(std::min(kLSoundPeakUnbounded, GetPeak() * static_cast<float>(1.0 + m_gain)));
}

LSRCFlanger::~LSRCFlanger() = default;

void LSRCFlanger::Rebuild() {
    // Milliseconds to frames, truncated: 5 ms at 44100 Hz gives 220500 / 1000 = 220.
    m_baseDelay = static_cast<long long>(m_delayMS) * GetSampleRate() / 1000;
    // Depth 70 on 220 frames gives 154, so the line is 220 + 154 + 2 = 376 frames. Depth of at
    // most 100 % keeps the delay from going below zero.
    const long long excursion = m_depthPercent * m_baseDelay / 100;
    m_excursion = static_cast<double>(excursion);
    m_lineFrames = m_baseDelay + excursion + 2;
    m_lineSize = static_cast<unsigned long long>(m_lineFrames) * GetChannels();
    m_line.SetArrayCapacityLarge(m_lineSize);
    if (!m_line.IsValid()) {
        // No room for the sweep: the voice sits on the newest frame.
        m_baseDelay = 0;
        m_excursion = 0.0;
        m_lineFrames = 2;
        m_lineSize = 2u * GetChannels();
        m_line.SetArraySize(m_lineSize);
    }
    std::memset(m_line.get(), 0, m_lineSize * sizeof(float));
    // Besides clearing the line, Rebuild restarts the write position and the sweep phase.
    m_writeIndex = 0;
    m_phase = 0.0;
    m_gain = m_gainPercent / 100.0;
    // At 0.5 Hz and 44100 Hz the phase advances 2π / 88200 per frame.
    m_phaseStep = 2.0 * std::numbers::pi * m_modulationHz / GetSampleRate();
}

void LSRCFlanger::Read(float* buffer, long long frames) {
    if (buffer == nullptr || frames <= 0) return;
    m_input.Read(buffer, frames);
    const unsigned channels = GetChannels();
    const unsigned long long size = m_lineSize;
    const double gain = m_gain;
    float* line = m_line.get();
    for (long long n = 0; n < frames; ++n) {
        // The delay is worked out once per frame and shared by all of that frame's channels; the
        // phase is never wrapped.
        const double d = static_cast<double>(m_baseDelay) + m_excursion * std::sin(m_phase);
        m_phase += m_phaseStep;
        const long long i = static_cast<long long>(d);
        const double f = d - static_cast<double>(i);
        LModulatedTap voice(m_writeIndex, size, i, channels);
        float* frame = buffer + n * channels;
        for (unsigned j = 0; j < channels; ++j) {
            // Each sample is stored before the tap is read. The write position and the tap then
            // both move on by one sample, wrapping at size.
            line[m_writeIndex] = frame[j];
            frame[j] += static_cast<float>(voice.Read(line, f) * gain);
            if (++m_writeIndex == size) m_writeIndex = 0;
            voice.Advance(size);
        }
    }
}

// Only the line is cleared. The write position and phase run on, so the voice reads silence until
// the line refills.
void LSRCFlanger::Seek(long long frame) {
    std::memset(m_line.get(), 0, m_lineSize * sizeof(float));
    LSoundProcessBase::Seek(frame);
}
