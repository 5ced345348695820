/*
 * A single-producer, single-consumer byte ring. Each piece is stored as a four-byte length
 * followed by its bytes. m_written and m_read are byte counts that never wrap, and a semaphore is
 * posted once per queued piece for the consumer to wait on. Push splits a buffer into pieces of at
 * most m_maxBuffer bytes, and each Pop returns one piece.
 */
#include "mac/driver/Plugin/audio_data_queue.h"

#include <cerrno>
#include <cstring>

namespace vad {

AudioDataQueue::AudioDataQueue(size_t capacity, uint32_t maxBuffer)
    : m_capacity(capacity), m_maxBuffer(maxBuffer), m_ring(new uint8_t[capacity]) {
    sem_init(&m_signal, 0, 0);
}

AudioDataQueue::~AudioDataQueue() {
    sem_destroy(&m_signal);
}

void AudioDataQueue::Write(size_t position, const void* data, size_t bytes) {
    const size_t at = position % m_capacity;
    // Copies up to the end of the ring, then the rest from its start. With capacity 100, position
    // 195 and 10 bytes: at is 95, so 5 bytes go at 95 and 5 at offset 0.
    const size_t first = bytes < m_capacity - at ? bytes : m_capacity - at;
    std::memcpy(m_ring.get() + at, data, first);
    std::memcpy(m_ring.get(), static_cast<const uint8_t*>(data) + first, bytes - first);
}

void AudioDataQueue::Read(size_t position, void* out, size_t bytes) const {
    const size_t at = position % m_capacity;
    const size_t first = bytes < m_capacity - at ? bytes : m_capacity - at;
    std::memcpy(out, m_ring.get() + at, first);
    std::memcpy(static_cast<uint8_t*>(out) + first, m_ring.get(), bytes - first);
}

bool AudioDataQueue::PushPiece(const uint8_t* data, uint32_t bytes) {
    const uint64_t written = m_written.load(std::memory_order_relaxed);
    const uint64_t read = m_read.load(std::memory_order_acquire);
    // Free space is capacity minus (written minus read), and a piece needs its length header as
    // well. With capacity 64, 50 bytes held and a 12-byte piece, 14 bytes are free but 16 are
    // needed, so the piece is dropped.
    if (m_capacity - (written - read) < sizeof bytes + bytes) {
        m_dropped.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    Write(written, &bytes, sizeof bytes);
    Write(written + sizeof bytes, data, bytes);
    // The release store makes the copied bytes visible before the consumer's acquire load sees the
    // new count.
    m_written.store(written + sizeof bytes + bytes, std::memory_order_release);
    sem_post(&m_signal);
    return true;
}

bool AudioDataQueue::Push(const void* data, uint32_t bytes) {
    // One producer at a time; a second one gives up rather than wait.
    if (m_producing.test_and_set(std::memory_order_acquire)) {
        m_dropped.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    bool ok = true;
    const auto* bytesIn = static_cast<const uint8_t*>(data);
    while (ok && bytes > 0) {
        // With a maximum of 10 and 25 bytes, the pieces are 10, 10 and 5. Pushing stops at the
        // first piece that does not fit.
        const uint32_t piece = bytes < m_maxBuffer ? bytes : m_maxBuffer;
        ok = PushPiece(bytesIn, piece);
        bytesIn += piece;
        bytes -= piece;
    }
    m_producing.clear(std::memory_order_release);
    return ok;
}

void AudioDataQueue::Wait() {
    // Retries when a signal interrupts the wait; any other error returns at once.
    while (sem_wait(&m_signal) != 0 && errno == EINTR) {
    }
}

void AudioDataQueue::Wake() {
    sem_post(&m_signal);
}

uint32_t AudioDataQueue::Pop(void* out) {
    const uint64_t read = m_read.load(std::memory_order_relaxed);
    const uint64_t written = m_written.load(std::memory_order_acquire);
    // Equal counts mean the ring is empty; 0 is returned and out is left untouched.
    if (written == read) return 0;
    uint32_t bytes = 0;
    Read(read, &bytes, sizeof bytes);
    Read(read + sizeof bytes, out, bytes);
    m_read.store(read + sizeof bytes + bytes, std::memory_order_release);
    return bytes;
}

}  // namespace vad
