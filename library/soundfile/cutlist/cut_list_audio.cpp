/*
 * Holds a sound as an ordered list of segments, each a cache item or a silence with a length, a
 * start and a gain. EfInsert splices another list into it at a frame position, splitting a segment
 * or padding with silence where needed. The load job fills a cache item from a decoded source and
 * then replaces the whole list with one segment that covers it.
 */
#include "library/soundfile/cutlist/cut_list_audio.h"

#include "library/foundation/list_iterators.h"
#include "library/soundfile/cache/sound_cache_item_add.h"
#include "library/soundfile/cutlist/cut_list_audio_source.h"

// The bool is ignored; length stays at its default until the caller sets it.
LCutListSegment::LCutListSegment(LSoundCacheItemNumber number, bool /*unused*/) : item(number) {}

LCutListSegment::LCutListSegment(long long silenceLength)
    : item(LACLSilence()), length(silenceLength) {}

// The LListable base is built fresh, so a copy is never linked into the list that holds the
// original.
LCutListSegment::LCutListSegment(const LCutListSegment& other)
    : LListable(), item(other.item), length(other.length), gain(other.gain), start(other.start) {}

// Only the data is assigned; the list links of the target stay as they are.
LCutListSegment& LCutListSegment::operator=(const LCutListSegment& other) {
    item = other.item;
    length = other.length;
    gain = other.gain;
    start = other.start;
    return *this;
}

LCutListAudio::LCutListAudio(const LCutListAudio& other)
    : m_sampleRate(other.m_sampleRate), m_channels(other.m_channels) {
    LListCopy(m_segments, other.m_segments);
}

long long LCutListAudio::GetEndSample() const {
    long long end = 0;
    for (LListConstIterator<LCutListSegment> it(m_segments); it.IsValid(); it.Next()) end += it->length;
    return end;
}

void LCutListAudio::SetSingleCutListSegment(const LCutListSegment& segment, int rate, unsigned char channels) {
    // Any earlier segments are dropped and replaced by one copy of the given segment.
    m_segments.Clear();
    m_segments.AddBottom(new LCutListSegment(segment));
    m_sampleRate = rate;
    m_channels = channels;
}

void LCutListAudio::EfInsert(long long position, const LCutListAudio& other) {
    // Nothing to insert changes nothing: no split, no silence.
    if (other.m_segments.IsEmpty()) return;
    long long p = position;
    LListIterator<LCutListSegment> at(m_segments);
    // Walks whole segments off p. With segments of 100 and 50 and a position of 130, p is 30 when
    // the second segment is reached.
    while (at.IsValid() && p > 0) {
        if (p >= at->length) {
            p -= at->length;
            at.Next();
            continue;
        }
        // The split keeps the first p frames in place, and rest takes the remainder from start +
        // p; in the example above, 30 and 20 frames.
        LCutListSegment* rest = new LCutListSegment(at.Get());
        rest->start += p;
        rest->length -= p;
        at->length = p;
        m_segments.AddAfter(rest, at);
        for (LListConstIterator<LCutListSegment> it(other.m_segments); it.IsValid(); it.Next()) {
            LCutListSegment* copy = new LCutListSegment(it.Get());
            m_segments.AddAfter(copy, at);
            // The insertion point moves to each copy so the inserted segments keep their order
            // before rest.
            at = LListIterator<LCutListSegment>(copy);
        }
        return;
    }
    if (at.IsValid()) {
        for (LListConstIterator<LCutListSegment> it(other.m_segments); it.IsValid(); it.Next())
            m_segments.AddBefore(new LCutListSegment(it.Get()), at);
        // A negative position puts the other list first, then -p frames of silence, then the old
        // segments.
        if (p < 0) m_segments.AddBefore(new LCutListSegment(-p), at);
        return;
    }
    // Inserting past the end pads with silence: with 150 frames in total and a position of 200, 50
    // frames of silence come before the inserted segments.
    if (p > 0) m_segments.AddBottom(new LCutListSegment(p));
    for (LListConstIterator<LCutListSegment> it(other.m_segments); it.IsValid(); it.Next())
        m_segments.AddBottom(new LCutListSegment(it.Get()));
}

LSoundSource LCutListAudio::OpenSource() const {
    return LSoundSource(new LCutListAudioSource(*this));
}

LCutListAudioLoadSource::LCutListAudioLoadSource(const char* jobCaption, LCutListAudio& target,
                                                 LSoundSource& decoded)
    : caption(jobCaption), list(target), source(decoded) {}

LProcessResult Process(LProcessInterface& process, LCutListAudioLoadSource& job) {
    long long frames = 0;
    LProcessResult result;
    {
        // The job's claim goes at the end of this block; the list's segment keeps the item.
        LSoundCacheItemHandle item;
        result = LSoundCacheItemAdd(process, job.source, item, frames);
        if (result == 0) {
            LCutListSegment segment(item.CacheItemNumberGet(), false);
            segment.length = frames;
            // The list takes the source's rate and channels, because the cache item holds the
            // samples in that form.
            job.list.SetSingleCutListSegment(segment, job.source.GetSampleRate(), job.source.GetChannels());
        }
    }
    // A fill that reports success but leaves the list without segments is turned into a failure.
    if (result == 0 && job.list.GetSegments().IsEmpty()) result = 2;
    return result;
}
