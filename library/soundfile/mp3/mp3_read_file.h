#pragma once
// An MP3 file as the decoder sees it: the open file, its size, where the
// audio starts (after ID3v2 tags and a tag frame) and ends (before an ID3v1
// tag), and where a LAME tag lies. Reads go through a buffer of its own, so
// the many small reads of header search and frame decoding cost no system
// call each.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "library/system/files/file_ref.h"

class LMP3ReadFile {
public:
    static constexpr size_t kBufferBytes = 32768;
    static constexpr uint64_t kID3v1Bytes = 128;

    LMP3ReadFile() = default;
    LMP3ReadFile(const LMP3ReadFile&) = delete;
    LMP3ReadFile& operator=(const LMP3ReadFile&) = delete;

    // Opens the path read-only; reads start at offset 0.
    bool Open(const char* path);
    // Takes over the descriptor of an open file (leaving `file` closed);
    // reads start at the offset the file had.
    void Assign(LSharedReadFile& file);
    bool IsOpen() const { return m_file.IsOpen(); }

    // Takes the file size; the audio ends before a trailing ID3v1 tag and
    // starts at 0 until the first frame is found. The offset stays as it was.
    void Init();

    // The bytes read, fewer at the end of the file or on an error.
    size_t Read(void* buffer, size_t count);
    void Seek(uint64_t offset) { m_position = offset; }
    void SeekOffset(int64_t offset) { m_position = uint64_t(int64_t(m_position) + offset); }
    uint64_t Tell() const { return m_position; }

    uint64_t GetFileSize() const { return m_fileSize; }
    uint64_t GetAudioStart() const { return m_audioStart; }
    uint64_t GetAudioEnd() const { return m_audioEnd; }
    uint64_t GetLameTagPosition() const { return m_lameTagPosition; }
    void SetAudioStart(uint64_t offset) { m_audioStart = offset; }
    void SetLameTagPosition(uint64_t offset) { m_lameTagPosition = offset; }
    uint64_t GetAudioLengthBytes() const { return m_audioEnd > m_audioStart ? m_audioEnd - m_audioStart : 0; }

private:
    bool Fill(uint64_t offset);

    LSharedReadFile m_file;
    uint64_t m_fileSize = 0;
    uint64_t m_audioStart = 0;
    uint64_t m_audioEnd = 0;
    uint64_t m_lameTagPosition = 0;

    std::unique_ptr<unsigned char[]> m_buffer;
    uint64_t m_bufferOffset = 0;  // file offset of the buffer's first byte
    size_t m_bufferFill = 0;
    uint64_t m_position = 0;
};
