/*
 * Applies a high-pass made by subtracting a share of a one-pole low-pass from the signal.
 * LSPHighPass holds the cut-off and the subtraction but stores only the cut-off, and it gives both
 * to LSRCHighPass when a source is opened. The source takes its coefficient from
 * LSRCLowPass::Coefficient, so both filters use one coefficient for a given cut-off and sample
 * rate. Stored data is read in two forms: chunks picked out by id, or the first chunk taken as the
 * cut-off.
 */
#include "library/sound/equalizer/high_pass.h"

#include <algorithm>

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"
#include "library/foundation/string_helpers.h"
#include "library/sound/equalizer/low_pass.h"
#include "library/sound/sound_process_parameter.h"

const char* const LSPHighPass::szAdvancedHighPassFilter[LSPHighPass::kNumPresets] = {"General Audio Cleanup",
                                                                                     "Radio / Telephone Quality Audio"};
const int LSPHighPass::iHighPassFilterValues[LSPHighPass::kNumPresets] = {200, 4000};

namespace {

int ClampCutoff(int cutoff) {
    return std::clamp(cutoff, LSPHighPass::kMinCutoff, LSPHighPass::kMaxCutoff);
}

}  // namespace

LSPHighPass::~LSPHighPass() = default;

LSoundSource LSPHighPass::OpenSource(LSoundSource& input) {
    return LSoundSource(new LSRCHighPass(input, m_cutoff, m_subtraction));
}

char* LSPHighPass::GetName(char* name) const {
    tlstrcpy(name, "High Pass");
    return name;
}

LSoundProcess* LSPHighPass::GetNewCopy() const {
    return new LSPHighPass(m_cutoff, m_subtraction);
}

void LSPHighPass::SetParameterByIndex(int index, const void* value) {
    if (index != 0 || value == nullptr) return;
    // Values outside 1..20000 are clamped, so 0 becomes 1.
    m_cutoff = ClampCutoff(LSoundProcessValue<int>(value));
}

void LSPHighPass::GetParameterByIndex(int index, LSoundProcessParameter* parameter) const {
    if (index != 0 || parameter == nullptr) return;
    parameter->Init<int>(kLSoundParameterInt, kMinCutoff, kMaxCutoff, "Frequency", "Hz");
    parameter->SetCurrentValue<int>(m_cutoff);
}

template <class S>
void LSPHighPass::Save(LSDFWriter<S>& writer) const {
    WriteBaseBlockContainer(writer);
    writer.WriteInt(kCutoffID, m_cutoff);
}

template <class S>
void LSPHighPass::Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it) {
    LoadEffectChunks(reader, it, [this](LSDFReaderChunk<S>& chunk) {
        // Only the cut-off chunk is claimed; a failed read keeps the current cut-off.
        if (chunk.GetChunkID() != kCutoffID) return false;
        int cutoff = m_cutoff;
        if (LSoundProcessReadInt(chunk, cutoff)) m_cutoff = ClampCutoff(cutoff);
        return true;
    });
}

template <class S>
void LSPHighPass::LoadOlder(LSDFReaderChunkIterator<S>& it) {
    // The older form is positional: the chunk the iterator stands on is the cut-off, whatever its
    // id.
    if (!it.IsValid()) return;
    int cutoff = m_cutoff;
    if (LSoundProcessReadInt(*it, cutoff)) m_cutoff = ClampCutoff(cutoff);
}

void LSPHighPass::SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const {
    Save(writer);
}

void LSPHighPass::LoadFromSDF(LSDFReader<LInputStreamFile>& reader, LSDFReaderChunkIterator<LInputStreamFile>& it) {
    Load(reader, it);
}

void LSPHighPass::LoadFromSDF(LSDFReaderChunkIterator<LInputStreamFile>& it) {
    LoadOlder(it);
}

void LSPHighPass::SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const {
    Save(writer);
}

void LSPHighPass::LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader, LSDFReaderChunkIterator<LInputStreamBuffer>& it) {
    Load(reader, it);
}

