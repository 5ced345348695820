/*
 * Wraps POSIX file descriptors under advisory flock locks. The _Open functions open a path and
 * take a shared or exclusive lock, either at once or by polling up to a timeout, and the owning
 * classes adopt the resulting descriptor into m_file; their Close sets it to -1. LFileRef provides
 * 64-bit seeking, size and raw reads and writes that retry on EINTR. The read and write classes
 * add little-endian integers, line reading that accepts CR, LF, CRLF or LFCR, and length-prefixed
 * strings. The process helpers move data in pieces, checking for a stop and reporting progress
 * between them.
 */
#include "library/system/files/file_ref.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdarg>
#include <cstring>

#include "library/foundation/byte_order.h"
#include "library/foundation/debug.h"
#include "library/foundation/formatted_print.h"
#include "library/foundation/string_writers.h"
#include "library/system/threads/thread.h"

namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the user's umask
// Seek64 ignores positions at or above 2^63, which a signed 64-bit offset cannot hold.
constexpr uint64_t kFirstIgnoredPosition = uint64_t(1) << 63;
// The piece size of LProcessFileWrite and LProcessFileRead. Between pieces they check for a stop
// and update progress.
constexpr size_t kProcessWritePiece = 10240;

// Closes the descriptor without disturbing errno, so callers can still ask
// why an open failed.
void CloseKeepingError(int descriptor) {
    const int error = errno;
    close(descriptor);
    errno = error;
}

// Only regular files are cut, as an open with O_TRUNC would: devices and
// pipes have no contents to cut.
bool TruncateRegularFile(int descriptor) {
    struct stat status {};
    if (fstat(descriptor, &status) != 0) return false;
    return !S_ISREG(status.st_mode) || ftruncate(descriptor, 0) == 0;
}

// Opens the file and takes the lock without waiting (ms 0 and wait false)
// or waiting up to ms; -1 when either fails. The file is truncated only once
// the lock is held, so a holder of the lock never sees it cut.
int OpenLocked(const char* path, int flags, int lock, bool wait, unsigned int ms, bool truncate) {
    // O_CLOEXEC keeps the descriptor out of programs started with exec.
    const int descriptor = open(path, flags | O_CLOEXEC, kNewFileMode);
    if (descriptor < 0) return -1;
    if (lock != 0) {
        // LOCK_NB is used on both paths: flocktimed polls rather than blocking.
        const int locked = wait ? flocktimed(descriptor, lock | LOCK_NB, ms) : flock(descriptor, lock | LOCK_NB);
        if (locked != 0) {
            CloseKeepingError(descriptor);
            return -1;
        }
    }
    if (truncate && !TruncateRegularFile(descriptor)) {
        LTRACEUNIXERRORMSG("LFile::_OpenWrite ftruncate: ");
        CloseKeepingError(descriptor);
        return -1;
    }
    return descriptor;
}

}  // namespace

// --- Openers ---

int LFile::_OpenRead(const char* path) {
    // Shared lock without waiting, so the open fails at once while another descriptor holds an
    // exclusive lock.
    return OpenLocked(path, O_RDONLY, LOCK_SH, false, 0, false);
}

int LFile::_OpenRead(const char* path, unsigned int ms) {
    return OpenLocked(path, O_RDONLY, LOCK_SH, true, ms, false);
}

int LFile::_OpenWrite(const char* path) {
    // Creates the file when it is missing, and truncates only after the exclusive lock is held.
    return OpenLocked(path, O_RDWR | O_CREAT, LOCK_EX, false, 0, true);
}

int LFile::_OpenWrite(const char* path, unsigned int ms) {
    return OpenLocked(path, O_RDWR | O_CREAT, LOCK_EX, true, ms, true);
}

int LFile::_OpenWriteNew(const char* path) {
    // O_EXCL fails when the path exists, so an existing file is never overwritten, and a new file
    // needs no truncation.
    return OpenLocked(path, O_RDWR | O_CREAT | O_EXCL, LOCK_EX, false, 0, false);
}

int LFile::_OpenWriteShared(const char* path) {
    // Truncates under a shared lock, so other shared holders can see the file cut.
    return OpenLocked(path, O_RDWR | O_CREAT, LOCK_SH, false, 0, true);
}

int LFile::_OpenReadShared(const char* path) {
    // Takes no lock at all.
    return OpenLocked(path, O_RDONLY, 0, false, 0, false);
}

int LFile::_OpenReadWriteShared(const char* path) {
    // Creates the file when it is missing, but neither truncates nor waits.
    return OpenLocked(path, O_RDWR | O_CREAT, LOCK_SH, false, 0, false);
}

