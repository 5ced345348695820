/*
 * Holds a multi-tap delay's settings and turns them into a running source. LSPDelay keeps gain
 * percent, repeats and time; its setters clamp them, but SetParameterByIndex and loading do not.
 * It also saves, loads and matches them against two presets, and OpenSource passes the current
 * values to a new LSRCDelay. That source clamps them again, precomputes the tap gains g^k, sizes
 * one circular line of dry samples in Rebuild, and in Read adds every tap's delayed sample to the
 * dry input.
 */
#include "library/sound/delay/delay.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "library/foundation/string_helpers.h"
#include "library/sound/sound_process_parameter.h"

namespace {

// Preset tables indexed together: 0 is gain 100 %, one repeat at 100 ms; 1 is 20 %, three repeats
// at 800 ms.
constexpr int iDelayValuesGain[LSPDelay::kNumPresets] = {100, 20};
constexpr int iDelayValuesRepeats[LSPDelay::kNumPresets] = {1, 3};
constexpr int iDelayValuesTime[LSPDelay::kNumPresets] = {100, 800};
constexpr const char* kDelayPresetNames[LSPDelay::kNumPresets] = {"Double Up", "Fade Out"};

// The shortest line: repeats that do not fit into it are dropped.
constexpr unsigned long long kMinLineSamples = 20;

bool IsPreset(int index) {
    return index >= 0 && index < LSPDelay::kNumPresets;
}

LSoundTime ClampTime(LSoundTime time) {
    return clamp(time, LSoundTime(LSPDelay::kMinTimeMS), LSoundTime(LSPDelay::kMaxTimeMS));
}

}  // namespace

LSPDelay::LSPDelay(int gain, int repeats, LSoundTime time) {
    SetGainPercent(gain);
    SetRepeats(repeats);
    SetDelayTime(time);
}

LSPDelay::~LSPDelay() = default;

void LSPDelay::SetGainPercent(int gain) {
    m_gain = std::clamp(gain, kMinGain, kMaxGain);
}

void LSPDelay::SetRepeats(int repeats) {
    m_repeats = std::clamp(repeats, kMinRepeats, kMaxRepeats);
}

void LSPDelay::SetDelayTime(LSoundTime time) {
    m_time = ClampTime(time);
}

void LSPDelay::GetPresetContentsName(int index, char* name) {
    if (!IsPreset(index) || name == nullptr) return;
    tlstrcpy(name, kDelayPresetNames[index]);
}

int LSPDelay::GetPresetContentsGain(int index) {
    return IsPreset(index) ? iDelayValuesGain[index] : 1;
}

int LSPDelay::GetPresetContentsRepeats(int index) {
    return IsPreset(index) ? iDelayValuesRepeats[index] : 1;
}

int LSPDelay::GetPresetContentsTime(int index) {
    return IsPreset(index) ? iDelayValuesTime[index] : 1;
}

// The source receives the values as they are now, so later changes here reach only sources opened
// afterwards.
LSoundSource LSPDelay::OpenSource(LSoundSource& input) {
    return LSoundSource(new LSRCDelay(input, m_gain, m_repeats, m_time));
}

char* LSPDelay::GetName(char* name) const {
    tlstrcpy(name, "Delay");
    return name;
}

LSoundProcess* LSPDelay::GetNewCopy() const {
    return new LSPDelay(m_gain, m_repeats, m_time);
}

void LSPDelay::SetParameterByIndex(int index, const void* value) {
    if (value == nullptr) return;
    if (index == 0) m_gain = LSoundProcessValue<int>(value);
    if (index == 1) m_repeats = LSoundProcessValue<int>(value);
    if (index == 2) m_time = LSoundProcessValue<LSoundTime>(value);
}

void LSPDelay::GetParameterByIndex(int index, LSoundProcessParameter* parameter) const {
    if (parameter == nullptr) return;
    if (index == 0) {
        parameter->Init<int>(kLSoundParameterInt, kMinGain, kMaxGain, "Gain", "%");
        parameter->SetCurrentValue<int>(m_gain);
    } else if (index == 1) {
        parameter->Init<int>(kLSoundParameterInt, kMinRepeats, kMaxRepeats, "Repeats", "");
        parameter->SetCurrentValue<int>(m_repeats);
    } else if (index == 2) {
        parameter->Init<LSoundTime>(kLSoundParameterTime, LSoundTime(kMinTimeMS), LSoundTime(kMaxTimeMS), "Time", "ms");
        parameter->SetCurrentValue<LSoundTime>(m_time);
    }
}

template <class S>
void LSPDelay::Save(LSDFWriter<S>& writer) const {
    WriteBaseBlockContainer(writer);
    writer.WriteInt(kGainID, m_gain);
    writer.WriteInt(kRepeatsID, m_repeats);
    LSoundProcessWriteTime(writer, kTimeID, kTime64ID, m_time);
}

template <class S>
void LSPDelay::Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it) {
    // Gain and repeats chunks report handled, and every other ID goes to the time reader, whose
    // result is returned. Nothing is clamped here; LSRCDelay clamps when a source opens.
    LoadEffectChunks(reader, it, [this](LSDFReaderChunk<S>& chunk) {
        switch (chunk.GetChunkID()) {
        case kGainID:
            LSoundProcessReadInt(chunk, m_gain);
            return true;
        case kRepeatsID:
            LSoundProcessReadInt(chunk, m_repeats);
            return true;
        default:
            return LSoundProcessReadTime(chunk, kTimeID, kTime64ID, m_time);
        }
    });
}

