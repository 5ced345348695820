#pragma once
// The file in which a running audio server names its process, in the
// runtime folder of its user, so that a restart finds the one to stop.
//
// What the file says is only a hint: it lies in a folder its user can
// write, so a reader checks the process it names (see server_process.h).

#include <sys/types.h>

#include <string>

namespace audioserver {

constexpr const char kPidFileName[] = "audioserver.pid";

class PidFile {
public:
    // The file of this process's user (its own runtime folder), or of
    // another user when this process is root: in /run/user/UID/zephon, else
    // in /tmp/zephon-UID, the first of them that is a folder of that user
    // closed to others. Empty when there is none.
    static std::string PathFor(uid_t uid);

    // The process id the file names: the file must be a regular file (not a
    // link) of the user holding one decimal number. 0 when there is none.
    static pid_t Read(const std::string& path, uid_t uid);

    // Names this process in the file of its user, replacing the file at once.
    bool Publish();
    // Removes the file if it still names this process.
    void Withdraw();

private:
    std::string m_path;
};

} // namespace audioserver
