#pragma once
// The frame index of a variable-bit-rate MP3 file: where the frames found so
// far begin, so that a seek can start from a known frame near its target.
// Beyond 7,456,540 entries one entry stands for several frames.

#include <cstdint>

#include "library/foundation/vector.h"

struct LMP3FramePosition {
    long long frame = -1;  // -1: empty
    uint64_t offset = 0;   // file offset of the frame's header

    bool IsValid() const { return frame != -1; }
};

class LMP3FrameCache {
public:
    static constexpr long long kMaxEntries = 7456540;

    // An empty entry for every samplesPerFrame samples, capped at the
    // maximum, beyond which the stride becomes samples ÷ the maximum. An
    // allocation that fails leaves no entries.
    void Init(long long samples, long long samplesPerFrame);
    // Records a frame in its entry. False when the entry was filled already
    // (it keeps its first frame).
    bool FrameFound(long long frame, uint64_t offset);
    // The filled entry at or below the frame's; false when there is none.
    bool GetNearestPreviousFrame(long long frame, long long& found, uint64_t& offset) const;

    long long GetEntryCount() const { return (long long)m_entries.GetSize(); }
    long long GetStride() const { return m_stride; }
    long long GetHighestEntry() const { return m_highestEntry; }

private:
    void Drop();

    LVector<LMP3FramePosition> m_entries;
    long long m_stride = 1;
    long long m_highestEntry = 0;
};
