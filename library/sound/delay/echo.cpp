/*
 * Holds an echo's gain percent and time and turns them into a feedback delay source. LSPEcho
 * clamps the time in SetTime but stores the gain unchanged, and it saves, loads and matches both
 * against three presets. OpenSource passes them to a new LSRCEcho, which clamps the gain to 1..99
 * and clamps the time. The source sizes one circular line in Rebuild, and Read mixes each sample
 * with the line's output and writes the result back, so every echo is echoed again.
 */
#include "library/sound/delay/echo.h"

#include <algorithm>
#include <cstring>

#include "library/foundation/string_helpers.h"
#include "library/sound/sample_buffer.h"
#include "library/sound/sound_process_parameter.h"

// Presets indexed together: Living Room is 10 % at 50 ms, Cave is 40 % at 400 ms and Grand Canyon
// is 75 % at 750 ms.
const int LSPEcho::iEchoValuesTime[LSPEcho::kNumPresets] = {50, 400, 750};
const int LSPEcho::iEchoValuesGain[LSPEcho::kNumPresets] = {10, 40, 75};
const char* const LSPEcho::szAdvancedEcho[LSPEcho::kNumPresets] = {"Living Room", "Cave", "Grand Canyon"};

namespace {

// The shortest line: shorter times echo after this many samples.
constexpr unsigned long long kMinLineSamples = 20;

LSoundTime ClampTime(LSoundTime time) {
    return clamp(time, LSoundTime(LSPEcho::kMinTimeMS), LSoundTime(LSPEcho::kMaxTimeMS));
}

}  // namespace

LSPEcho::LSPEcho(int gain, LSoundTime time) {
    SetGain(gain);
    SetTime(time);
}

LSPEcho::~LSPEcho() = default;

void LSPEcho::SetTime(LSoundTime time) {
    m_time = ClampTime(time);
}

LSoundSource LSPEcho::OpenSource(LSoundSource& input) {
    return LSoundSource(new LSRCEcho(input, m_gain, m_time));
}

char* LSPEcho::GetName(char* name) const {
    tlstrcpy(name, "Echo");
    return name;
}

LSoundProcess* LSPEcho::GetNewCopy() const {
    return new LSPEcho(m_gain, m_time);
}

void LSPEcho::SetParameterByIndex(int index, const void* value) {
    if (value == nullptr) return;
    if (index == 0) m_gain = LSoundProcessValue<int>(value);
    if (index == 1) m_time = LSoundProcessValue<LSoundTime>(value);
}

void LSPEcho::GetParameterByIndex(int index, LSoundProcessParameter* parameter) const {
    if (parameter == nullptr) return;
    if (index == 0) {
        parameter->Init<int>(kLSoundParameterInt, kMinGain, kMaxGain, "Gain", "%");
        parameter->SetCurrentValue<int>(m_gain);
    } else if (index == 1) {
        parameter->Init<LSoundTime>(kLSoundParameterTime, LSoundTime(kMinTimeMS), LSoundTime(kMaxTimeMS), "Time", "ms");
        parameter->SetCurrentValue<LSoundTime>(m_time);
    }
}

template <class S>
void LSPEcho::Save(LSDFWriter<S>& writer) const {
    WriteBaseBlockContainer(writer);
    writer.WriteInt(kGainID, m_gain);
    LSoundProcessWriteTime(writer, kTimeID, kTime64ID, m_time);
}

template <class S>
void LSPEcho::Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it) {
    LoadEffectChunks(reader, it, [this](LSDFReaderChunk<S>& chunk) {
        switch (chunk.GetChunkID()) {
        case kGainID:
            LSoundProcessReadInt(chunk, m_gain);
            return true;
        default:
            return LSoundProcessReadTime(chunk, kTimeID, kTime64ID, m_time);
        }
    });
}

