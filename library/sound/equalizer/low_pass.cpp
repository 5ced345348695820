/*
 * Applies a one-pole low-pass, where each output moves a fixed share a of the way from the
 * previous output toward the input. LSPLowPass holds the cut-off, offers it as its one parameter
 * and through eight presets, and stores it. OpenSource hands the cut-off to LSRCLowPass, which
 * derives a from it and the input's sample rate and keeps one state per channel. Coefficient is
 * public and is also used by the high-pass.
 */
#include "library/sound/equalizer/low_pass.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"
#include "library/foundation/string_helpers.h"
#include "library/sound/sound_process_parameter.h"

const char* const LSPLowPass::arszPresetNames[LSPLowPass::kNumPresets] = {
    "Very Low Frequencies Only", "Bass Only",           "Human Voice Intelligible",  "Guitar Cleanup",
    "Cut High Frequencies",      "Human Voice Cleanup", "Cut Very High Frequencies", "Cut Inaudible High Frequencies",
};
// Cut-offs in Hz, index for index with the names above.
const int LSPLowPass::ariPresetValues[LSPLowPass::kNumPresets] = {50, 330, 3400, 5000, 8000, 10000, 12000, 20000};

namespace {

int ClampCutoff(int cutoff) {
    return std::clamp(cutoff, LSPLowPass::kMinCutoff, LSPLowPass::kMaxCutoff);
}

}  // namespace

LSPLowPass::~LSPLowPass() = default;

LSoundSource LSPLowPass::OpenSource(LSoundSource& input) {
    return LSoundSource(new LSRCLowPass(input, m_cutoff));
}

char* LSPLowPass::GetName(char* name) const {
    tlstrcpy(name, "Low Pass");
    return name;
}

LSoundProcess* LSPLowPass::GetNewCopy() const {
    return new LSPLowPass(m_cutoff);
}

void LSPLowPass::SetParameterByIndex(int index, const void* value) {
    if (index != 0 || value == nullptr) return;
    // Values outside the limits become the nearer limit.
    m_cutoff = ClampCutoff(LSoundProcessValue<int>(value));
}

void LSPLowPass::GetParameterByIndex(int index, LSoundProcessParameter* parameter) const {
    if (index != 0 || parameter == nullptr) return;
    parameter->Init<int>(kLSoundParameterInt, kMinCutoff, kMaxCutoff, "Frequency", "Hz");
    parameter->SetCurrentValue<int>(m_cutoff);
}

template <class S>
void LSPLowPass::Save(LSDFWriter<S>& writer) const {
    WriteBaseBlockContainer(writer);
    writer.WriteInt(kCutoffID, m_cutoff);
}

template <class S>
void LSPLowPass::Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it) {
    LoadEffectChunks(reader, it, [this](LSDFReaderChunk<S>& chunk) {
        if (chunk.GetChunkID() != kCutoffID) return false;
        int cutoff = m_cutoff;
        // A chunk that does not read as an int keeps the current cut-off.
        if (LSoundProcessReadInt(chunk, cutoff)) m_cutoff = ClampCutoff(cutoff);
        return true;
    });
}

template <class S>
void LSPLowPass::LoadOlder(LSDFReaderChunkIterator<S>& it) {
    // The older form is positional: the current chunk is the cut-off, whatever its id.
    if (!it.IsValid()) return;
    int cutoff = m_cutoff;
    if (LSoundProcessReadInt(*it, cutoff)) m_cutoff = ClampCutoff(cutoff);
}

void LSPLowPass::SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const {
    Save(writer);
}

void LSPLowPass::LoadFromSDF(LSDFReader<LInputStreamFile>& reader, LSDFReaderChunkIterator<LInputStreamFile>& it) {
    Load(reader, it);
}

void LSPLowPass::LoadFromSDF(LSDFReaderChunkIterator<LInputStreamFile>& it) {
    LoadOlder(it);
}

void LSPLowPass::SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const {
    Save(writer);
}

void LSPLowPass::LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader, LSDFReaderChunkIterator<LInputStreamBuffer>& it) {
    Load(reader, it);
}

void LSPLowPass::LoadFromSDF(LSDFReaderChunkIterator<LInputStreamBuffer>& it) {
    LoadOlder(it);
}

void LSPLowPass::GetPresetsName(int index, char* name) const {
    if (name == nullptr) return;
    // The text is cleared first, so an index outside 0..7 leaves it empty.
    name[0] = 0;
    if (index < 0 || index >= kNumPresets) return;
    tlstrcpy(name, arszPresetNames[index]);
}

void LSPLowPass::SetPreset(int index) {
    if (index < 0 || index >= kNumPresets) return;
    m_cutoff = ariPresetValues[index];
}

int LSPLowPass::GetIndexInPreset() const {
    // Returns the first exact match, so 3400 gives 2 and a cut-off between presets gives -1.
    for (int i = 0; i < kNumPresets; ++i) {
        if (ariPresetValues[i] == m_cutoff) return i;
    }
    return -1;
}

float LSRCLowPass::Coefficient(int cutoff, int sampleRate) {
    // a = 1 - exp(-2π f / rate). At 1000 Hz and a rate of 44100 Hz, 2π·1000/44100 ≈ 0.1425 and a ≈
    // 0.133. A negative cut-off gives f = 0 and a = 0, so the output holds its state, while higher
    // cut-offs bring a toward 1.
    const double frequency = cutoff < 0 ? 0.0 : double(cutoff);
    return static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * frequency / double(sampleRate)));
}

LSRCLowPass::LSRCLowPass(const LSoundSource& input, int cutoff)
    : LSoundProcessBase(input), m_a(Coefficient(cutoff, GetSampleRate())), m_state(GetChannels()) {
    // A peak of 8 or less is doubled, so 4 becomes 8.
    if (GetPeak() <= 8.0f) SetPeak(GetPeak() * 2.0f);
    for (unsigned char c = 0; c < GetChannels(); ++c) m_state[c] = 0.0f;
}

LSRCLowPass::~LSRCLowPass() = default;

void LSRCLowPass::Read(float* buffer, long long frames) {
    if (buffer == nullptr || frames <= 0) return;
    m_input.Read(buffer, frames);
    const unsigned char channels = GetChannels();
    const float a = m_a;
    if (channels == 2) {
        // Both channels in one pass: their recursions run side by side.
        float left = m_state[0], right = m_state[1];
        for (long long f = 0; f < frames; ++f) {
            // With a = 0.133, a step from 0 to 1 gives 0.133 and then 0.248, closing 13.3 % of the
            // remaining gap each frame.
            left = left + a * (buffer[2 * f] - left);
            right = right + a * (buffer[2 * f + 1] - right);
            buffer[2 * f] = left;
            buffer[2 * f + 1] = right;
        }
        // Saved so that the next Read carries on along the same curve.
        m_state[0] = left;
        m_state[1] = right;
        return;
    }
    for (unsigned char c = 0; c < channels; ++c) {
        float y = m_state[c];
        float* sample = buffer + c;
        // Samples are interleaved, so a channel's next sample lies channels floats further on.
        for (long long f = 0; f < frames; ++f, sample += channels) {
            y = y + a * (*sample - y);
            *sample = y;
        }
        m_state[c] = y;
    }
}

void LSRCLowPass::Seek(long long frame) {
    LSoundProcessBase::Seek(frame);
    // Unlike the high-pass, a seek starts each channel from 0 with no run-in, so the first outputs
    // rise from 0 toward the signal.
    for (unsigned char c = 0; c < GetChannels(); ++c) m_state[c] = 0.0f;
}
