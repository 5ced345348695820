#pragma once
// A file open for reading (shared lock) behind an 8192-byte buffer: small
// reads (typed values, lines) come from the buffer, large ones go straight to
// the descriptor. Its position is the logical one, the descriptor's less the
// bytes still unread in the buffer.

#include <cstddef>
#include <cstdint>

#include "library/system/files/file_ref.h"

class LReadFileBuffered : public LReadFile {
public:
    static constexpr size_t kBufferSize = 8192;

    LReadFileBuffered() = default;
    LReadFileBuffered(const char* path, unsigned int ms) { Open(path, ms); }

    bool Open(const char* path);
    bool Open(const char* path, unsigned int ms);
    void Close();

    // The number of bytes delivered; fewer than count only at the end of the
    // file or on error.
    size_t Read(void* buffer, size_t count);

    // CR or LF ends a line; only CR followed by LF is one line end, so LF CR
    // gives an empty line next. At most size - 1 characters are kept and the
    // rest of the line is dropped; the line is always terminated. True after
    // a line end, and at the end of the file when a character was kept.
    bool ReadLine(char* line, size_t size);

    // Copies up to count bytes that lie ahead into buffer without moving the
    // read position; answers how many. The next Read gives them again.
    size_t Peek(void* buffer, size_t count);

    uint64_t Tell64() const;
    unsigned long Tell() const { return static_cast<unsigned long>(Tell64()); }
    void Seek64(uint64_t position);
    int Seek(unsigned long position) {
        Seek64(position);
        return 0;
    }
    // Relative to the logical position.
    void SeekOffset64(int64_t offset);
    void SeekOffset(int offset) { SeekOffset64(offset); }

    // The unbuffered readers of the base would pass over the buffered bytes.
    unsigned char ReadInt8() = delete;
    unsigned short ReadUInt16() = delete;
    unsigned int ReadUInt32() = delete;
    bool ReadUInt16(unsigned short&) = delete;
    bool ReadUInt32(unsigned int&) = delete;
    bool ReadUInt64(unsigned long long&) = delete;
    bool ReadLineUTF8(char*, size_t) = delete;
    void SeekEnd64(int64_t) = delete;

private:
    void EmptyBuffer() { m_index = m_count = 0; }
    bool Refill();
    size_t Unread() const { return m_count - m_index; }

    unsigned char m_buffer[kBufferSize];
    unsigned long m_index = 0;  // next unread byte
    unsigned long m_count = 0;  // valid bytes
};