void LSPHighPass::LoadFromSDF(LSDFReaderChunkIterator<LInputStreamBuffer>& it) {
    LoadOlder(it);
}

void LSPHighPass::GetPresetsName(int index, char* name) const {
    if (index < 0 || index >= kNumPresets || name == nullptr) return;
    tlstrcpy(name, szAdvancedHighPassFilter[index]);
}

void LSPHighPass::SetPreset(int index) {
    if (index < 0 || index >= kNumPresets) return;
    // For example, index 1 sets 4000 Hz.
    m_cutoff = iHighPassFilterValues[index];
}

int LSPHighPass::GetIndexInPreset() const {
    // Returns the first preset with this exact cut-off, so 200 gives 0 and 201 gives -1.
    for (int i = 0; i < kNumPresets; ++i) {
        if (iHighPassFilterValues[i] == m_cutoff) return i;
    }
    return -1;
}

void LSPHighPass::ResetToDefault() {
    m_cutoff = kDefaultCutoff;
    m_subtraction = kDefaultSubtraction;
}

LSRCHighPass::LSRCHighPass(const LSoundSource& input, int cutoff, int subtraction)
    : LSoundProcessBase(input),
      m_a(LSRCLowPass::Coefficient(cutoff, GetSampleRate())),
      m_subtraction(subtraction),
      m_state(GetChannels()) {
    // A peak of 8 becomes 16, while one of 10 stays 10.
    if (GetPeak() <= 8.0f) SetPeak(GetPeak() * 2.0f);
    for (unsigned char c = 0; c < GetChannels(); ++c) m_state[c] = 0.0f;
    // Large enough for a full run-in of 512 frames across every channel.
    m_scratch = std::make_unique<float[]>(size_t(kSeekRunIn) * GetChannels());
}

LSRCHighPass::~LSRCHighPass() = default;

void LSRCHighPass::Read(float* buffer, long long frames) {
    if (buffer == nullptr || frames <= 0) return;
    m_input.Read(buffer, frames);
    const unsigned char channels = GetChannels();
    const float a = m_a;
    const float subtraction = float(m_subtraction);
    if (channels == 2) {
        // Both channels in one pass: their recursions run side by side.
        float left = m_state[0], right = m_state[1];
        for (long long f = 0; f < frames; ++f) {
            // With a subtraction of 100, an a of about 0.133 and a constant input of 1: the first
            // y is 1 and s becomes 0.133; the next y is 0.867 and s becomes 0.248. So y falls
            // toward 0 as s climbs toward 1, and the constant is removed.
            const float l = buffer[2 * f] - left * subtraction / 100.0f;
            const float r = buffer[2 * f + 1] - right * subtraction / 100.0f;
            buffer[2 * f] = l;
            buffer[2 * f + 1] = r;
            left = left + a * l;
            right = right + a * r;
        }
        // The states carry over to the next Read, so consecutive blocks join without a step.
        m_state[0] = left;
        m_state[1] = right;
        return;
    }
    for (unsigned char c = 0; c < channels; ++c) {
        float s = m_state[c];
        float* sample = buffer + c;
        // Samples are interleaved, so a channel's next sample lies channels floats further on.
        for (long long f = 0; f < frames; ++f, sample += channels) {
            const float y = *sample - s * subtraction / 100.0f;
            *sample = y;
            s = s + a * y;
        }
        m_state[c] = s;
    }
}

void LSRCHighPass::Seek(long long frame) {
    LSoundProcessBase::Seek(frame);
    // Where the input stands after the base seek; the run-in starts n frames before this point.
    const long long position = m_input.GetPositionSample();
    // Near the start fewer frames exist: at frame 100 only 100 run in, and at frame 0 none do,
    // which leaves the state as it was.
    const long long n = position < kSeekRunIn ? position : kSeekRunIn;
    if (n < 1) return;
    m_input.Seek(position - n);
    // Reading the n frames brings the input back to where it stood and runs the state through
    // them; the scratch output is not used.
    Read(m_scratch.get(), n);
}
