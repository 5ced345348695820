#pragma once
// Buffers on their way from the I/O thread to the thread that sends them:
// a ring of whole buffers in memory taken once, filled by one producer that
// never allocates, waits or locks, and emptied by one consumer.

#include <semaphore.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace vad {

class AudioDataQueue {
public:
    // Buffers larger than maxBuffer bytes are split into pieces of that size.
    AudioDataQueue(size_t capacity, uint32_t maxBuffer);
    ~AudioDataQueue();
    AudioDataQueue(const AudioDataQueue&) = delete;
    AudioDataQueue& operator=(const AudioDataQueue&) = delete;

    // Producer: false, and nothing queued, when the buffer does not fit.
    bool Push(const void* data, uint32_t bytes);
    // Consumer: waits until something was pushed (or Wake was called).
    void Wait();
    void Wake();
    // Consumer: the next buffer into out (room for maxBuffer bytes); its
    // size, or 0 when the queue is empty.
    uint32_t Pop(void* out);

    uint32_t MaxBuffer() const { return m_maxBuffer; }
    uint64_t Dropped() const { return m_dropped.load(); }

private:
    void Write(size_t position, const void* data, size_t bytes);
    void Read(size_t position, void* out, size_t bytes) const;
    bool PushPiece(const uint8_t* data, uint32_t bytes);

    const size_t m_capacity;
    const uint32_t m_maxBuffer;
    std::unique_ptr<uint8_t[]> m_ring;
    // Free-running byte counts; the difference is what the ring holds.
    std::atomic<uint64_t> m_written{0};
    std::atomic<uint64_t> m_read{0};
    std::atomic<uint64_t> m_dropped{0};
    std::atomic_flag m_producing = ATOMIC_FLAG_INIT;
    sem_t m_signal;
};

}  // namespace vad