bool LFile::LoadFile(const char* path, void* buffer, size_t count) {
    LReadFile file(path);
    if (!file.IsOpen()) return false;
    // True only when a single Read returned exactly count bytes. The file may hold more than that.
    return file.Read(buffer, count) == count;
}

bool LFile::TestFolderWritable(const char* folder) {
    char name[kLPathSize];
    // The probe name is the calling thread's id in hex, so threads probing the same folder at once
    // use different files.
    snprintf(name, sizeof(name), "%zx__wt", size_t(GetCurrentThreadId()));
    char probe[kLPathSize];
    MakeFilePath(probe, folder, name);
    // Waits up to 5000 ms for the exclusive lock. Creating and then deleting the probe is the
    // whole test.
    LWriteFile file(probe, 5000);
    if (!file.IsOpen()) return false;
    file.Close();
    DeleteFile(probe);
    return true;
}

int flocktimed(int descriptor, int operation, unsigned int ms) {
    // Polls a non-blocking flock, sleeping ms/32+1 ms and doubling the pause until it reaches ms.
    // For ms 1000 the sleeps are 32, 64, 128, 256 and 512 ms, 992 in all. Any error other than
    // EWOULDBLOCK returns -1 at once, and ms 0 makes a single attempt.
    uint64_t pause = ms / 32 + 1;  // 64 bits: the doubling must not wrap
    for (;;) {
        if (flock(descriptor, operation) == 0) return 0;
        if (errno != EWOULDBLOCK) return -1;
        Sleep(static_cast<unsigned int>(pause));
        pause *= 2;
        if (pause >= ms) return -1;
    }
}

// --- LFileRef ---

void LFileRef::Seek64(uint64_t position) {
    // Does nothing on a closed file or on a position past the signed range. lseek errors are not
    // reported.
    if (IsClosed() || position >= kFirstIgnoredPosition) return;
    lseek(m_file, off_t(position), SEEK_SET);
}

void LFileRef::SeekOffset64(int64_t offset) {
    if (IsClosed()) return;
    // A negative offset moves back; ConsumeLineEndPair uses -1 to step back one byte.
    lseek(m_file, off_t(offset), SEEK_CUR);
}

void LFileRef::SeekEnd64(int64_t offset) {
    if (IsClosed()) return;
    lseek(m_file, off_t(offset), SEEK_END);
}

uint64_t LFileRef::Tell64() const {
    if (IsClosed()) return 0;
    const off_t position = lseek(m_file, 0, SEEK_CUR);
    // A failed lseek reads as position 0.
    return position < 0 ? 0 : uint64_t(position);
}

void LFileRef::Truncate() {
    if (IsClosed()) return;
    // Cuts the file at the current position, dropping everything after it.
    if (ftruncate(m_file, off_t(Tell64())) != 0) LTRACEUNIXERRORMSG("LFileRef::Truncate: ");
}

uint64_t LFileRef::GetFileSizeBytes64() const {
    if (IsClosed()) return 0;
    struct stat status {};
    if (fstat(m_file, &status) != 0) {
        LTRACEUNIXERRORMSG("LFile::GetFileSizeBytes64 stat FAILED: ");
        return 0;
    }
    // 0 also for a closed file or a failed fstat, so 0 does not prove the file is empty.
    return status.st_size < 0 ? 0 : uint64_t(status.st_size);
}

size_t LFileRef::_Read(void* buffer, size_t count) {
    // A single read call, retried only on EINTR. It may return fewer bytes than asked, and returns
    // 0 for end of file, an error, a closed file or a count of 0.
    if (IsClosed() || count == 0) return 0;
    ssize_t n;
    do {
        n = read(m_file, buffer, count);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        LTRACEUNIXERRORMSG("LFileRef::_Read: ");
        return 0;
    }
    return size_t(n);
}

size_t LFileRef::_Write(const void* buffer, size_t count) {
    // A single write call, retried only on EINTR. A partial write returns its count, and an error
    // returns 0.
    if (IsClosed() || count == 0) return 0;
    ssize_t n;
    do {
        n = write(m_file, buffer, count);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        LTRACEUNIXERRORMSG("LFileRef::_Write: ");
        return 0;
    }
    return size_t(n);
}

void LFileRef::_Close() {
    if (IsClosed()) return;
    // Only logs a failed close. The owning classes' Close sets m_file to -1 afterwards either way.
    if (close(m_file) != 0) LTRACEUNIXERRORMSG("LFileRef::_Close: ");
}

// --- LReadFileRef ---

unsigned char LReadFileRef::ReadInt8() {
    unsigned char value = 0;
    Read(&value, 1);
    return value;
}

unsigned short LReadFileRef::ReadUInt16() {
    unsigned short value = 0;
    Read(&value, sizeof(value));
    // The file holds little-endian bytes. This form gives no sign of a short read, unlike the bool
    // forms below.
    LLittleEndianToNative(value);
    return value;
}

