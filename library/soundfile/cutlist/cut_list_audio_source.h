#pragma once
// Playing a cut list: LCutListAudioSource opens one segment source after the
// other over its own copy of the list; a segment plays silence or a range of
// its item's samples file, read straight into the caller's buffer.

#include "library/foundation/list_iterators.h"
#include "library/sound/sound_source.h"
#include "library/soundfile/cache/sound_cache_source.h"
#include "library/soundfile/cutlist/cut_list_audio.h"

class LCutListAudioSource : public LSoundSourceBase {
public:
    // Error 1 for a list without segments, which plays as silence.
    explicit LCutListAudioSource(const LCutListAudio& list);

    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override;
    long long GetEndSample() const override { return m_list.GetEndSample(); }
    void Seek(long long frame) override;

private:
    void Restart();
    void OpenNextSegment();

    LCutListAudio m_list;
    LListIterator<LCutListSegment> m_next;
    LSoundSource m_current;
    // Where the current segment starts in the list.
    long long m_segmentStart = 0;
};

// One segment: silence of its length, or its item's range from its start.
class LCutListSegmentSource : public LSoundSourceBase {
public:
    // The segment lives in the list of the playing LCutListAudioSource.
    LCutListSegmentSource(const LCutListSegment& segment, int rate, unsigned char channels);

    void Read(float* buffer, long long frames) override { m_inner.Read(buffer, frames); }
    long long GetPositionSample() const override { return m_inner.GetPositionSample() - m_segment.start; }
    long long GetEndSample() const override { return m_segment.length; }
    void Seek(long long frame) override { m_inner.Seek(frame + m_segment.start); }

private:
    const LCutListSegment& m_segment;
    LSoundSource m_inner;
};

// An item's samples file at a gain; a file that cannot be opened plays as
// silence without an error.
class LCutListAudioCutSource : public LSoundSourceBase {
public:
    LCutListAudioCutSource(const LSoundCacheItemHandle& item, int rate, unsigned char channels, float gain);

    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override { return m_samples.GetPositionSample(); }
    long long GetEndSample() const override { return m_samples.GetEndSample(); }
    void Seek(long long frame) override { m_samples.Seek(frame); }

private:
    static const char* AudPath(const LSoundCacheItemHandle& item, char* buffer) { return item.GetAudFilePath(buffer); }

    char m_path[kLPathSize];
    LSoundCacheSource m_samples;
    float m_gain;
};
