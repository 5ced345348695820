/*
 * Puts a 32 KiB read-ahead window over a shared read file. Seek and Tell only move a logical
 * position. Read copies bytes out of the window and refills it from the file whenever the position
 * falls outside it. Init must follow Open or Assign so that the file size is known and a trailing
 * ID3v1 tag is excluded from the audio.
 */
#include "library/soundfile/mp3/mp3_read_file.h"

#include <cstdint>
#include <cstring>

bool LMP3ReadFile::Open(const char* path) {
    // Emptying the window forces the next Read to refill from the newly opened file.
    m_bufferFill = 0;
    m_position = 0;
    return m_file.Open(path);
}

void LMP3ReadFile::Assign(LSharedReadFile& file) {
    m_bufferFill = 0;
    m_position = file.IsOpen() ? file.Tell64() : 0;
    m_file.AssignFileHandle(file);
}

void LMP3ReadFile::Init() {
    if (!IsOpen()) return;
    m_fileSize = m_file.GetFileSizeBytes64();
    m_audioEnd = m_fileSize;
    m_audioStart = 0;
    if (m_fileSize < kID3v1Bytes) return;
    // Init looks at the last 128 bytes, then puts the caller's position back.
    const uint64_t kept = m_position;
    unsigned char tag[kID3v1Bytes];
    Seek(m_fileSize - kID3v1Bytes);
    // A short read, or a tail that does not begin with the tag marker, leaves the audio end at the
    // file size.
    if (Read(tag, sizeof tag) == sizeof tag && memcmp(tag, "TAG", 3) == 0) m_audioEnd -= kID3v1Bytes;
    Seek(kept);
}

bool LMP3ReadFile::Fill(uint64_t offset) {
    if (!m_buffer) m_buffer.reset(new unsigned char[kBufferBytes]);
    m_bufferOffset = offset;
    m_bufferFill = 0;
    // Offsets past 2^63 cannot be sought to; nothing lies there.
    if (offset > uint64_t(INT64_MAX)) return false;
    m_file.Seek64(offset);
    // The loop repeats partial reads until the window is full or the file returns nothing.
    while (m_bufferFill < kBufferBytes) {
        const size_t n = m_file.Read(m_buffer.get() + m_bufferFill, kBufferBytes - m_bufferFill);
        if (n == 0) break;
        m_bufferFill += n;
    }
    // An offset at or past the end of the file fills nothing, so Read stops short.
    return m_bufferFill > 0;
}

size_t LMP3ReadFile::Read(void* buffer, size_t count) {
    if (!IsOpen()) return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    while (done < count) {
        const bool inside = m_position >= m_bufferOffset && m_position < m_bufferOffset + m_bufferFill;
        // The window is refilled starting exactly at the position, so at is then 0.
        if (!inside && !Fill(m_position)) break;
        const size_t at = size_t(m_position - m_bufferOffset);
        size_t n = m_bufferFill - at;
        if (n > count - done) n = count - done;
        memcpy(out + done, m_buffer.get() + at, n);
        done += n;
        m_position += n;
    }
    return done;
}
