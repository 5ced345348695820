/*
 * Implements the chorus. LSPChorus holds four unchecked settings, presets and a stored form, and
 * OpenSource hands the settings to a new LSRCChorus. That source clamps them once, sizes a delay
 * line and works out the voice gains and sweep steps. Each Read fills the caller's buffer from the
 * input and then adds both voices in place, frame by frame. Seek clears the line but keeps the
 * phases and the write position.
 */
#include "library/sound/modulation/chorus.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "library/foundation/string_helpers.h"
#include "library/sound/modulation/sine_rotation.h"
#include "library/sound/sound_process_parameter.h"
#include "library/sound/sound_time.h"

// The four preset tables are read together by index, and szChorusPreset names each row; no two
// rows share both delay and gain.
const int LSPChorus::iChorusDelay[LSPChorus::kNumPresets] = {40, 65, 40};
const double LSPChorus::dChorusMod[LSPChorus::kNumPresets] = {0.5, 0.5, 0.5};
const int LSPChorus::iChorusDepth[LSPChorus::kNumPresets] = {5, 5, 5};
const int LSPChorus::iChorusGain[LSPChorus::kNumPresets] = {80, 80, 50};
const char* const LSPChorus::szChorusPreset[LSPChorus::kNumPresets] = {"Strong", "Medium", "Soft"};

LSPChorus::LSPChorus(int delay, double frequency, int depth, int gain) : m_values{delay, frequency, depth, gain} {}

LSPChorus::~LSPChorus() = default;

LSoundSource LSPChorus::OpenSource(LSoundSource& input) {
    return LSoundSource(new LSRCChorus(input, m_values.delay, m_values.frequency, m_values.depth, m_values.gain));
}

char* LSPChorus::GetName(char* name) const {
    tlstrcpy(name, "Chorus");
    return name;
}

LSoundProcess* LSPChorus::GetNewCopy() const {
    return new LSPChorus(m_values.delay, m_values.frequency, m_values.depth, m_values.gain);
}

// Indexes follow GetParameterByIndex, with gain first, not the field order of m_values; any other
// index, or a null value, changes nothing.
void LSPChorus::SetParameterByIndex(int index, const void* value) {
    if (value == nullptr) return;
    if (index == 0) m_values.gain = LSoundProcessValue<int>(value);
    if (index == 1) m_values.delay = LSoundProcessValue<int>(value);
    if (index == 2) m_values.frequency = LSoundProcessValue<double>(value);
    if (index == 3) m_values.depth = LSoundProcessValue<int>(value);
}

void LSPChorus::GetParameterByIndex(int index, LSoundProcessParameter* parameter) const {
    if (parameter == nullptr) return;
    switch (index) {
    case 0:
        parameter->Init<int>(kLSoundParameterInt, kMinGain, kMaxGain, "Gain Percentage", "%");
        parameter->SetCurrentValue<int>(m_values.gain);
        break;
    case 1:
        parameter->Init<int>(kLSoundParameterInt, kMinDelay, kMaxDelay, "Delay Time", "ms");
        parameter->SetCurrentValue<int>(m_values.delay);
        break;
    case 2:
        parameter->Init<double>(kLSoundParameterDouble, 0.0, kMaxFrequency, "Modulation Frequency", "Hz");
        parameter->SetCurrentValue<double>(m_values.frequency);
        break;
    case 3:
        parameter->Init<int>(kLSoundParameterInt, 0, kMaxDepth, "Modulation Depth", "%");
        parameter->SetCurrentValue<int>(m_values.depth);
        break;
    default:
        break;
    }
}

template <class S>
void LSPChorus::Save(LSDFWriter<S>& writer) const {
    WriteBaseBlockContainer(writer);
    m_values.Write(writer);
}

template <class S>
void LSPChorus::Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it) {
    // The lambda returns true only when m_values recognised the chunk's id.
    LoadEffectChunks(reader, it, [this](LSDFReaderChunk<S>& chunk) { return m_values.Read(chunk); });
}

