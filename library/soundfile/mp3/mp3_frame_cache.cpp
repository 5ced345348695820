/*
 * Keeps a table of frame start offsets, with frame / m_stride as each frame's entry; the table
 * fills as frames are found and grows on demand. A lookup walks down from the target's entry to
 * the nearest filled one, starting no higher than the highest entry filled. A failed allocation
 * drops the whole table.
 */
#include "library/soundfile/mp3/mp3_frame_cache.h"

void LMP3FrameCache::Drop() {
    m_entries.SetArrayCapacityLarge(0);
    m_stride = 1;
}

void LMP3FrameCache::Init(long long samples, long long samplesPerFrame) {
    m_stride = 1;
    m_highestEntry = 0;
    long long entries = samplesPerFrame > 0 && samples > 0 ? samples / samplesPerFrame : 0;
    if (entries > kMaxEntries) {
        entries = kMaxEntries;
        m_stride = samples / kMaxEntries;
    }
    m_entries.SetArrayCapacityLarge(0);
    if (entries == 0) return;
    m_entries.SetArrayCapacityLarge(uint64_t(entries));
    // A failed allocation shows as zero capacity, which leaves the table empty.
    if (m_entries.GetCapacity() == 0) {
        Drop();
        return;
    }
    m_entries.SetSize(uint64_t(entries));
    for (long long i = 0; i < entries; ++i) m_entries[i] = LMP3FramePosition();
}

bool LMP3FrameCache::FrameFound(long long frame, uint64_t offset) {
    if (frame < 0) return false;
    const long long entry = frame / m_stride;
    const long long size = (long long)m_entries.GetSize();
    if (entry >= size) {
        // Grows to twice the entry number (at least one past it, so an empty
        // table grows too).
        const long long grown = entry * 2 > entry ? entry * 2 : entry + 1;
        m_entries.SetSizeLarge(uint64_t(grown));
        if (m_entries.GetSize() != uint64_t(grown)) {
            Drop();
            // The table is dropped, and the frame counts as newly recorded.
            return true;
        }
        for (long long i = size; i < grown; ++i) m_entries[i] = LMP3FramePosition();
    }
    LMP3FramePosition& position = m_entries[entry];
    if (position.IsValid()) return false;
    position.frame = frame;
    position.offset = offset;
    if (entry > m_highestEntry) m_highestEntry = entry;
    return true;
}

bool LMP3FrameCache::GetNearestPreviousFrame(long long frame, long long& found, uint64_t& offset) const {
    const long long size = (long long)m_entries.GetSize();
    if (size == 0 || frame < 0) return false;
    long long entry = frame / m_stride;
    if (entry > size - 1) entry = size - 1;
    // No filled entry lies above m_highestEntry. For frame 9 with stride 1, a size of 20 and
    // entries 0 and 4 filled, the search starts at 4 and answers with it.
    if (entry > m_highestEntry) entry = m_highestEntry;
    while (!m_entries[entry].IsValid() && entry != 0) --entry;
    if (!m_entries[entry].IsValid()) return false;
    found = m_entries[entry].frame;
    offset = m_entries[entry].offset;
    return true;
}
