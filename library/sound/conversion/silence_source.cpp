/*
 * Clears each read buffer and advances the position by the frames asked for, never checking the
 * end; the end is only reported.
 */
#include "library/sound/conversion/silence_source.h"

#include "library/sound/sample_buffer.h"

LSilenceSourceBase::LSilenceSourceBase(long long length, unsigned char channels, int rate)
    : LSoundSourceBase(rate, channels, kLSoundPeakUnbounded), m_end(length) {}

void LSilenceSourceBase::Read(float* buffer, long long frames) {
    ClearAudioBuffer(buffer, frames, GetChannels());
    m_position += frames;
}
