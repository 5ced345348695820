#pragma once
// Reads a run of frames from a source in pulls of at most 8192 frames, the
// largest block a source is asked for at once.

#include "library/sound/sample_buffer.h"
#include "library/sound/sound_source.h"

inline void ReadSourceInBlocks(LSoundSource& source, float* buffer, long long frames) {
    const long long channels = source.GetChannels();
    for (long long done = 0; done < frames;) {
        const long long n = ConstrainSamplesToMaxAudBuf(frames - done);
        source.Read(buffer + done * channels, n);
        done += n;
    }
}
