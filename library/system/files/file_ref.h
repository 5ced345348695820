#pragma once
// File objects over a POSIX descriptor. The class chosen decides how a file
// is opened and which advisory whole-file lock it holds: readers a shared
// lock, writers an exclusive one, so a file open for writing cannot be opened
// for reading and the reverse (also between two objects of one process).
// Every descriptor is close-on-exec. References (LFileRef, LReadFileRef,
// LWriteFileRef) never close; the owning classes close on Close, on a new
// Open and on destruction. Nothing here raises: opens leave the object
// closed, reads and writes give short counts (0 on error), seeks are silent.

#include <cstddef>
#include <cstdint>

#include "library/foundation/string_long.h"
#include "library/system/files/file.h"
#include "library/system/threads/process_interface.h"

class LFileRef {
public:
    LFileRef() = default;
    explicit LFileRef(int descriptor) : m_file(descriptor) {}
    LFileRef(const LFileRef&) = default;
    LFileRef& operator=(const LFileRef&) = default;

    bool IsOpen() const { return m_file != -1; }
    bool IsClosed() const { return m_file == -1; }
    int GetFileHandle() const { return m_file; }

    // Absolute; positions of 2^63 and above are ignored.
    void Seek64(uint64_t position);
    void Seek(unsigned long position) { Seek64(position); }
    void SeekOffset64(int64_t offset);
    void SeekOffset(int offset) { SeekOffset64(offset); }
    void SeekEnd64(int64_t offset);

    // 0 when the position cannot be had.
    uint64_t Tell64() const;
    unsigned long Tell() const { return static_cast<unsigned long>(Tell64()); }

    // Cuts the file at the current position.
    void Truncate();

    // 0 when closed or when the status cannot be read.
    uint64_t GetFileSizeBytes64() const;
    uint64_t GetFileSizeBytes() const { return GetFileSizeBytes64(); }

    // One read or write call: the bytes transferred, 0 on error or when closed.
    size_t _Read(void* buffer, size_t count);
    size_t _Write(const void* buffer, size_t count);
    // Closes the descriptor but keeps its number; the owners forget it.
    void _Close();

protected:
    int m_file = -1;
};

class LReadFileRef : public LFileRef {
public:
    LReadFileRef() = default;
    explicit LReadFileRef(int descriptor) : LFileRef(descriptor) {}

    size_t Read(void* buffer, size_t count) { return _Read(buffer, count); }

    // Little-endian; bytes that could not be read count as 0.
    unsigned char ReadInt8();
    unsigned short ReadUInt16();
    unsigned int ReadUInt32();

    // True only when every byte was read.
    bool ReadUInt16(unsigned short& value);
    bool ReadUInt32(unsigned int& value);
    bool ReadUInt64(unsigned long long& value);

    // One line, read a byte at a time. CR or LF ends it; the other one of the
    // pair right after it belongs to the same line end (CR LF and LF CR),
    // anything else is given back, so CR CR is two line ends. At most size - 1
    // characters are kept, the rest of a longer line is dropped, and the line
    // is always terminated. True after a line end, and at the end of the file
    // when at least one character was stored.
    bool ReadLine(char* line, size_t size);
    bool ReadLineUTF8(char* line, size_t size) { return ReadLine(line, size); }
    // The same rules without a length limit; the line replaces the text.
    bool ReadLine(LStringLongTemplate<char>& line);

    // One length-prefixed string (see WriteStringLenUTF8) into a 260-byte
    // buffer: at most 259 bytes are kept and the rest of a longer string is
    // passed over, so the next read starts after it.
    void ReadStringLenUTF8(char* text);
    // Up to size bytes, terminated after what was read (text holds size + 1).
    void ReadStringUTF8(char* text, size_t size);

private:
    // The next byte, or -1 at the end of the file or on error.
    int NextByte();
    // After a line end c: consumes the other one of the pair, else gives the
    // byte back.
    void ConsumeLineEndPair(int c);
};

class LWriteFileRef : public LReadFileRef {
public:
    LWriteFileRef() = default;
    explicit LWriteFileRef(int descriptor) : LReadFileRef(descriptor) {}

    size_t Write(const void* buffer, size_t count) { return _Write(buffer, count); }

    // Little-endian; nothing is reported.
    void WriteUInt8(unsigned char value);
    void WriteUInt32(unsigned int value);

