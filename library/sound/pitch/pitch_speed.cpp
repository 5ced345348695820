/*
 * Changes pitch and speed together by converting the input to rate / pitch while the output keeps
 * the input's rate. LSRCPitchSpeed builds that conversion once and passes reads and control
 * messages straight to it. LSPPitchSpeed opens it and offers the pitch as a parameter.
 * LSPPitchFactor, shared with the duration-keeping shifter, sets, saves and loads the pitch as one
 * float chunk for both file and byte-array streams.
 */
#include "library/sound/pitch/pitch_speed.h"

#include <cmath>

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/foundation/number_helpers.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"
#include "library/foundation/string_helpers.h"
#include "library/sound/conversion/convert_rate.h"
#include "library/sound/sound_process_parameter.h"

double LSRCPitchSpeed::SanePitch(double pitch) {
    return clamp(pitch, kMinPitch, kMaxPitch);
}

// Example: 44100 Hz at pitch 1.5 gives 29400; at pitch 0.75 it gives 58800.
int LSRCPitchSpeed::ResampledRate(int inputRate, double pitch) {
    return static_cast<int>(double(inputRate) / SanePitch(pitch));
}

LSRCPitchSpeed::LSRCPitchSpeed(LSoundSource& input, double pitch, bool exactRatio) : LSoundProcessBase(input) {
    // The resampled stream is delivered labelled with the input's rate.
    m_input = LSPConvertRate(ResampledRate(input.GetSampleRate(), pitch), !exactRatio).OpenSource(input);
}

LSRCPitchSpeed::~LSRCPitchSpeed() = default;

void LSRCPitchSpeed::Read(float* buffer, long long frames) {
    m_input.Read(buffer, frames);
}

bool LSRCPitchSpeed::ControlMessage(int id, long* value) {
    return m_input.ControlMessage(id, value);
}

LSPPitchSpeed::~LSPPitchSpeed() = default;

LSoundSource LSPPitchSpeed::OpenSource(LSoundSource& input) {
    return LSoundSource(new LSRCPitchSpeed(input, m_pitch, m_exactRatio));
}

char* LSPPitchSpeed::GetName(char* name) const {
    tlstrcpy(name, "Pitch Shifter");
    return name;
}

LSoundProcess* LSPPitchSpeed::GetNewCopy() const {
    return new LSPPitchSpeed(m_pitch, m_exactRatio);
}

void LSPPitchSpeed::GetParameterByIndex(int index, LSoundProcessParameter* parameter) const {
    if (index != 0 || parameter == nullptr) return;
    // The lower bound is 0.1 rounded to float and widened, a hair above the double 0.1.
    parameter->Init<double>(kLSoundParameterDouble, double(0.1f), 2.0, "Pitch", "");
    parameter->SetCurrentValue<double>(m_pitch);
}

void LSPPitchSpeed::LoadFromSDF(LSDFReaderChunkIterator<LInputStreamFile>& it) {
    LoadPitchFrom(it);
}

LSPPitchFactor::~LSPPitchFactor() = default;

void LSPPitchFactor::SetParameterByIndex(int index, const void* value) {
    if (index == 0 && value != nullptr) m_pitch = LSoundProcessValue<double>(value);
}

template <class S>
void LSPPitchFactor::Save(LSDFWriter<S>& writer) const {
    // The pitch is narrowed to float when written, so a loaded pitch can differ from the saved
    // double in its low bits.
    WriteBaseBlockContainer(writer);
    writer.WriteFloat(kPitchID, static_cast<float>(m_pitch));
}

template <class S>
void LSPPitchFactor::Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it) {
    LoadEffectChunks(reader, it, [this](LSDFReaderChunk<S>& chunk) {
        // Chunks with other IDs are left to LoadEffectChunks; the pitch chunk is claimed even when
        // its float cannot be read, and then the pitch keeps its value.
        if (chunk.GetChunkID() != kPitchID) return false;
        float pitch = 0.0f;
        if (LSoundProcessReadFloat(chunk, pitch)) m_pitch = pitch;
        return true;
    });
}

void LSPPitchFactor::SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const {
    Save(writer);
}

void LSPPitchFactor::LoadFromSDF(LSDFReader<LInputStreamFile>& reader, LSDFReaderChunkIterator<LInputStreamFile>& it) {
    Load(reader, it);
}

void LSPPitchFactor::SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const {
    Save(writer);
}

void LSPPitchFactor::LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader,
                                 LSDFReaderChunkIterator<LInputStreamBuffer>& it) {
    Load(reader, it);
}

void LSPPitchFactor::LoadPitchFrom(LSDFReaderChunkIterator<LInputStreamFile>& it) {
    if (!it.IsValid()) return;
    float pitch = 0.0f;
    // An invalid iterator or an unreadable float leaves the pitch unchanged.
    if (LSoundProcessReadFloat(*it, pitch)) m_pitch = pitch;
}
