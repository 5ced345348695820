/*
 * Keeps each domain's preferences in one property-list file and serves reads and writes on it.
 * Reads go through CurrentValues, which keeps a process-wide cache of parsed dictionaries keyed by
 * file path under a mutex. It trusts an entry only while a fresh stat still matches the entry's
 * stamp and that stamp is not recent. Writes go through ModifyDomain, which takes an flock on
 * "<path>.lock" and rereads the file. It then applies the caller's change to a mutable copy,
 * writes the result as XML with ReplaceFile and drops the cache entry.
 */
#include "platform/cf/preferences.h"

#include "platform/cf/atomic_file.h"
#include "platform/cf/plist_file.h"
#include "platform/cf/property_list.h"
#include "platform/cf/standard_folders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>

namespace platform::cf {

namespace {

constexpr size_t kMaxFileLength = 16u * 1024 * 1024;
constexpr mode_t kFileMode = 0600;

// Identifies one version of a file on disk.
struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};
    struct timespec changed {};

    // A change of device, inode, size or either time gives a different stamp; st_mtim and st_ctim
    // carry nanoseconds.
    static Stamp Of(const struct stat& info)
    {
        return Stamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
    }

    bool operator==(const Stamp& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }

    // File times are coarse on some file systems, and an inode number can come
    // back for the next file: a stamp this young does not prove the file
    // unchanged.
    bool IsRecent() const
    {
        struct timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        // Example: a file changed at second 100 and checked at second 101 counts as recent, so it
        // is read again even when the stamp matches.
        return now.tv_sec - changed.tv_sec < 2 || now.tv_sec - modified.tv_sec < 2;
    }
};

struct CacheEntry {
    Stamp stamp;
    // The cache's own reference. Callers get a second one, so a dictionary handed out stays alive
    // after its entry is dropped.
    OwnedRef<const Dictionary> values;
};

std::mutex gCacheMutex;
std::map<std::string, CacheEntry> gCache; // by file path

class LockFile {
public:
    explicit LockFile(const std::string& path)
        : fd_(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, kFileMode))
    {
        if (fd_ < 0)
            return;
        // When a signal interrupts the wait, flock is tried again; any other error leaves the
        // object unlocked.
        while (flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~LockFile()
    {
        if (fd_ >= 0)
            close(fd_); // drops the lock
    }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    bool IsLocked() const { return fd_ >= 0; }

private:
    int fd_;
};

bool IsValidDomain(std::string_view domain)
{
    // Keeps the domain a single path component, so "../x" or "a/b" cannot reach outside the
    // folder.
    if (domain.empty() || domain == "." || domain == "..")
        return false;
    return domain.find('/') == std::string_view::npos && domain.find('\0') == std::string_view::npos;
}

std::string DomainPath(std::string_view domain)
{
    if (!IsValidDomain(domain))
        return {};
    std::string folder = FindStandardFolder(StandardFolder::Preferences);
    if (folder.empty())
        return {};
    // Example: domain "app" gives "<folder>/app.plist".
    return folder + "/" + std::string(domain) + ".plist";
}

const Dictionary* ParseDomain(const std::string& bytes)
{
    OwnedRef<const Object> root(CreatePropertyListFromData(bytes.data(), bytes.size()));
    if (As<Dictionary>(root.get()) == nullptr)
        return nullptr;
    return static_cast<const Dictionary*>(root.release());
}

// The domain's values as the file holds them now (borrowed from the cache
// only while the file is unchanged); null when there is no file or it does
// not hold a dictionary.
OwnedRef<const Dictionary> CurrentValues(const std::string& path)
{
    std::lock_guard<std::mutex> lock(gCacheMutex);
    struct stat info;
    // A missing file also drops its cache entry, so a file later created at the path is parsed
    // afresh.
    if (stat(path.c_str(), &info) != 0) {
        gCache.erase(path);
        return {};
    }
    auto cached = gCache.find(path);
    if (cached != gCache.end() && cached->second.stamp == Stamp::Of(info) && !cached->second.stamp.IsRecent())
        return OwnedRef<const Dictionary>::Retained(cached->second.values.get());
    // A changed or recent file is read again. A file that fails to parse is not cached and gives
    // null.
    gCache.erase(path);
    std::string bytes;
    if (!ReadWholeFile(path, kMaxFileLength, bytes, &info))
        return {};
    OwnedRef<const Dictionary> values(ParseDomain(bytes));
    if (!values)
        return {};
    // The cache takes its own reference, and values is returned with the caller's.
    gCache[path] = CacheEntry{Stamp::Of(info), OwnedRef<const Dictionary>::Retained(values.get())};
    return values;
}

void ForgetCached(const std::string& path)
{
    std::lock_guard<std::mutex> lock(gCacheMutex);
    gCache.erase(path);
}

// Runs change on the domain's current values under the domain's lock and
// writes the result when it differs.
bool ModifyDomain(std::string_view domain, const std::function<bool(Dictionary*)>& change)
{
    std::string path = DomainPath(domain);
    if (path.empty())
        return false;
    // The lock is held until return, across reading, changing and replacing the file, so a
    // concurrent writer cannot lose this change.
    LockFile lock(path + ".lock");
    if (!lock.IsLocked())
        return false;

    OwnedRef<Dictionary> values(Dictionary::CreateMutable());
    struct stat info;
    // lstat reports on the path itself without following a link.
    if (lstat(path.c_str(), &info) == 0) {
        std::string bytes;
        if (!ReadWholeFile(path, kMaxFileLength, bytes))
            return false; // unreadable: leave it for the user rather than overwrite it
        OwnedRef<const Dictionary> current(ParseDomain(bytes));
        if (current)
            values.reset(Dictionary::CreateMutableCopy(current.get()));
        else
            rename(path.c_str(), (path + ".corrupt").c_str()); // keep the damaged file's bytes
    } else if (errno != ENOENT) {
        return false;
    }

    OwnedRef<const Dictionary> before(Dictionary::CreateCopy(values.get()));
    // When change returns false, the file is left untouched.
    if (!change(values.get()))
        return false;
    // An unchanged dictionary is not written while the file exists. When there is no file, as
    // after a corrupt one is moved aside, it is written even if empty.
    if (Equal(before.get(), values.get()) && lstat(path.c_str(), &info) == 0)
        return true;
    std::string bytes;
    if (!CreatePropertyListData(values.get(), PropertyListFormat::XML, bytes))
        return false;
    bool written = ReplaceFile(path, bytes, kFileMode);
    // The cache entry is dropped whether or not the write succeeded.
    ForgetCached(path);
    return written;
}

} // namespace