// Older records give the gain and then the time in milliseconds. The time changes only when its
// read succeeds.
template <class S>
void LSPEcho::LoadOlder(LSDFReaderChunkIterator<S>& it) {
    LSoundProcessOlderReader<S> older(it);
    older.Int(m_gain);
    int milliseconds = 0;
    if (older.Int(milliseconds)) m_time = LSoundTime(milliseconds);
}

void LSPEcho::GetPresetsName(int index, char* name) const {
    if (index < 0 || index >= kNumPresets || name == nullptr) return;
    tlstrcpy(name, szAdvancedEcho[index]);
}

void LSPEcho::SetPreset(int index) {
    if (index < 0 || index >= kNumPresets) return;
    SetGain(iEchoValuesGain[index]);
    SetTime(LSoundTime(iEchoValuesTime[index]));
}

// Both gain and time must match a preset: 40 % at 400 ms gives 1, and anything else gives -1.
int LSPEcho::GetIndexInPreset() const {
    for (int i = 0; i < kNumPresets; ++i) {
        if (iEchoValuesGain[i] == m_gain && LSoundTime(iEchoValuesTime[i]) == m_time) return i;
    }
    return -1;
}

void LSPEcho::ResetToDefault() {
    SetGain(50);
    SetTime(LSoundTime(1000));
}

LSRCEcho::LSRCEcho(const LSoundSource& input, int gain, LSoundTime time)
    : LSoundProcessBase(input),
      m_gain(std::clamp(gain, LSPEcho::kMinGain, LSPEcho::kMaxGain)),
      m_time(ClampTime(time)) {
    // Rebuild sets m_gainFactor, and the peak estimate below uses it, so Rebuild must run first.
    Rebuild();
    // The echoes sum to at most peak / (1 - g).
    SetPeak(std::min(kLSoundPeakUnbounded, GetPeak() / (1.0f - m_gainFactor)));
}

LSRCEcho::~LSRCEcho() = default;

void LSRCEcho::Rebuild() {
    // The length counts interleaved samples: at 44100 Hz in stereo, 50 ms is 2205 frames and a
    // 4410-sample line. Anything under 20 samples is raised to 20.
    m_length = static_cast<unsigned long long>(m_time.GetSamples(GetSampleRate())) * GetChannels();
    if (m_length < kMinLineSamples) m_length = kMinLineSamples;
    m_line.SetArrayCapacityLarge(m_length);
    // On a failed allocation the line falls back to 20 samples, so echoes arrive after 20 samples
    // whatever the time.
    if (!m_line.IsValid()) {
        m_length = kMinLineSamples;
        m_line.SetArraySize(m_length);
    }
    std::memset(m_line.get(), 0, m_length * sizeof(float));
    m_index = 0;
    m_gainFactor = GetQuickGainFromPercent(m_gain);
}

void LSRCEcho::Read(float* buffer, long long frames) {
    if (buffer == nullptr || frames <= 0) return;
    m_input.Read(buffer, frames);
    const float g = m_gainFactor;
    float* line = m_line.get();
    unsigned long long left = static_cast<unsigned long long>(frames) * GetChannels();
    // In runs up to the end of the line, so the inner loop does not wrap.
    while (left > 0) {
        // A run stops at the line's end. With length 20, index 15 and 12 samples left, the loop
        // runs 5 samples, wraps the index to 0, then runs 7 more.
        const unsigned long long run = std::min(left, m_length - m_index);
        float* tap = line + m_index;
        for (unsigned long long i = 0; i < run; ++i) {
            // tap[i] holds the output from one line length ago. Storing y back into the same slot
            // makes this output the delayed value on the next pass, which is where the feedback
            // comes from.
            const float y = buffer[i] + tap[i] * g;
            buffer[i] = y;
            tap[i] = y;
        }
        buffer += run;
        left -= run;
        m_index += run;
        if (m_index == m_length) m_index = 0;
    }
}

// Only the stored echoes are cleared; the index keeps its value, which does not matter on an
// all-zero line.
void LSRCEcho::Seek(long long frame) {
    std::memset(m_line.get(), 0, m_length * sizeof(float));
    LSoundProcessBase::Seek(frame);
}