// Older records are a fixed run of ints: gain, repeats, then milliseconds. The time changes only
// when that third read succeeds, so a short record keeps the current time.
template <class S>
void LSPDelay::LoadOlder(LSDFReaderChunkIterator<S>& it) {
    LSoundProcessOlderReader<S> older(it);
    older.Int(m_gain);
    older.Int(m_repeats);
    int milliseconds = 0;
    if (older.Int(milliseconds)) m_time = LSoundTime(milliseconds);
}

void LSPDelay::GetPresetsName(int index, char* name) const {
    GetPresetContentsName(index, name);
}

void LSPDelay::SetPreset(int index) {
    if (!IsPreset(index)) return;
    SetGainPercent(iDelayValuesGain[index]);
    SetRepeats(iDelayValuesRepeats[index]);
    SetDelayTime(LSoundTime(iDelayValuesTime[index]));
}

// All three values must equal one preset's entries: 20 %, 3 repeats and 800 ms give 1, and
// anything else gives -1.
int LSPDelay::GetIndexInPreset() const {
    for (int i = 0; i < kNumPresets; ++i) {
        if (iDelayValuesGain[i] == m_gain && iDelayValuesRepeats[i] == m_repeats &&
            LSoundTime(iDelayValuesTime[i]) == m_time) {
            return i;
        }
    }
    return -1;
}

void LSPDelay::ResetToDefault() {
    SetGainPercent(50);
    SetRepeats(1);
    SetDelayTime(LSoundTime(1000));
}

LSRCDelay::LSRCDelay(const LSoundSource& input, int gain, int repeats, LSoundTime time)
    : LSoundProcessBase(input),
      m_repeats(std::clamp(repeats, LSPDelay::kMinRepeats, LSPDelay::kMaxRepeats)),
      m_time(ClampTime(time)) {
    // sum is how far the dry peak can grow: 1 plus every tap gain. Gain 20 % with 3 repeats gives
    // taps 0.2, 0.04 and 0.008, so sum is 1.248.
    m_gainFactor = static_cast<float>(std::clamp(gain, LSPDelay::kMinGain, LSPDelay::kMaxGain)) / 100.0f;
    m_tapGains.SetArraySize(static_cast<uint64_t>(m_repeats));
    float sum = 1.0f;
    for (int k = 1; k <= m_repeats; ++k) {
        m_tapGains[k - 1] = static_cast<float>(std::pow(double(m_gainFactor), double(k)));
        sum += m_tapGains[k - 1];
    }
    Rebuild();
    SetPeak(std::min(kLSoundPeakUnbounded, GetPeak() * sum));
}

LSRCDelay::~LSRCDelay() = default;

void LSRCDelay::Rebuild() {
    // Spacing counts interleaved samples (time in frames times channels), so each tap lands on the
    // channel it was written from. At 44100 Hz in stereo, 100 ms is 4410 frames and a spacing of
    // 8820; 3 repeats make the length 26460.
    m_spacing = static_cast<unsigned long long>(m_time.GetSamples(GetSampleRate())) * GetChannels();
    m_length = m_spacing * static_cast<unsigned long long>(m_repeats);
    m_activeTaps = m_repeats;
    if (m_length < kMinLineSamples) m_length = kMinLineSamples;
    m_line.SetArrayCapacityLarge(m_length);
    // If the large allocation fails, a 20-sample line is used and only the repeats that fit stay
    // active. A spacing of 8 keeps 20 / 8 = 2 taps, and a spacing of 0 keeps none.
    if (!m_line.IsValid()) {
        m_length = kMinLineSamples;
        m_line.SetArraySize(m_length);
        m_activeTaps = m_spacing == 0 ? 0 : int(std::min<unsigned long long>(kMinLineSamples / m_spacing, m_repeats));
    }
    std::memset(m_line.get(), 0, m_length * sizeof(float));
    m_index = 0;
}

void LSRCDelay::Read(float* buffer, long long frames) {
    if (buffer == nullptr || frames <= 0) return;
    m_input.Read(buffer, frames);
    // The dry input is always read. With no active taps, or an index outside the line, the buffer
    // is returned unchanged.
    if (m_activeTaps == 0 || m_index >= m_length) return;
    // Each tap's read position walks along with the write position.
    unsigned long long taps[LSPDelay::kMaxRepeats];
    // Tap k starts (k + 1) spacing samples behind the write index. With spacing 8820 and length
    // 26460, the back distances are 8820, 17640 and 0. The last tap reads m_index itself before
    // the write below replaces it, which is the sample from a full line length ago.
    for (int k = 0; k < m_activeTaps; ++k) {
        const unsigned long long back = (static_cast<unsigned long long>(k) + 1) * m_spacing % m_length;
        taps[k] = (m_index + m_length - back) % m_length;
    }
    float* line = m_line.get();
    const float* gains = m_tapGains.get();
    const unsigned long long length = m_length;
    const long long n = frames * GetChannels();
    // n counts interleaved samples. Each tap and the write index step once per sample and wrap at
    // the line length, so their distances stay fixed.
    for (long long i = 0; i < n; ++i) {
        const float x = buffer[i];
        float s = 0.0f;
        for (int k = 0; k < m_activeTaps; ++k) {
            s += line[taps[k]] * gains[k];
            if (++taps[k] == length) taps[k] = 0;
        }
        // The sample is stored only after every tap has read, which the tap at distance 0 needs.
        // The line keeps only dry samples, so repeats are never fed back.
        line[m_index] = x;
        if (++m_index == length) m_index = 0;
        buffer[i] = x + s;
    }
}

void LSRCDelay::Seek(long long frame) {
    std::memset(m_line.get(), 0, m_length * sizeof(float));
    LSoundProcessBase::Seek(frame);
}