template <class S>
void LSPChorus::LoadOlder(LSDFReaderChunkIterator<S>& it) {
    m_values.ReadOlder(it);
}

void LSPChorus::GetPresetsName(int index, char* name) const {
    if (index < 0 || index >= kNumPresets || name == nullptr) return;
    tlstrcpy(name, szChorusPreset[index]);
}

void LSPChorus::SetPreset(int index) {
    if (index < 0 || index >= kNumPresets) return;
    m_values.delay = iChorusDelay[index];
    m_values.frequency = dChorusMod[index];
    m_values.depth = iChorusDepth[index];
    m_values.gain = iChorusGain[index];
}

// Returns the first row matching delay, depth and gain exactly, or -1 when none does.
int LSPChorus::GetIndexInPreset() const {
    for (int i = 0; i < kNumPresets; ++i) {
        if (iChorusDelay[i] == m_values.delay && iChorusDepth[i] == m_values.depth && iChorusGain[i] == m_values.gain &&
            std::fabs(dChorusMod[i] - m_values.frequency) <= 0.01) {
            return i;
        }
    }
    return -1;
}

// Gain 70 is in no preset, so right after a reset GetIndexInPreset returns -1.
void LSPChorus::ResetToDefault() {
    m_values.delay = 40;
    m_values.frequency = 0.5;
    m_values.depth = 5;
    m_values.gain = 70;
}

LSRCChorus::LSRCChorus(const LSoundSource& input, int delay, double frequency, int depth, int gain)
    : LSoundProcessBase(input) {
    m_baseDelay = LSoundTime(std::clamp(delay, 0, 100)).GetSamples(GetSampleRate());
    // Integer division: depth 5 on a base of 1764 frames gives 88, not 88.2. Keeping depth at or
    // below 100 % keeps the excursion no larger than the base, so the swept delay never drops
    // below zero.
    m_excursion = static_cast<double>(std::clamp(depth, 0, 100) * m_baseDelay / 100);
    // The older tap reads one frame past a delay of base + excursion, and one more frame keeps it
    // off the slot being written: 1764 + 88 + 2 = 1854 frames.
    m_lineFrames = m_baseDelay + static_cast<long long>(m_excursion) + 2;
    m_lineSize = static_cast<unsigned long long>(m_lineFrames) * GetChannels();
    m_line.SetArrayCapacityLarge(m_lineSize);
    if (!m_line.IsValid()) {
        // No room for the sweep: the voices sit on the newest frames.
        m_baseDelay = 0;
        m_excursion = 0.0;
        m_lineFrames = 2;
        m_lineSize = 2u * GetChannels();
        // With delay and excursion at 0, each voice reads the frame just written at full weight,
        // so it adds the dry sound times its gain.
        m_line.SetArraySize(m_lineSize);
    }
    std::memset(m_line.get(), 0, m_lineSize * sizeof(float));
    m_gainA = LSoundClampParameter(gain, LSPChorus::kMinGain, LSPChorus::kMaxGain) / 100.0;
    m_gainB = m_gainA / 2.0;
    const double hz = LSoundClampParameter(frequency, 0.0, LSPChorus::kMaxFrequency);
    // 1.5π and 2.5π are 2π times 0.75 and 1.25, so at 0.5 Hz the voices sweep at 0.375 and 0.625
    // Hz.
    m_phaseStep1 = 1.5 * std::numbers::pi * hz / GetSampleRate();
    m_phaseStep2 = 2.5 * std::numbers::pi * hz / GetSampleRate();
    // Each voice's two interpolation weights add up to one, so each voice adds at most its gain
    // times the input peak. Gain 80 gives 1 + 0.8 + 0.4 = 2.2.
    SetPeak(std::min(kLSoundPeakUnbounded, GetPeak() * static_cast<float>(1.0 + m_gainA + m_gainB)));
}

LSRCChorus::~LSRCChorus() = default;

