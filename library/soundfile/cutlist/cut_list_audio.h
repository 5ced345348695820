#pragma once
// A cut list: a sound as an ordered list of segments, each a range of a
// decoded-audio cache item played with a gain, or a stretch of silence.
// Editing splits and copies segment records only, never samples; every
// segment holds a reference to its item, so an item lives while any list
// (or a playing copy of one) refers to it.

#include "library/foundation/list.h"
#include "library/sound/sound_source.h"
#include "library/soundfile/cache/sound_cache.h"
#include "library/system/threads/process_interface.h"

class LCutListSegment : public LListable {
public:
    // A segment of the item, length 0; the flag is not used.
    LCutListSegment(LSoundCacheItemNumber item, bool unused);
    // Silence of that many frames.
    explicit LCutListSegment(long long silenceLength);
    // Another reference to the same item, with the same length, gain and start.
    LCutListSegment(const LCutListSegment& other);
    LCutListSegment& operator=(const LCutListSegment& other);

    bool IsSilence() const { return item.IsSilence(); }

    LSoundCacheItemHandle item;
    long long length = 0;
    float gain = 1.0f;
    // Where the segment begins within the item.
    long long start = 0;
};

class LCutListAudio {
public:
    LCutListAudio() = default;
    // An empty list that plays at that rate and channel count.
    LCutListAudio(int rate, unsigned char channels) : m_sampleRate(rate), m_channels(channels) {}
    LCutListAudio(const LCutListAudio& other);
    LCutListAudio& operator=(const LCutListAudio&) = delete;
    virtual ~LCutListAudio() = default;

    int GetSampleRate() const { return m_sampleRate; }
    unsigned char GetChannels() const { return m_channels; }
    LList<LCutListSegment>& GetSegments() { return m_segments; }
    const LList<LCutListSegment>& GetSegments() const { return m_segments; }

    // The sum of the segment lengths.
    long long GetEndSample() const;
    // The list becomes a copy of that one segment at that rate and channel count.
    void SetSingleCutListSegment(const LCutListSegment& segment, int rate, unsigned char channels);
    // Inserts copies of other's segments at a frame position, splitting the
    // segment there; beyond the end silence fills up to the position, and a
    // negative position puts other's segments first followed by |position|
    // frames of silence. This list's rate and channels stay.
    void EfInsert(long long position, const LCutListAudio& other);
    // A source over a copy of the list, so that the list may change or go
    // while the sound plays.
    LSoundSource OpenSource() const;

private:
    int m_sampleRate = 44100;
    unsigned char m_channels = 1;
    LList<LCutListSegment> m_segments;
};

// The load job: decodes a source into a new cache item that the list plays.
class LCutListAudioLoadSource {
public:
    // The caption is kept but not shown: the fill shows its own status.
    LCutListAudioLoadSource(const char* caption, LCutListAudio& list, LSoundSource& source);

    const char* caption;
    LCutListAudio& list;
    LSoundSource& source;
};

// 0 done (the list holds one segment of the new item), 1 stopped, 2 failed
// (the list stays as it was).
LProcessResult Process(LProcessInterface& process, LCutListAudioLoadSource& job);