unsigned int LReadFileRef::ReadUInt32() {
    unsigned int value = 0;
    Read(&value, sizeof(value));
    LLittleEndianToNative(value);
    return value;
}

bool LReadFileRef::ReadUInt16(unsigned short& value) {
    // False when fewer than all the bytes were read. The value is converted only on success.
    if (Read(&value, sizeof(value)) != sizeof(value)) return false;
    LLittleEndianToNative(value);
    return true;
}

bool LReadFileRef::ReadUInt32(unsigned int& value) {
    if (Read(&value, sizeof(value)) != sizeof(value)) return false;
    LLittleEndianToNative(value);
    return true;
}

bool LReadFileRef::ReadUInt64(unsigned long long& value) {
    if (Read(&value, sizeof(value)) != sizeof(value)) return false;
    LLittleEndianToNative(value);
    return true;
}

int LReadFileRef::NextByte() {
    unsigned char c;
    // -1 marks end of file or an error, and cannot be confused with any byte from 0 to 255.
    return Read(&c, 1) == 1 ? c : -1;
}

// After a CR or LF, the other one is taken as part of the same line end, so CRLF and LFCR each
// count once while CR CR counts as two ends. Any other byte is stepped back over.
void LReadFileRef::ConsumeLineEndPair(int c) {
    const int next = NextByte();
    if (next == -1) return;
    const int pair = c == '\r' ? '\n' : '\r';
    if (next != pair) SeekOffset64(-1);
}

bool LReadFileRef::ReadLine(char* line, size_t size) {
    // Bytes beyond size-1 are read and dropped, so the next call starts at the next line. Returns
    // false only at end of file with nothing read, so an empty line in the middle returns true
    // with empty text.
    if (size == 0) return false;
    size_t stored = 0;
    for (;;) {
        const int c = NextByte();
        if (c == -1) {
            line[stored] = 0;
            return stored > 0;
        }
        if (c == '\r' || c == '\n') {
            ConsumeLineEndPair(c);
            line[stored] = 0;
            return true;
        }
        if (stored < size - 1) line[stored++] = char(c);
    }
}

bool LReadFileRef::ReadLine(LStringLongTemplate<char>& line) {
    line.Clear();
    for (;;) {
        const int c = NextByte();
        // A last line without a line end still returns true. False only at end of file with
        // nothing read.
        if (c == -1) return line.GetLength() > 0;
        if (c == '\r' || c == '\n') {
            ConsumeLineEndPair(c);
            return true;
        }
        line.Append(char(c));
    }
}

// --- LWriteFileRef ---

void LWriteFileRef::WriteUInt8(unsigned char value) {
    Write(&value, 1);
}

void LWriteFileRef::WriteUInt32(unsigned int value) {
    // Written little-endian, matching ReadUInt32.
    LNativeToLittleEndian(value);
    Write(&value, sizeof(value));
}

bool LWriteFileRef::WriteString(const char* text) {
    const size_t n = strlen(text);
    // The terminator is not written.
    return Write(text, n) == n;
}

// --- Owning classes ---

bool LReadFile::Adopt(int descriptor) {
    // Takes ownership of the descriptor after closing any it held. The -1 of a failed open leaves
    // the object closed and returns false.
    Close();
    m_file = descriptor;
    return IsOpen();
}

bool LReadFile::Open(const char* path) {
    Close();
    return Adopt(LFile::_OpenRead(path));
}

bool LReadFile::Open(const char* path, unsigned int ms) {
    Close();
    return Adopt(LFile::_OpenRead(path, ms));
}

void LReadFile::Close() {
    _Close();
    m_file = -1;
}

void LReadFile::AssignFileHandle(LReadFile& other) {
    // Moves the descriptor and leaves other at -1, so only one object closes it. Self-assignment
    // is ignored so that the object does not close its own descriptor.
    if (&other == this) return;
    Close();
    m_file = other.m_file;
    other.m_file = -1;
}

bool LWriteFile::Adopt(int descriptor) {
    Close();
    m_file = descriptor;
    return IsOpen();
}

bool LWriteFile::Open(const char* path) {
    Close();
    return Adopt(LFile::_OpenWrite(path));
}

bool LWriteFile::Open(const char* path, unsigned int ms) {
    Close();
    return Adopt(LFile::_OpenWrite(path, ms));
}

bool LWriteFile::OpenNew(const char* path) {
    Close();
    return Adopt(LFile::_OpenWriteNew(path));
}

void LWriteFile::Close() {
    _Close();
    m_file = -1;
}

bool LSharedReadFile::Open(const char* path) {
    Close();
    return Adopt(LFile::_OpenReadShared(path));
}

