#include "library/system/files/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "library/foundation/debug.h"

namespace {

constexpr mode_t kLockFileMode = 0600;
// A holder removes the file while it still holds the lock, so a newcomer may
// lock a file that is already gone; it then opens the path afresh. Only a
// run of such races can use up the attempts.
constexpr int kLockAttempts = 8;

// The locked descriptor still names the file at path.
bool IsFileAtPath(int descriptor, const char* path) {
    struct stat opened {}, named {};
    if (fstat(descriptor, &opened) != 0 || stat(path, &named) != 0) return false;
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}  // namespace

bool LLockFile::Lock(const char* path) {
    Release();
    LFile::ApplyNewFileExtension(m_path, path, ".lck");
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        const int descriptor = open(m_path, O_RDWR | O_CREAT | O_CLOEXEC, kLockFileMode);
        if (descriptor < 0) {
            LTRACEUNIXERRORMSG("LLockFile::Lock open: ");
            break;
        }
        if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            close(descriptor);
            break;
        }
        if (!IsFileAtPath(descriptor, m_path)) {
            close(descriptor);
            continue;
        }
        if (ftruncate(descriptor, 0) != 0) LTRACEUNIXERRORMSG("LLockFile::Lock ftruncate: ");
        m_file = descriptor;
        return true;
    }
    m_path[0] = 0;
    return false;
}

void LLockFile::Release() {
    if (m_file == -1) return;
    // Removed while still locked: nobody can take the lock of a file that
    // stays behind at the path.
    unlink(m_path);
    close(m_file);
    m_file = -1;
    m_path[0] = 0;
}
