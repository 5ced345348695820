#pragma once
// Byte-wise reading for the decoders: bytes come from a block read ahead
// from the stream, so a decoder that takes one byte at a time does not pay a
// stream call for each. On destruction (or Finish) the stream is put back
// where the decoder's reading ended, as if every byte had been read alone.

#include <cstddef>
#include <cstdint>
#include <cstring>

// The bytes from the stream's position to its end. A decoder that cannot
// succeed on fewer refuses a declared size before it allocates for it.
template <class Stream>
uint64_t LCodecBytesLeft(Stream& stream) {
    const uint64_t size = stream.GetSize();
    const uint64_t at = stream.Tell64();
    return at < size ? size - at : 0;
}

template <class Stream>
class LCodecByteReader {
public:
    explicit LCodecByteReader(Stream& stream) : m_stream(stream) {}
    ~LCodecByteReader() { Finish(); }
    LCodecByteReader(const LCodecByteReader&) = delete;
    LCodecByteReader& operator=(const LCodecByteReader&) = delete;

    bool Byte(unsigned char& value) {
        if (m_next == m_count && !Refill()) return false;
        value = m_block[m_next++];
        return true;
    }

    // The next byte without taking it.
    bool PeekByte(unsigned char& value) {
        if (m_next == m_count && !Refill()) return false;
        value = m_block[m_next];
        return true;
    }

    // The count copied: fewer than n only at the end of the data.
    size_t Read(unsigned char* destination, size_t n) {
        size_t done = 0;
        while (done < n) {
            if (m_next == m_count) {
                // Large reads skip the block.
                if (n - done >= kDirectRead) return done + m_stream.Read(destination + done, n - done);
                if (!Refill()) return done;
            }
            const size_t piece = n - done < m_count - m_next ? n - done : m_count - m_next;
            memcpy(destination + done, m_block + m_next, piece);
            m_next += piece;
            done += piece;
        }
        return done;
    }

    // The next n bytes in one piece: where they lie when the stream keeps
    // its data in memory, else copied into spare (n bytes at least); null
    // when fewer are left.
    const unsigned char* Take(size_t n, unsigned char* spare) {
        if constexpr (requires(Stream& s) { s.ReadInPlace(n); }) {
            if (m_next == m_count) {
                if (const unsigned char* bytes = m_stream.ReadInPlace(n)) return bytes;
            }
        }
        return Read(spare, n) == n ? spare : nullptr;
    }

    bool ReadUInt16LE(unsigned short& value) {
        unsigned char b[2];
        if (Read(b, 2) != 2) return false;
        value = static_cast<unsigned short>(b[0] | b[1] << 8);
        return true;
    }
    bool ReadUInt16BE(unsigned short& value) {
        unsigned char b[2];
        if (Read(b, 2) != 2) return false;
        value = static_cast<unsigned short>(b[0] << 8 | b[1]);
        return true;
    }
    bool ReadUInt32LE(unsigned int& value) {
        unsigned char b[4];
        if (Read(b, 4) != 4) return false;
        value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return true;
    }

    // The bytes not read yet, in the block and in the stream.
    uint64_t Left() { return LCodecBytesLeft(m_stream) + (m_count - m_next); }

    // Gives the unread bytes of the block back to the stream.
    void Finish() {
        if (m_next < m_count) m_stream.Seek64(m_stream.Tell64() - (m_count - m_next));
        m_next = m_count = 0;
    }

private:
    static constexpr size_t kBlockSize = 16384;
    static constexpr size_t kDirectRead = 4096;

    bool Refill() {
        m_next = 0;
        m_count = m_stream.Read(m_block, kBlockSize);
        return m_count != 0;
    }

    Stream& m_stream;
    size_t m_next = 0;
    size_t m_count = 0;
    unsigned char m_block[kBlockSize];
};
