/*
 * Buffers file bytes in a pre-buffer and serves them as bits through a 64-bit window whose top
 * m_bits bits are the unread ones. Refill moves whole bytes from the pre-buffer into the window.
 * It pulls a new block from the attached file when fewer than eight bytes remain. The readers take
 * bits from the top and call Refill as they run low.
 */
#include "library/soundfile/flac/flac_bit_reader.h"

#include <bit>
#include <cstring>

#include "library/system/files/file_ref.h"

namespace {

// The file is read in blocks of at most this many bytes.
constexpr unsigned long kFillBlock = 32767;
// Slack behind the pre-buffer so that an eight-byte load never reads past it.
constexpr unsigned long kSlack = 8;

}  // namespace

LBitReader::LBitReader(unsigned long capacity) : m_buffer(capacity + kSlack), m_capacity(capacity) {
    memset(m_buffer.get(), 0, capacity + kSlack);
}

// Unread bytes move to the front first, so the whole free tail is room; short reads repeat until n
// bytes arrive or a read returns 0.
unsigned long LBitReader::FillBuffer(LReadFileRef& file, unsigned long n) {
    if (m_begin > 0) {
        memmove(m_buffer.get(), m_buffer.get() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
    }
    const unsigned long room = m_capacity - m_end;
    if (n > room) n = room;
    unsigned long got = 0;
    while (got < n) {
        const size_t r = file.Read(m_buffer.get() + m_end + got, n - got);
        if (r == 0) break;
        got += static_cast<unsigned long>(r);
    }
    m_end += got;
    m_fed += got;
    memset(m_buffer.get() + m_end, 0, kSlack);
    return got;
}

void LBitReader::Clear() {
    m_begin = m_end = 0;
    m_window = 0;
    m_bits = 0;
    m_fed = 0;
}

void LBitReader::Refill() {
    if (m_end - m_begin < kSlack && m_file != nullptr) FillBuffer(*m_file, kFillBlock);
    const unsigned char* p = m_buffer.get() + m_begin;
    if (m_end - m_begin >= kSlack) {
        uint64_t word;
        memcpy(&word, p, sizeof word);
        if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
        // Whole bytes that fit below the counted bits without passing 63: m_bits 10 gives 6 bytes,
        // 58 bits.
        const unsigned take = (63 - m_bits) >> 3;
        // The bits below the counted ones are the stream's next bits, so an
        // overlap with what the window already holds is the same bits again.
        m_window |= word >> m_bits;
        m_bits += take * 8;
        m_begin += take;
        return;
    }
    // Fewer than eight bytes left: bytes go in one at a time while a full byte still fits.
    while (m_bits <= 56 && m_begin < m_end) {
        m_window |= uint64_t(m_buffer[m_begin++]) << (56 - m_bits);
        m_bits += 8;
    }
}

bool LBitReader::Ensure(unsigned n) {
    if (m_bits < n) Refill();
    return m_bits >= n;
}

bool LBitReader::Read(unsigned int& value, unsigned char n) {
    if (n > 32) return false;
    if (n == 0) {
        value = 0;
        return true;
    }
    if (!Ensure(n)) return false;
    value = static_cast<unsigned int>(m_window >> (64 - n));
    m_window <<= n;
    m_bits -= n;
    return true;
}

bool LBitReader::ReadSigned(int32_t& value, unsigned n) {
    if (n == 0) {
        value = 0;
        return true;
    }
    if (n > 32) {
        // The top bit only widens the sign; the low 32 bits are kept.
        unsigned int high = 0, low = 0;
        if (!Read(high, static_cast<unsigned char>(n - 32)) || !Read(low, 32)) return false;
        value = static_cast<int32_t>(low);
        return true;
    }
    unsigned int u = 0;
    if (!Read(u, static_cast<unsigned char>(n))) return false;
    const uint32_t sign = uint32_t(1) << (n - 1);
    // Sign extension: n 4 and u 14 (binary 1110) give (14 ^ 8) - 8 = -2.
    value = static_cast<int32_t>((u ^ sign) - sign);
    return true;
}

bool LBitReader::ReadUnary(uint32_t& zeros) {
    uint32_t count = 0;
    for (;;) {
        if (m_bits == 0) {
            Refill();
            if (m_bits == 0) return false;
        }
        // Only counted bits are searched, so a one among uncounted bits below cannot end the code.
        const uint64_t top = m_window & ~(~uint64_t(0) >> m_bits);
        if (top != 0) {
            const unsigned z = static_cast<unsigned>(__builtin_clzll(top));
            count += z;
            // Two shifts avoid a single 64-bit shift when z is 63, which C++ leaves undefined.
            m_window = (m_window << z) << 1;
            m_bits -= z + 1;
            zeros = count;
            return true;
        }
        count += m_bits;
        m_window = 0;
        m_bits = 0;
    }
}

bool LBitReader::ReadRiceSigned(int32_t* out, long long count, unsigned p) {
    for (long long i = 0; i < count; ++i) {
        if (m_bits < 40) Refill();
        const uint64_t window = m_window;
        if (window != 0) {
            const unsigned z = static_cast<unsigned>(__builtin_clzll(window));
            if (z + 1 + p <= m_bits) {
                const uint64_t rest = (window << z) << 1;
                // The p bits after the stop bit, shifted in two steps so p = 0 yields 0.
                const uint32_t u = (uint32_t(z) << p) | static_cast<uint32_t>((rest >> 1) >> (63 - p));
                m_window = rest << p;
                m_bits -= z + 1 + p;
                // Zigzag: u 4 becomes 2, u 3 becomes -2.
                out[i] = static_cast<int32_t>((u >> 1) ^ (0u - (u & 1)));
                continue;
            }
        }
        uint32_t q = 0;
        unsigned int r = 0;
        if (!ReadUnary(q) || !Read(r, static_cast<unsigned char>(p))) return false;
        const uint32_t u = (q << p) | r;
        out[i] = static_cast<int32_t>((u >> 1) ^ (0u - (u & 1)));
    }
    return true;
}

void LBitReader::AlignToByte() {
    // Refills add whole bytes, so m_bits & 7 is the bits left in the current byte.
    const unsigned drop = m_bits & 7;
    m_window <<= drop;
    m_bits -= drop;
}
