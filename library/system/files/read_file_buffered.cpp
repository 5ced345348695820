/*
 * Wraps LReadFile with an 8192-byte buffer tracked by m_index and m_count, so Unread() is the
 * buffered bytes not yet delivered. Read, ReadLine and Peek draw from the buffer and call _Read
 * either to refill it or to bypass it. Tell64 and the seeks convert between the descriptor's
 * position and the logical one by that unread count. Open, Close and each seek that moves the
 * descriptor empty the buffer.
 */
#include "library/system/files/read_file_buffered.h"

#include <cstring>

namespace {

// Larger reads skip the buffer when it is empty.
constexpr size_t kDirectReadAbove = 256;
// Seek64 ignores positions from 2^63 up, which do not fit a signed 64-bit offset.
constexpr uint64_t kFirstIgnoredPosition = uint64_t(1) << 63;

}  // namespace

bool LReadFileBuffered::Open(const char* path) {
    // Bytes buffered from a previous file must not be served from the new one.
    EmptyBuffer();
    return LReadFile::Open(path);
}

bool LReadFileBuffered::Open(const char* path, unsigned int ms) {
    EmptyBuffer();
    return LReadFile::Open(path, ms);
}

void LReadFileBuffered::Close() {
    EmptyBuffer();
    LReadFile::Close();
}

bool LReadFileBuffered::Refill() {
    m_index = 0;
    // Called only when Unread() is 0, so replacing the contents loses no bytes.
    m_count = _Read(m_buffer, kBufferSize);
    return m_count > 0;
}

size_t LReadFileBuffered::Read(void* buffer, size_t count) {
    unsigned char* out = static_cast<unsigned char*>(buffer);
    size_t total = 0;
    while (total < count) {
        size_t wanted = count - total;
        if (Unread() == 0) {
            // With an empty buffer a large request loops _Read straight into the caller's memory;
            // for 1000 bytes with 100 buffered, the first pass copies the 100 and the next pass
            // reads the other 900 directly.
            if (wanted > kDirectReadAbove) {
                while (total < count) {
                    const size_t n = _Read(out + total, count - total);
                    if (n == 0) break;
                    total += n;
                }
                return total;
            }
            if (!Refill()) return total;
        }
        const size_t n = wanted < Unread() ? wanted : Unread();
        // The fixed-size cases copy the same bytes as the default, using a constant length.
        switch (n) {
            case 1: out[total] = m_buffer[m_index]; break;
            case 2: memcpy(out + total, m_buffer + m_index, 2); break;
            case 4: memcpy(out + total, m_buffer + m_index, 4); break;
            case 8: memcpy(out + total, m_buffer + m_index, 8); break;
            default: memcpy(out + total, m_buffer + m_index, n); break;
        }
        m_index += n;
        total += n;
    }
    return total;
}

bool LReadFileBuffered::ReadLine(char* line, size_t size) {
    if (size == 0) return false;
    size_t stored = 0;
    for (;;) {
        if (Unread() == 0 && !Refill()) {
            // At the end of the file the line is terminated either way, but only a line with kept
            // characters counts as read.
            line[stored] = 0;
            return stored > 0;
        }
        const unsigned char c = m_buffer[m_index++];
        if (c == '\r') {
            // A CR at the end of the buffer refills it to look for an LF; if the file ends there,
            // the CR alone ends the line.
            if (Unread() > 0 || Refill()) {
                if (m_buffer[m_index] == '\n') ++m_index;
            }
            line[stored] = 0;
            return true;
        }
        if (c == '\n') {
            line[stored] = 0;
            return true;
        }
        // Characters past size - 1 are still consumed, so the next call starts after this line's
        // end.
        if (stored < size - 1) line[stored++] = char(c);
    }
}

uint64_t LReadFileBuffered::Tell64() const {
    const uint64_t position = LReadFile::Tell64();
    // The descriptor stands Unread() bytes ahead of the logical position; the guard keeps the
    // result from wrapping below 0.
    return position >= Unread() ? position - Unread() : 0;
}

void LReadFileBuffered::Seek64(uint64_t position) {
    if (position >= kFirstIgnoredPosition) return;
    LReadFile::Seek64(position);
    EmptyBuffer();
}

void LReadFileBuffered::SeekOffset64(int64_t offset) {
    int64_t move;
    // The descriptor is already past the unread bytes, so they are taken off the offset; on
    // overflow nothing moves and the buffer is kept.
    if (__builtin_sub_overflow(offset, int64_t(Unread()), &move)) return;
    LReadFile::SeekOffset64(move);
    EmptyBuffer();
}

size_t LReadFileBuffered::Peek(void* buffer, size_t count) {
    unsigned char* out = static_cast<unsigned char*>(buffer);
    size_t copied = count < Unread() ? count : Unread();
    memcpy(out, m_buffer + m_index, copied);
    if (copied == count) return copied;
    size_t fromFile = 0;
    if (Unread() == 0) {
        // An empty buffer takes the first bytes peeked, so the next Read
        // finds them there.
        m_index = 0;
        m_count = 0;
        // For example, a 10000-byte peek with an empty buffer puts 8192 bytes in the buffer and
        // reads 1808 directly.
        const size_t wanted = count < kBufferSize ? count : kBufferSize;
        while (m_count < wanted) {
            const size_t n = _Read(m_buffer + m_count, wanted - m_count);
            if (n == 0) break;
            m_count += n;
        }
        memcpy(out, m_buffer, m_count);
        copied = m_count;
        // Stops when the file ended before wanted, or when the whole request fitted in the buffer.
        if (copied < wanted || copied == count) return copied;
    }
    // The rest comes straight from the file, which is then moved back.
    while (copied + fromFile < count) {
        const size_t n = _Read(out + copied + fromFile, count - copied - fromFile);
        if (n == 0) break;
        fromFile += n;
    }
    // Moving back by the bytes read directly leaves the descriptor where the buffer's contents
    // end, so Unread() stays correct.
    if (fromFile > 0) LReadFile::SeekOffset64(-static_cast<int64_t>(fromFile));
    return copied + fromFile;
}
