#pragma once
// Writes a cache item while samples are written into it: the floats go to
// n.aud as they are, a peak graph entry per 256 frames goes to n.grf, and
// when the sink is finished (at the latest when its last handle goes) the
// last partial graph entry, the frame count and n.audinfo follow.

#include <memory>

#include "library/sound/sound_sink.h"
#include "library/soundfile/cache/sound_cache.h"
#include "library/system/files/file_ref.h"

// The graph byte of a peak value: 0 for exactly 0, 255 from 1.0 up,
// otherwise the integer part of x * 255 but at least 1.
unsigned char LSoundCacheGraphByte(float x);

class LSoundCacheSink : public LSoundSinkBase {
public:
    static constexpr long long kGraphBlockFrames = 256;

    // In error when the handle holds no item or either file cannot be made.
    LSoundCacheSink(int rate, unsigned char channels, const LSoundCacheItemHandle& item, long long& frames);
    ~LSoundCacheSink() override;

    static LSoundSink OpenSink(int rate, unsigned char channels, LSoundCacheItemHandle item, long long& frames);

    void Write(const float* samples, long long frames) override;

    // Writes the last graph entry, reports the frame count and creates the
    // info file; false (and the sink in error) when the info file could not
    // be written whole. Only the first call does anything.
    bool Finish();

private:
    void WriteGrfFrame();

    LSoundCacheItemHandle m_item;
    LSharedWriteFile m_aud;
    LSharedWriteFile m_grf;
    long long m_blockFrames = 0;
    std::unique_ptr<float[]> m_highest;
    std::unique_ptr<float[]> m_lowest;
    long long* m_framesOut;
    bool m_finished = false;
};
