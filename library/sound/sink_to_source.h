#pragma once
// Joins a thread that pushes audio into a sink with a thread that pulls it
// from a source, through a byte ring of 1,234,800 bytes (3.5 s of 44.1 kHz
// stereo float). The engine's process thread writes each captured block into
// the sink while its player thread pulls the effect chain from the source.
//
// One writer thread and one reader thread. The writer blocks, in 200 ms
// steps, while a source is open and the ring is full, and drops what does
// not fit when no source is open. The reader waits in 1000 ms steps while
// the sink is open and the ring is empty, and gets silence after three such
// waits within one read, or at once once the sink is gone and the ring
// drained.
//
// Every copy moves whole frames only, so a channel count whose frame size
// does not divide the ring never shifts channels. Reading, writing and
// seeking allocate nothing; the writer's lock is held only around copies and
// is taken by no other thread than the two ends.

#include <atomic>
#include <cstdint>

#include "library/foundation/counted_ptr.h"
#include "library/foundation/ring_buffer.h"
#include "library/sound/sound_sink.h"
#include "library/sound/sound_source.h"
#include "library/system/threads/lock_object.h"
#include "library/system/threads/process_interface.h"

class LSinkToSourceBase : public LCountable {
public:
    static constexpr unsigned long kRingBytes = 1234800;
    static constexpr unsigned int kWriterWaitMs = 200;
    static constexpr unsigned int kReaderWaitMs = 1000;
    static constexpr int kReaderWaits = 3;

    // 0 channels become 1.
    LSinkToSourceBase(int sampleRate, unsigned char channels, float peak);

    // Writer side: blocks while a source is open and the ring is full.
    void Write(const float* data, long long frames);
    // Writer side: waits, in steps the job can cut short, until the ring has
    // room for the frames (at most a ring's worth) or no source is open, so
    // that the Write that follows does not block. False when the job was
    // asked to stop.
    bool WaitForRoom(long long frames, LProcessInterface& job);
    // Reader side: always fills `frames` frames, with silence where nothing came.
    void Read(float* data, long long frames);

    // Reader side: moves the read position by up to `frames` whole frames
    // (negative: back over frames already read and not yet overwritten);
    // returns the frames actually moved.
    long long SkipFrames(long long frames);
    // Whole frames waiting to be read.
    long long GetFramesReadable();

    int GetSampleRate() const { return m_sampleRate; }
    unsigned char GetChannels() const { return m_channels; }
    float GetPeak() const { return m_peak; }
    uint64_t GetFrameSize() const { return m_frameSize; }

    void SetSinkOpen(bool open);
    void SetSourceOpen(bool open);
    bool IsSinkOpen() const { return m_sinkOpen.load(std::memory_order_acquire); }
    bool IsSourceOpen() const { return m_sourceOpen.load(std::memory_order_acquire); }
    // Waits up to `milliseconds` for the writer to add data.
    void WaitForData(unsigned int milliseconds);

private:
    uint64_t WholeFrames(uint64_t bytes) const { return bytes - bytes % m_frameSize; }
    // Counts that leave the ring's signals alone.
    uint64_t BytesReadable() const { return m_ring.LRingBufferThreadUnsafe<unsigned char>::GetItemsReadAvailable(); }
    uint64_t BytesWritable() const { return m_ring.LRingBufferThreadUnsafe<unsigned char>::GetItemsWriteAvailable(); }

    const int m_sampleRate;
    const unsigned char m_channels;
    const float m_peak;
    const uint64_t m_frameSize;
    std::atomic<bool> m_sinkOpen{false};
    std::atomic<bool> m_sourceOpen{false};
    // Bytes behind the read position that were written and read: a step
    // back never reaches storage that was never filled.
    uint64_t m_bytesBehind = 0;
    LRingBufferBytes m_ring;
    // Held by the writer around each copy, and by a backward step, so the
    // two never claim the same free bytes.
    LLockObject m_lock;
};

// The writing side. Its position counts the frames written.
class LSinkToSourceSink : public LSoundSinkBase {
public:
    explicit LSinkToSourceSink(const LCountedPtr<LSinkToSourceBase>& buffer);
    // Clears the sink-open flag and wakes a waiting reader.
    ~LSinkToSourceSink() override;

    void Write(const float* buffer, long long frames) override;
    long long GetPosition() const { return m_position; }

private:
    LCountedPtr<LSinkToSourceBase> m_buffer;
};

// The reading side. Its position grows by the frames asked for, silence included.
class LSinkToSourceSource : public LSoundSourceBase {
public:
    explicit LSinkToSourceSource(const LCountedPtr<LSinkToSourceBase>& buffer);
    ~LSinkToSourceSource() override;

    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override { return m_position; }
    // The position plus the whole frames waiting in the ring.
    long long GetEndSample() const override;
    // Moves by whole frames, never past what the ring still holds.
    void Seek(long long frame) override;
    // True while the sink is open.
    bool IsStreaming() const override;
    void WaitForStreamingData(int milliseconds) override;

    // Clears the source-open flag and wakes a blocked writer.
    void Close();

private:
    long long m_position = 0;
    LCountedPtr<LSinkToSourceBase> m_buffer;
    bool m_closed = false;
};

// Creates the shared buffer and hands out its two ends; the buffer lives on
// while either end holds it.
class LSinkToSource {
public:
    LSinkToSource(int sampleRate, unsigned char channels, float peak);

    LSoundSink OpenSink();
    LSoundSource OpenSource();

    LSinkToSourceBase& GetBuffer() const { return *m_buffer; }

private:
    LCountedPtr<LSinkToSourceBase> m_buffer;
};

// The record of the job that copies a whole source into a sink under a
// progress interface.
class LPRSourceToSink {
public:
    LPRSourceToSink();
    LPRSourceToSink(const LPRSourceToSink&) = delete;
    LPRSourceToSink& operator=(const LPRSourceToSink&) = delete;

    // Members go in reverse order: the cross-mix source is released first,
    // then the sink (closing it with its last handle), then the source.
    char text[260];
    LSoundSource source;
    LSoundSink sink;
    LSoundSource crossMixSource;
    bool crossMix = false;
};
