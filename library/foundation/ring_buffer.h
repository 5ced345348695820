#pragma once
// Fixed-size circular buffers that pass items from a producer to a consumer
// in first-in, first-out order and allocate nothing after construction.
//
// The buffer keeps one slot more than its capacity: it is empty when the two
// positions meet and full when the writer stands one slot behind the reader.
// The free slots keep the items read last until they are overwritten, so
// SkipBackward by at most the writable count reads them again.
//
// No operation checks the counts: Write stores every item it is given, and a
// Write of more than GetItemsWriteAvailable() overwrites unread items (the
// counts then show only where the positions stand). A user that must not lose
// unread items writes min(count, GetItemsWriteAvailable()) items and drops or
// keeps the rest; one that prefers fresh items first moves the reader on with
// SkipForward(count - writable), under the same lock as the write.

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "library/system/threads/signal_object.h"

// The bare buffer, without synchronisation: a user that shares one between
// threads holds one lock of its own around every call.
template <class T>
class LRingBufferThreadUnsafe {
public:
    // Capacities stay below 2^31 items.
    explicit LRingBufferThreadUnsafe(unsigned long capacity)
        : m_slots(uint64_t(capacity) + 1), m_items(new T[m_slots]) {}
    ~LRingBufferThreadUnsafe() { delete[] m_items; }
    LRingBufferThreadUnsafe(const LRingBufferThreadUnsafe&) = delete;
    LRingBufferThreadUnsafe& operator=(const LRingBufferThreadUnsafe&) = delete;

    uint64_t GetItemsReadAvailable() const {
        const int64_t readable = int64_t(WritePos()) - int64_t(ReadPos());
        return uint64_t(readable < 0 ? readable + int64_t(m_slots) : readable);
    }

    uint64_t GetItemsWriteAvailable() const {
        const int64_t writable = int64_t(ReadPos()) - int64_t(WritePos()) - 1;
        return uint64_t(writable < 0 ? writable + int64_t(m_slots) : writable);
    }

    void Write(const void* source, unsigned long count) {
        const uint64_t start = m_writePos.load(std::memory_order_relaxed);
        const uint64_t position = Copy<true>(start, static_cast<const T*>(source), count);
        m_writePos.store(position, std::memory_order_release);
    }

    void Read(void* destination, unsigned long count) {
        const uint64_t start = m_readPos.load(std::memory_order_relaxed);
        const uint64_t position = Copy<false>(start, static_cast<T*>(destination), count);
        m_readPos.store(position, std::memory_order_release);
    }

    void SkipForward(unsigned long count) {
        m_readPos.store((ReadPos() + count) % m_slots, std::memory_order_release);
    }

    void SkipBackward(unsigned long count) {
        const int64_t step = int64_t(count % m_slots);
        const int64_t position = int64_t(ReadPos()) - step;
        m_readPos.store(uint64_t(position < 0 ? position + int64_t(m_slots) : position), std::memory_order_release);
    }

    // Discards the unread items; the write position stays.
    void Clear() { m_readPos.store(WritePos(), std::memory_order_release); }

private:
    uint64_t ReadPos() const { return m_readPos.load(std::memory_order_acquire); }
    uint64_t WritePos() const { return m_writePos.load(std::memory_order_acquire); }

    // Copies count items between the slots and the caller's items, starting
    // at position and wrapping at the end of the array; returns the position
    // after the last item.
    template <bool kIntoSlots, class Pointer>
    uint64_t Copy(uint64_t position, Pointer items, uint64_t count) {
        for (;;) {
            const uint64_t piece = std::min(count, m_slots - position);
            if constexpr (kIntoSlots) {
                std::copy(items, items + piece, m_items + position);
            } else {
                std::copy(m_items + position, m_items + position + piece, items);
            }
            items += piece;
            position = (position + piece) % m_slots;
            if (piece == count) return position;
            count -= piece;
        }
    }

    const uint64_t m_slots;
    T* const m_items;
    std::atomic<uint64_t> m_readPos{0};
    std::atomic<uint64_t> m_writePos{0};
};

// The buffer for one writer thread and one reader thread, with a signal for
// each side to wait on. The reader asks GetItemsReadAvailable, which resets
// the read signal first; when that answers 0 it waits on GetReadSignal() with
// a time-out and asks again. The writer does the same with the write side. A
// set signal means only that the other side has acted since the last count.
// Clear and the skips belong to the reading side.
template <class T>
class LRingBuffer : public LRingBufferThreadUnsafe<T> {
    using Base = LRingBufferThreadUnsafe<T>;

public:
    explicit LRingBuffer(unsigned long capacity) : Base(capacity) {}

    uint64_t GetItemsReadAvailable() {
        m_readSignal.Reset();
        return Base::GetItemsReadAvailable();
    }

    uint64_t GetItemsWriteAvailable() {
        m_writeSignal.Reset();
        return Base::GetItemsWriteAvailable();
    }

    void Write(const void* source, unsigned long count) {
        Base::Write(source, count);
        m_readSignal.Signal();
    }

    void Read(void* destination, unsigned long count) {
        Base::Read(destination, count);
        m_writeSignal.Signal();
    }

    void SkipForward(unsigned long count) {
        Base::SkipForward(count);
        m_writeSignal.Signal();
    }

    void SkipBackward(unsigned long count) {
        Base::SkipBackward(count);
        m_writeSignal.Signal();
    }

    // Set by every Write: there are items to read.
    LSignalObjectRef GetReadSignal() const { return m_readSignal; }
    // Set by every Read and skip: there may be room to write.
    LSignalObjectRef GetWriteSignal() const { return m_writeSignal; }

private:
    LSignalObject m_readSignal;
    LSignalObject m_writeSignal;
};

// The ring of bytes, with its counts named in bytes.
class LRingBufferBytes : public LRingBuffer<unsigned char> {
public:
    explicit LRingBufferBytes(unsigned long capacity) : LRingBuffer<unsigned char>(capacity) {}

    uint64_t GetBytesReadAvailable() { return GetItemsReadAvailable(); }
    uint64_t GetBytesWriteAvailable() { return GetItemsWriteAvailable(); }
};