    // The text's bytes without the terminator; true when all were written.
    bool WriteString(const char* text);
    bool WriteStringUTF8(const char* text) { return WriteString(text); }
    bool WriteString(const LStringLongTemplate<char>& text);

    // A length byte (below 255), or 255 and a 32-bit little-endian length,
    // then the bytes without a terminator.
    void WriteStringLenUTF8(const char* text);
    // The text and "\r\n", respectively "\n".
    bool WriteLineCRLF(const char* text);
    bool WriteLineLF(const char* text);
};

// The library's printf into the file in one write; answers the length of the
// formatted text, also when the file is closed.
size_t fprintf(LWriteFileRef& file, const char* format, ...);

class LReadFile : public LReadFileRef {
public:
    LReadFile() = default;
    // Takes ownership of the descriptor.
    explicit LReadFile(int descriptor) : LReadFileRef(descriptor) {}
    // Shared lock, not waiting.
    explicit LReadFile(const char* path) { Open(path); }
    // Shared lock, waiting up to ms.
    LReadFile(const char* path, unsigned int ms) { Open(path, ms); }
    ~LReadFile() { Close(); }
    LReadFile(const LReadFile&) = delete;
    LReadFile& operator=(const LReadFile&) = delete;

    bool Open(const char* path);
    bool Open(const char* path, unsigned int ms);
    void Close();

    // Closes its own descriptor and takes the other's, leaving the other closed.
    void AssignFileHandle(LReadFile& other);

protected:
    bool Adopt(int descriptor);
};

class LWriteFile : public LWriteFileRef {
public:
    LWriteFile() = default;
    // Takes ownership of the descriptor.
    explicit LWriteFile(int descriptor) : LWriteFileRef(descriptor) {}
    // Created or truncated, exclusive lock, not waiting.
    explicit LWriteFile(const char* path) { Open(path); }
    // Exclusive lock waiting up to ms; truncated only once the lock is held.
    LWriteFile(const char* path, unsigned int ms) { Open(path, ms); }
    ~LWriteFile() { Close(); }
    LWriteFile(const LWriteFile&) = delete;
    LWriteFile& operator=(const LWriteFile&) = delete;

    bool Open(const char* path);
    bool Open(const char* path, unsigned int ms);
    // Fails when the file exists.
    bool OpenNew(const char* path);
    void Close();

protected:
    bool Adopt(int descriptor);
};

// Read only, without a lock: opens also while a writer holds the file.
class LSharedReadFile : public LReadFile {
public:
    LSharedReadFile() = default;
    explicit LSharedReadFile(const char* path) { Open(path); }

    bool Open(const char* path);
};

// Created or truncated under a shared lock.
class LSharedWriteFile : public LWriteFile {
public:
    LSharedWriteFile() = default;
    explicit LSharedWriteFile(const char* path) { Open(path); }

    bool Open(const char* path);
};

class LReadWriteFile : public LWriteFile {
public:
    LReadWriteFile() = default;
    explicit LReadWriteFile(int descriptor) : LWriteFile(descriptor) {}
};

// Read and write, created when missing, never truncated, under a shared lock.
class LSharedReadWriteFile : public LReadWriteFile {
public:
    explicit LSharedReadWriteFile(const char* path);
};

// Built closed; the diagnostics log keeps one.
class LAppendFile : public LWriteFile {
public:
    LAppendFile() = default;
};

// Tries the lock operation (LOCK_SH or LOCK_EX with LOCK_NB) at once, then
// again after pauses that start at ms / 32 + 1 and double, giving up when the
// next pause would reach ms. 0 when the lock is held, -1 otherwise (at once
// for any failure other than the lock being held elsewhere).
int flocktimed(int descriptor, int operation, unsigned int ms);

// Writes a block in pieces of 10240 bytes, reporting the fraction written
// after each and looking for a stop request before each: 0 done, 1 stopped,
// 2 a piece could not be written whole.
LProcessResult LProcessFileWrite(LProcessInterface& process, LWriteFileRef& file, const void* data, size_t count);
// Reads a block in pieces of 10240 bytes the same way: 0 done, 1 stopped, 2
// a piece came back short.
LProcessResult LProcessFileRead(LProcessInterface& process, LReadFileRef& file, void* buffer, size_t count);
