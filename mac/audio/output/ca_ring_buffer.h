#pragma once
// The output back end's ring of float samples: the player thread fills it
// from the source, the render callback drains it into the output as signed
// 32-bit integers at the output gain, measuring the RMS level of each channel
// on the way. The slot count is fixed for the object's life; a change of
// channels only changes how many frames fit. Reading and writing allocate
// nothing: they go through scratch arrays sized at ReInit.
//
// One writer (the player thread) and one reader (the render callback); the
// operations that move both ends (Clear) run while neither side runs.

#include <cstdint>
#include <vector>

#include "library/foundation/ring_buffer.h"
#include "library/sound/db_multi_channel.h"
#include "library/sound/sound_source.h"

class LCARingBuffer : public LRingBuffer<float> {
public:
    static constexpr uint64_t kSlotCount = 262144;
    static constexpr uint64_t kChunkFrames = 8192;

    // A ring of slots - 1 floats, empty.
    LCARingBuffer(int rate = 44100, unsigned char channels = 2, uint64_t slots = kSlotCount,
                  uint64_t chunkFrames = kChunkFrames);

    // New channel count: the capacity in frames and the scratch arrays follow.
    // What the ring held was in the old layout and is dropped. The rate is
    // not used. Allocates: never on the render path.
    void ReInit(int rate, unsigned char channels);

    unsigned char GetChannels() const { return m_channels; }
    uint64_t GetCapacityFrames() const { return m_capacityFrames; }
    uint64_t GetSlotCount() const { return m_slotCount; }
    uint64_t GetChunkFrames() const { return m_chunkFrames; }
    long long GetLatency() const { return m_latency; }
    void SetLatency(long long frames) { m_latency = frames; }

    // Whole frames queued, and of room; neither touches the ring's signals.
    uint64_t GetFramesReadAvailable() const;
    uint64_t GetFramesWriteAvailable() const;

    // Moves up to n frames from the source into the ring, at most as many as
    // the source still has (an endless source: n) and as fit, in pieces of
    // at most a chunk. Returns the frames written.
    long long Write(LSoundSource& source, long long n);
    // The writer's side: reads up to n frames from the source (at most as
    // many as it still has) and drops them. Returns the frames read.
    long long Discard(LSoundSource& source, long long n);
    // Moves n frames (the caller checked they are queued) into out as signed
    // 32-bit samples at the gain, clamped to the integer range; bytes gets
    // the bytes produced, levels the RMS level of each channel of the last
    // piece.
    void Read(int32_t* out, uint64_t& bytes, uint64_t n, float gain, LDBMultiChannel<>& levels);
    // keep: cut the ring to its first `frames` frames (the oldest); else
    // empty it. The position is the caller's and not used.
    void Clear(bool keep, long long position, long long frames);
    // The reader's side: drops the oldest frames (at most what is queued).
    void Skip(uint64_t frames);

    // The RMS level in dB of a mean square (0 dB at an RMS of 0.17761719,
    // truncated), off for silence.
    static LdB<signed char> LevelOfMeanSquare(float meanSquare);
    // x x 2147483647 rounded half away from zero, x first clamped to the
    // integer range (a NaN gives 0).
    static int32_t ToInt32(float x);

private:
    using Base = LRingBufferThreadUnsafe<float>;

    unsigned char m_channels = 2;
    uint64_t m_capacityFrames = 0;
    const uint64_t m_slotCount;
    long long m_latency = 0;
    const uint64_t m_chunkFrames;
    std::vector<float> m_readScratch;
    std::vector<float> m_writeScratch;
};