bool LSharedWriteFile::Open(const char* path) {
    Close();
    return Adopt(LFile::_OpenWriteShared(path));
}

LSharedReadWriteFile::LSharedReadWriteFile(const char* path) {
    // Takes a shared lock, creates the file when it is missing and never truncates it. A failed
    // open leaves the object closed.
    Adopt(LFile::_OpenReadWriteShared(path));
}

// Returns 1 before a piece once a stop is asked, 2 when a piece is written short, and 0 after the
// last piece. Example: 25000 bytes go as 10240, 10240 and 4520, with progress 0.41, 0.82 and 1. A
// count of 0 returns 0 without touching process.
LProcessResult LProcessFileWrite(LProcessInterface& process, LWriteFileRef& file, const void* data, size_t count) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    size_t written = 0;
    while (written < count) {
        if (process.IsToStop()) return 1;
        const size_t piece = count - written < kProcessWritePiece ? count - written : kProcessWritePiece;
        if (file.Write(bytes + written, piece) < piece) return 2;
        written += piece;
        process.SetProgress(double(written) / double(count));
    }
    return 0;
}

// --- Strings, lines and formatted text ---

namespace {

// A length byte of 255 means a 32-bit little-endian length follows. Shorter strings keep their
// length in that one byte.
constexpr unsigned char kLongLength = 255;

}  // namespace

// text must hold kLPathSize bytes. At most 259 bytes are kept and the rest is skipped by a
// relative seek, so the file is left at the next record; a 300-byte string keeps 259 and skips 41.
void LReadFileRef::ReadStringLenUTF8(char* text) {
    text[0] = 0;
    if (IsClosed()) return;
    unsigned char shortLength = 0;
    if (Read(&shortLength, 1) != 1) return;
    size_t length = shortLength;
    if (shortLength == kLongLength) {
        unsigned int longLength = 0;
        if (!ReadUInt32(longLength)) return;
        length = longLength;
    }
    const size_t kept = length < kLPathSize - 1 ? length : kLPathSize - 1;
    size_t got = 0;
    while (got < kept) {
        const size_t n = Read(text + got, kept - got);
        if (n == 0) break;
        got += n;
    }
    text[got] = 0;
    if (length > kept) SeekOffset64(static_cast<int64_t>(length - kept));
}

// Reads size bytes unless the file ends first. text needs size+1 bytes for the terminator.
void LReadFileRef::ReadStringUTF8(char* text, size_t size) {
    size_t got = 0;
    while (got < size) {
        const size_t n = Read(text + got, size - got);
        if (n == 0) break;
        got += n;
    }
    text[got] = 0;
}

bool LWriteFileRef::WriteString(const LStringLongTemplate<char>& text) {
    return Write(text.c_str(), text.GetLength()) == text.GetLength();
}

// Lengths up to 254 take one byte. From 255 up, the marker byte comes first and then a 32-bit
// length, so 300 is written as 255 followed by 300 in four bytes.
void LWriteFileRef::WriteStringLenUTF8(const char* text) {
    const size_t length = strlen(text);
    if (length < kLongLength) {
        WriteUInt8(static_cast<unsigned char>(length));
    } else {
        WriteUInt8(kLongLength);
        WriteUInt32(static_cast<unsigned int>(length));
    }
    Write(text, length);
}

bool LWriteFileRef::WriteLineCRLF(const char* text) {
    // The line end is written even when the text fell short. Success is reported only when both
    // were written whole.
    const bool line = WriteString(text);
    return WriteString("\r\n") && line;
}

bool LWriteFileRef::WriteLineLF(const char* text) {
    const bool line = WriteString(text);
    return WriteString("\n") && line;
}

// The text is formatted into a growable string first, so no fixed buffer limits it. The formatted
// length is returned even when the write fell short.
size_t fprintf(LWriteFileRef& file, const char* format, ...) {
    LStringLongTemplate<char> text;
    {
        LStringLongTemplateWriter<char> writer(text);
        va_list args;
        va_start(args, format);
        tplprintf(writer, format, args);
        va_end(args);
    }
    file.WriteString(text);
    return text.GetLength();
}

// Follows the same piece, stop and progress rules as LProcessFileWrite, reading into buffer. A
// short piece, end of file included, gives 2.
LProcessResult LProcessFileRead(LProcessInterface& process, LReadFileRef& file, void* buffer, size_t count) {
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    while (done < count) {
        if (process.IsToStop()) return 1;
        const size_t piece = count - done < kProcessWritePiece ? count - done : kProcessWritePiece;
        if (file.Read(bytes + done, piece) < piece) return 2;
        done += piece;
        process.SetProgress(double(done) / double(count));
    }
    return 0;
}
