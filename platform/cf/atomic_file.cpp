/*
 * Reads and replaces whole files with plain POSIX calls. FileDescriptor closes its descriptor on
 * every return path, and its Close reports the result so ReplaceFile can count a failed close as a
 * failed write. ReplaceFile makes a temporary file beside the target with mkostemp, sets its mode,
 * writes and fsyncs it, records its status and closes it. It then renames it over the target and
 * fsyncs the folder.
 */
#include "platform/cf/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform::cf {

namespace {

class FileDescriptor {
public:
    // A negative descriptor means there is none to close.
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and tells whether the close succeeded.
    bool Close()
    {
        // fd_ is cleared first so the destructor never closes it again, even when close fails.
        int fd = fd_;
        fd_ = -1;
        return close(fd) == 0;
    }

private:
    int fd_;
};

// Handles short writes and EINTR: if write takes 100 of 300 bytes, the loop continues with the
// remaining 200.
bool WriteAll(int fd, const char* bytes, size_t length)
{
    while (length > 0) {
        ssize_t written = write(fd, bytes, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

// "a/b/c" gives "a/b", "file" gives "." and "/file" gives "/".
std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

} // namespace

bool ReadWholeFile(const std::string& path, size_t maxLength, std::string& out, struct stat* info)
{
    FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return false;
    struct stat status;
    if (fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    // The size is checked before any allocation, so with maxLength 1024 a 2000-byte file is
    // rejected unread.
    if (status.st_size < 0 || static_cast<unsigned long long>(status.st_size) > maxLength)
        return false;
    std::string bytes;
    bytes.resize(static_cast<size_t>(status.st_size));
    size_t total = 0;
    while (total < bytes.size()) {
        ssize_t got = read(fd.get(), bytes.data() + total, bytes.size() - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break; // the file shrank meanwhile
        total += static_cast<size_t>(got);
    }
    bytes.resize(total);
    out.swap(bytes);
    if (info != nullptr)
        *info = status;
    return true;
}

bool ReplaceFile(const std::string& path, const std::string& bytes, mode_t mode, struct stat* info)
{
    if (path.empty())
        return false;
    std::string temp = path + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    // The six X's are replaced with a unique suffix; being in the same folder keeps the rename
    // within one filesystem.
    FileDescriptor fd(mkostemp(name.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    // Write access for group and others and all bits above 0777 are dropped, so 0666 becomes 0644
    // and 04755 becomes 0755.
    bool ok = fchmod(fd.get(), mode & ~mode_t(S_IWGRP | S_IWOTH) & 0777) == 0 && WriteAll(fd.get(), bytes.data(), bytes.size()) &&
              fsync(fd.get()) == 0;
    struct stat status;
    ok = ok && fstat(fd.get(), &status) == 0;
    // Close is called first so the descriptor is closed even when an earlier step failed.
    ok = fd.Close() && ok;
    if (!ok || rename(name.data(), path.c_str()) != 0) {
        unlink(name.data());
        return false;
    }
    // Syncing the folder makes the rename itself durable; if the folder cannot be opened the
    // result is still true.
    FileDescriptor folder(open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        fsync(folder.get());
    if (info != nullptr)
        *info = status;
    return true;
}

} // namespace platform::cf
