/*
 * Forwards every query and command except reading to the one upstream source in m_input, so a
 * derived effect supplies Read and overrides only what its processing alters.
 */
#include "library/sound/sound_process_base.h"

LSoundProcessBase::LSoundProcessBase(const LSoundSource& input)
    : LSoundSourceBase(input.GetSampleRate(), input.GetChannels(), input.GetPeak()), m_input(input) {
    // An upstream already in error gives this source the upstream error code, but construction
    // completes and m_input is kept and still used.
    if (m_input.Error()) SetError(kLSoundErrorUpstream);
}

long long LSoundProcessBase::GetPositionSample() const {
    return m_input.GetPositionSample();
}

long long LSoundProcessBase::GetEndSample() const {
    return m_input.GetEndSample();
}

void LSoundProcessBase::Seek(long long frame) {
    m_input.Seek(frame);
}

bool LSoundProcessBase::ControlMessage(int id, long* value) {
    return m_input.ControlMessage(id, value);
}

bool LSoundProcessBase::IsStreaming() const {
    return m_input.IsStreaming();
}

void LSoundProcessBase::WaitForStreamingData(int milliseconds) {
    m_input.WaitForStreamingData(milliseconds);
}