ObjectRef CopyPreferenceValue(std::string_view key, std::string_view domain)
{
    std::string path = DomainPath(domain);
    if (path.empty())
        return nullptr;
    OwnedRef<const Dictionary> values = CurrentValues(path);
    // Retain gives the caller its own reference, and the dictionary's reference is released when
    // values goes out of scope.
    return values ? Retain(values->Get(key)) : nullptr;
}

bool SetPreferenceValue(std::string_view key, ObjectRef value, std::string_view domain)
{
    if (value == nullptr)
        return ModifyDomain(domain, [&](Dictionary* values) { return values->Remove(key); });
    // The deep copy is made before locking, so a value that is no property list fails without
    // touching the file. Later changes to a mutable value the caller holds do not reach the store.
    OwnedRef<const Object> copy(CreateDeepCopy(value, Mutability::Immutable));
    if (!copy)
        return false;
    return ModifyDomain(domain, [&](Dictionary* values) { return values->Set(key, copy.get()); });
}

bool SetPreferenceValues(const Dictionary* values, const std::vector<std::string>& removeKeys, std::string_view domain)
{
    OwnedRef<const Object> copy;
    if (values != nullptr) {
        copy.reset(CreateDeepCopy(values, Mutability::Immutable));
        if (!copy)
            return false;
    }
    return ModifyDomain(domain, [&](Dictionary* current) {
        // ok is placed after each call so every Set and Remove still runs once one fails, but any
        // failure makes change return false and nothing is written. Removals come after sets, so a
        // key in both lists ends up removed.
        bool ok = true;
        if (copy) {
            As<Dictionary>(copy.get())->ForEach([&](const String* key, ObjectRef value) { ok = current->Set(key, value) && ok; });
        }
        for (const std::string& key : removeKeys)
            ok = current->Remove(key) && ok;
        return ok;
    });
}

const Array* CopyPreferenceKeyList(std::string_view domain)
{
    std::string path = DomainPath(domain);
    if (path.empty())
        return nullptr;
    OwnedRef<const Dictionary> values = CurrentValues(path);
    // Null both when the domain has no file and when its dictionary is empty.
    if (!values || values->Count() == 0)
        return nullptr;
    return values->CopyKeys();
}

bool SynchronizePreferences(std::string_view domain)
{
    std::string path = DomainPath(domain);
    if (path.empty())
        return false;
    // Writes need no flushing here. Dropping the entry makes the next read stat and parse the
    // file.
    ForgetCached(path);
    return true;
}

std::string PreferencesFilePath(std::string_view domain)
{
    return DomainPath(domain);
}

} // namespace platform::cf
