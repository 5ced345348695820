/*
 * Shifts pitch while keeping duration: the input is resampled by the pitch factor through
 * LSPPitchSpeed, then the phase vocoder stretches that stream by the ratio of the resampled rate
 * to the input rate. The rest names the process, copies it, exposes the pitch as its only
 * parameter and loads the older stored form.
 */
#include "library/sound/pitch/pitch.h"

#include <cmath>

#include "library/foundation/input_stream_file.h"
#include "library/foundation/output_stream_file.h"
#include "library/foundation/string_helpers.h"
#include "library/sound/pitch/phase_voc.h"
#include "library/sound/sound_process_parameter.h"

LSPPitch::~LSPPitch() = default;

LSoundSource LSPPitch::OpenSource(LSoundSource& input) {
    // The clamp is written back to m_pitch, so the stored pitch stays 0.1 after the call.
    if (!(m_pitch > LSRCPitchSpeed::kMinPitch)) m_pitch = LSRCPitchSpeed::kMinPitch;
    // Fast mode turns the exact resampling ratio off.
    LSoundSource resampled = LSPPitchSpeed(m_pitch, !m_fastMode).OpenSource(input);
    const int rate = input.GetSampleRate();
    // The truncated rate of the resampler over the input's: about 1 / pitch.
    const double speed = double(LSRCPitchSpeed::ResampledRate(rate, m_pitch)) / double(rate);
    return LSPPhaseVoc(speed, m_fastMode).OpenSource(resampled);
}

char* LSPPitch::GetName(char* name) const {
    tlstrcpy(name, "Pitch Shifter");
    return name;
}

LSoundProcess* LSPPitch::GetNewCopy() const {
    return new LSPPitch(m_pitch, m_fastMode);
}

void LSPPitch::GetParameterByIndex(int index, LSoundProcessParameter* parameter) const {
    if (index != 0 || parameter == nullptr) return;
    parameter->Init<double>(kLSoundParameterDouble, 0.6, 2.0, "Pitch Shift", "");
    parameter->SetCurrentValue<double>(m_pitch);
}

void LSPPitch::LoadFromSDF(LSDFReaderChunkIterator<LInputStreamFile>& it) {
    if (!it.IsValid()) return;
    it.Next();
    LoadPitchFrom(it);
}

void LSPPitch::ResetToDefault() {
    m_pitch = 1.0;
    m_fastMode = false;
}
