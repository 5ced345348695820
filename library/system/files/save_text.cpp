/*
 * Writes whole texts to files under an exclusive lock and, for the byte savers, tags the file with
 * a text-encoding extended attribute. Every public saver funnels into Save, which opens through
 * OpenForWriting (created when missing, never cut on open, lock awaited), then either seeks to the
 * end or truncates, writes in a loop and closes, reporting the first error number. SaveMarked
 * turns that number into a bool and sets the attribute whatever the write's result; the UTF-16
 * saver calls Save directly and so leaves the attribute alone. Truncation happens only once the
 * lock is held, so a writer that loses the lock leaves the contents as they were.
 */
#include "library/system/files/save_text.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "library/foundation/string_helpers.h"
#include "library/system/files/file.h"
#include "library/system/files/file_ref.h"
#include "library/system/text_encodings.h"

namespace {

constexpr unsigned int kWriteLockWaitMS = 500;
constexpr char kTextEncodingAttribute[] = "user.com.apple.TextEncoding";
constexpr char kTextEncodingUTF8[] = "utf-8;134217984";

// Opens for reading and writing without cutting the file, then waits for the
// exclusive lock; -1 (errno set) when either fails.
int OpenForWriting(const char* path) {
    // No O_TRUNC here: cutting the file before the lock is held would empty a file another writer
    // still owns; Save truncates afterwards.
    const int descriptor = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0) return -1;
    if (flocktimed(descriptor, LOCK_EX | LOCK_NB, kWriteLockWaitMS) != 0) {
        // A failed lock may leave errno at 0; EWOULDBLOCK stands in then, because Save returns
        // errno and a 0 there would read as success.
        const int error = errno != 0 ? errno : EWOULDBLOCK;
        close(descriptor);
        errno = error;
        return -1;
    }
    return descriptor;
}

bool WriteAll(int descriptor, const void* data, size_t count) {
    const auto* bytes = static_cast<const char*>(data);
    // A short write continues from where it stopped, EINTR retries the same chunk, and a write of
    // zero bytes counts as failure so the loop cannot spin.
    while (count > 0) {
        const ssize_t n = write(descriptor, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// 0 or the error number of the first step that failed.
int Save(const char* path, const void* data, size_t count, bool append) {
    const int descriptor = OpenForWriting(path);
    if (descriptor < 0) return errno;
    int error = 0;
    // Example: a 10-byte file replaced with 4 bytes ends as 4 bytes, not 10 with its first 4
    // overwritten.
    const bool placed = append ? lseek(descriptor, 0, SEEK_END) >= 0 : ftruncate(descriptor, 0) == 0;
    // errno may still be 0 after a zero-byte write, hence EIO as the fallback.
    if (!placed || !WriteAll(descriptor, data, count)) error = errno != 0 ? errno : EIO;
    // A close error is kept only when nothing failed earlier, so the first error wins.
    if (close(descriptor) != 0 && error == 0) error = errno;
    return error;
}

bool SaveMarked(const char* path, const char* text, size_t length, bool append) {
    // The attribute is set even when the write failed.
    const bool written = Save(path, text, length, append) == 0;
    LFile::SetFileAttributeTextEncodingUTF8(path);
    return written;
}

}  // namespace

void LFile::SetFileAttributeTextEncodingUTF8(const char* path) {
    // A file system without user attributes simply keeps no mark.
    setxattr(path, kTextEncodingAttribute, kTextEncodingUTF8, sizeof kTextEncodingUTF8 - 1, 0);
}

bool LSaveText(const char* path, const char* text) { return SaveMarked(path, text, strlen(text), false); }

bool LSaveText(const char* path, const LStringLongTemplate<char>& text) {
    return SaveMarked(path, text.c_str(), text.GetLength(), false);
}

bool LSaveTextAsUTF8(const char* path, const char* text) { return LSaveText(path, text); }

bool LSaveTextAsUTF8(const char* path, const LStringLongTemplate<char>& text) { return LSaveText(path, text); }

bool LSaveAppendText(const char* path, const char* text) { return SaveMarked(path, text, strlen(text), true); }

bool LSaveAppendText(const char* path, const LStringLongTemplate<char>& text) {
    return SaveMarked(path, text.c_str(), text.GetLength(), true);
}

bool LSaveAppendTextAsUTF8(const char* path, const LStringLongTemplate<char>& text) {
    return LSaveAppendText(path, text);
}

int LSaveTextAsUnicodeBOM(const char* path, const LStringLongTemplate<char>& text) {
    // One unit per byte and the terminator hold every text; the mark goes first.
    LStringLongTemplate<unsigned short> units;
    // Room for the mark, one unit per input byte and the terminator: a 5-byte text asks for 7
    // units.
    if (!units.GrowToSize(text.GetLength() + 2)) return ENOMEM;
    units.get()[0] = 0xFEFF;
    LCopyUnicodeFromUTF8(units.get() + 1, text.c_str(), text.GetLength() + 1);
    // The count covers the mark and the converted units up to the terminator, so the terminator is
    // not written; the byte count is twice this.
    const size_t count = 1 + lstrlen(units.get() + 1);
    return Save(path, units.get(), count * sizeof(unsigned short), false);
}
