/*
 * Finds the users who own the active session of each local seat from logind's seat files, and
 * builds a predicate that admits root and those users. ActiveSeatUsers checks for the seat0 file
 * first, then passes each entry of the seats folder not starting with a dot to ReadActiveUid and
 * keeps each uid once. Copies of the function from RootOrActiveSeatUser share one cache behind a
 * mutex, so concurrent callers see the same list, which is read again once a second has passed.
 */
#include "platform/xpc/active_session.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>

namespace xpc {

namespace {

// sizeof counts the terminating NUL, hence the "- 1" when matching and skipping the key.
constexpr char kActiveUidKey[] = "ACTIVE_UID=";
constexpr auto kRereadAfter = std::chrono::seconds(1);

// The value of "ACTIVE_UID=" in a seat's file; false when it has none.
bool ReadActiveUid(const std::string& path, uid_t* uid)
{
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        if (line.compare(0, sizeof kActiveUidKey - 1, kActiveUidKey) != 0) {
            continue;
        }
        const char* digits = line.c_str() + sizeof kActiveUidKey - 1;
        char* end = nullptr;
        errno = 0;
        const unsigned long long value = std::strtoull(digits, &end, 10);
        // Rejects an empty number, trailing text such as "1000x", a strtoull range error, and
        // values at or above the largest uid_t; a bad first "ACTIVE_UID=" line ends the search
        // without trying later lines.
        if (end == digits || *end != 0 || errno != 0 || value >= static_cast<uid_t>(-1)) {
            return false;
        }
        *uid = static_cast<uid_t>(value);
        return true;
    }
    return false;
}

} // namespace

bool IsLogindRunning(const std::string& stateFolder)
{
    struct stat info {};
    // lstat does not follow links, so a symlink named seat0 does not count as the seat's file.
    return ::lstat((stateFolder + "/seats/seat0").c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::vector<uid_t> ActiveSeatUsers(const std::string& stateFolder)
{
    std::vector<uid_t> users;
    if (!IsLogindRunning(stateFolder)) {
        return users;
    }
    const std::string seats = stateFolder + "/seats";
    DIR* folder = ::opendir(seats.c_str());
    if (!folder) {
        return users;
    }
    while (const dirent* entry = ::readdir(folder)) {
        // logind writes each file beside its name first and renames it.
        if (entry->d_name[0] == '.') {
            continue;
        }
        uid_t uid = 0;
        if (ReadActiveUid(seats + "/" + entry->d_name, &uid) &&
            std::find(users.begin(), users.end(), uid) == users.end()) {
            users.push_back(uid);
        }
    }
    ::closedir(folder);
    return users;
}

std::function<bool(uid_t)> RootOrActiveSeatUser(std::string stateFolder)
{
    struct Cache {
        std::mutex mutex;
        std::string folder;
        std::vector<uid_t> users;
        std::chrono::steady_clock::time_point readAt;
        bool read = false;
    };
    auto cache = std::make_shared<Cache>();
    cache->folder = std::move(stateFolder);
    return [cache](uid_t uid) {
        // Root is answered without taking the lock or reading any file.
        if (uid == 0) {
            return true;
        }
        std::lock_guard<std::mutex> lock(cache->mutex);
        const auto now = std::chrono::steady_clock::now();
        // The first call always reads; after a read at t=0, a call at t=0.5s uses the cached list
        // and one at t=1.0s reads again.
        if (!cache->read || now - cache->readAt >= kRereadAfter) {
            cache->users = ActiveSeatUsers(cache->folder);
            cache->readAt = now;
            cache->read = true;
        }
        return std::find(cache->users.begin(), cache->users.end(), uid) != cache->users.end();
    };
}

} // namespace xpc
