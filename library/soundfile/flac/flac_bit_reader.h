#pragma once
// The bit input of the FLAC decoder: bytes read from the file in blocks land
// in a pre-buffer, and bits are taken most significant first through a
// 64-bit window. No file read happens per bit; when a file is attached the
// pre-buffer is topped up by itself whenever it runs low.

#include <cstdint>

#include "library/foundation/array.h"

class LReadFileRef;

class LBitReader {
public:
    explicit LBitReader(unsigned long capacity);
    LBitReader(const LBitReader&) = delete;
    LBitReader& operator=(const LBitReader&) = delete;

    // Reads up to n bytes (no more than there is room for) from the file and
    // appends them to the pre-buffer; the count read.
    unsigned long FillBuffer(LReadFileRef& file, unsigned long n);
    // The file that tops the pre-buffer up, or null for none.
    void AttachFile(LReadFileRef* file) { m_file = file; }

    // The next n bits (n ≤ 32), most significant first. False when n is above
    // 32 or the bits are not there; nothing is then taken.
    bool Read(unsigned int& value, unsigned char n);
    // n bits (n ≤ 33) as a two's-complement value.
    bool ReadSigned(int32_t& value, unsigned n);
    // Zeros up to and including the ending one; the count of zeros.
    bool ReadUnary(uint32_t& zeros);
    // count Rice-coded values of parameter p, zigzag-mapped to signed.
    bool ReadRiceSigned(int32_t* out, long long count, unsigned p);
    // Drops the bits up to the next byte boundary of the stream.
    void AlignToByte();

    unsigned long GetBytesInPreBuffer() const { return static_cast<unsigned long>(m_end - m_begin); }
    unsigned GetBitsRemaining() const { return m_bits; }
    // The bytes that the attached file fed in since the last Clear.
    uint64_t GetBytesFed() const { return m_fed; }
    void Clear();

private:
    // Tops the window up to at least 57 bits where the input allows.
    void Refill();
    bool Ensure(unsigned n);

    LArray<unsigned char> m_buffer;
    unsigned long m_capacity;
    unsigned long m_begin = 0;
    unsigned long m_end = 0;
    uint64_t m_window = 0;  // unread bits at the top; below them the stream's next bits or zeros
    unsigned m_bits = 0;
    uint64_t m_fed = 0;
    LReadFileRef* m_file = nullptr;
};
