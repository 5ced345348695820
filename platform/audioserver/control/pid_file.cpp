/*
 * Finds, reads and writes the file naming this user's server process. PathFor chooses the folder,
 * Read opens the file without following a link and checks its type and owner before parsing it,
 * and Publish writes a temporary file beside the target and renames it over the target, so a
 * reader sees either the old content or the whole new number. Publish stores the path that
 * Withdraw later uses, so Withdraw does nothing until Publish has found a path.
 */
#include "platform/audioserver/control/pid_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/cf/standard_folders.h"

namespace audioserver {

namespace {

// A real folder of the user that nobody else can write into.
bool IsFolderOf(const std::string& path, uid_t uid)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == uid &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

std::string PidFile::PathFor(uid_t uid)
{
    // For the process's own user the runtime folder decides, and an empty folder gives an empty
    // path.
    if (uid == getuid()) {
        const std::string folder = platform::cf::FindStandardFolder(platform::cf::StandardFolder::Runtime);
        return folder.empty() ? folder : folder + "/" + kPidFileName;
    }
    // Only root looks into another user's folders.
    if (geteuid() != 0) {
        return {};
    }
    const std::string id = std::to_string(uid);
    // For uid 1000 this tries /run/user/1000/zephon, then /tmp/zephon-1000, and the first that
    // passes IsFolderOf wins.
    for (const std::string& folder : {"/run/user/" + id + "/zephon", "/tmp/zephon-" + id}) {
        if (IsFolderOf(folder, uid)) {
            return folder + "/" + kPidFileName;
        }
    }
    return {};
}

pid_t PidFile::Read(const std::string& path, uid_t uid)
{
    if (path.empty()) {
        return 0;
    }
    // O_NOFOLLOW refuses a link as the last step, and O_NONBLOCK keeps the open from waiting on a
    // FIFO placed there; the fstat below then checks the opened file itself.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    char text[32] = {};
    struct stat info;
    ssize_t got = -1;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == uid) {
        // At most 31 bytes, which leaves room for the terminator.
        got = read(fd, text, sizeof text - 1);
    }
    close(fd);
    if (got <= 0) {
        return 0;
    }
    text[got] = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Only digits with at most one trailing newline pass: "1234\n" gives 1234, "12x" gives 0, and
    // negatives, 0 and 1 are refused by the lower bound.
    if (end == text || (*end != 0 && std::strcmp(end, "\n") != 0) || value <= 1 || value > 0x3fffffff) {
        return 0;
    }
    return static_cast<pid_t>(value);
}

bool PidFile::Publish()
{
    m_path = PathFor(getuid());
    if (m_path.empty()) {
        return false;
    }
    // mkstemp replaces the six X's in place, so it needs a writable, zero-terminated copy.
    std::string pattern = m_path + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        return false;
    }
    const std::string text = std::to_string(getpid()) + "\n";
    bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fchmod(fd, 0644) == 0;
    // close always runs, and its failure also fails the publish.
    ok = close(fd) == 0 && ok;
    // On any failure the temporary file is removed and the old file stays as it was.
    if (ok && rename(name.data(), m_path.c_str()) == 0) {
        return true;
    }
    unlink(name.data());
    return false;
}

void PidFile::Withdraw()
{
    // The file is left alone if a newer server has already replaced it with its own id.
    if (!m_path.empty() && Read(m_path, getuid()) == getpid()) {
        unlink(m_path.c_str());
    }
}

} // namespace audioserver