void LSRCChorus::Read(float* buffer, long long frames) {
    if (buffer == nullptr || frames <= 0) return;
    m_input.Read(buffer, frames);
    // One and two channels get fixed-count loops; any other count runs the generic loop.
    switch (GetChannels()) {
    case 1:
        ReadVoices<1>(buffer, frames);
        break;
    case 2:
        ReadVoices<2>(buffer, frames);
        break;
    default:
        ReadVoices<0>(buffer, frames);
        break;
    }
}

// The line holds whole frames and the write position starts every frame at a
// frame's first sample, so each voice's two taps are found once per frame;
// the sweeps' sines come from rotations started afresh from the phases.
template <unsigned Channels>
void LSRCChorus::ReadVoices(float* buffer, long long frames) {
    const unsigned channels = Channels != 0 ? Channels : GetChannels();
    const long long lineFrames = static_cast<long long>(m_lineSize / channels);
    const double base = static_cast<double>(m_baseDelay);
    float* line = m_line.get();
    // m_writeIndex is always stored on a frame boundary, so this division is exact.
    long long write = static_cast<long long>(m_writeIndex / channels);
    LSineRotation sweep1(m_phaseStep1), sweep2(m_phaseStep2);
    // The phases advance every frame, so each block's rotations restart exactly where the previous
    // block stopped.
    for (long long start = 0; start < frames; start += LSineRotation::kRestart) {
        const long long end = std::min(frames, start + LSineRotation::kRestart);
        sweep1.Start(m_phase1);
        sweep2.Start(m_phase2);
        for (long long n = start; n < end; ++n) {
            const double d1 = base + m_excursion * sweep1.Sin();
            const double d2 = base + m_excursion * sweep2.Sin();
            sweep1.Turn();
            sweep2.Turn();
            m_phase1 += m_phaseStep1;
            m_phase2 += m_phaseStep2;
            // Whole and fractional delay: d = 88.3 takes 0.7 of the frame 88 back (tap a) and 0.3
            // of the frame 89 back (tap b).
            const long long i1 = static_cast<long long>(d1), i2 = static_cast<long long>(d2);
            const double f1 = d1 - static_cast<double>(i1), f2 = d2 - static_cast<double>(i2);
            long long a1 = write - i1, a2 = write - i2;
            // A single addition is enough because no delay reaches lineFrames.
            if (a1 < 0) a1 += lineFrames;
            if (a2 < 0) a2 += lineFrames;
            const long long b1 = a1 == 0 ? lineFrames - 1 : a1 - 1;
            const long long b2 = a2 == 0 ? lineFrames - 1 : a2 - 1;
            float* in = line + write * channels;
            const float* a1s = line + a1 * channels;
            const float* b1s = line + b1 * channels;
            const float* a2s = line + a2 * channels;
            const float* b2s = line + b2 * channels;
            float* frame = buffer + n * channels;
            for (unsigned j = 0; j < channels; ++j) {
                const bool even = j % 2 == 0;
                float x = frame[j];
                // The sample is stored before the taps are read, so a delay of 0 reads the current
                // frame.
                in[j] = x;
                // Even channels take voice 1 at gain A and voice 2 at gain B, and odd channels the
                // reverse; a mono source gets only the even pattern.
                x += static_cast<float>((a1s[j] * (1.0 - f1) + b1s[j] * f1) * (even ? m_gainA : m_gainB));
                x += static_cast<float>((a2s[j] * (1.0 - f2) + b2s[j] * f2) * (even ? m_gainB : m_gainA));
                frame[j] = x;
            }
            if (++write == lineFrames) write = 0;
        }
    }
    m_writeIndex = static_cast<unsigned long long>(write) * channels;
}

// Only the line is cleared. The write position and phases run on, so the voices read silence until
// the line refills.
void LSRCChorus::Seek(long long frame) {
    std::memset(m_line.get(), 0, m_lineSize * sizeof(float));
    LSoundProcessBase::Seek(frame);
}
