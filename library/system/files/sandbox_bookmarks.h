#pragma once
// The register of files and folders outside the program's container that
// the user chose, kept across launches as bookmarks in the user defaults
// (the settings domain): under "SECURITY_BOOKMARK_KEYS" the array of keys,
// under each key the bookmark data of one item. On this system there is no
// sandbox to enter: a bookmark is the path and the file's identity (device
// and inode), and resolving it checks that the same file is still there.
// Paths compare without regard to case.
//
// The manager's lists and key array have no lock: registration, look-ups and
// Release are for one thread. Each item guards its own fields.

#include <cstdint>

#include "library/foundation/list.h"
#include "library/foundation/string_list.h"
#include "library/system/cf/cf_types.h"
#include "library/system/files/file.h"
#include "library/system/threads/lock_object.h"

inline constexpr const char* kLSandboxBookmarkKeysKey = "SECURITY_BOOKMARK_KEYS";

class LSandboxBookmarkItem : public LListable {
public:
    LSandboxBookmarkItem() = default;
    ~LSandboxBookmarkItem();
    LSandboxBookmarkItem(const LSandboxBookmarkItem&) = delete;
    LSandboxBookmarkItem& operator=(const LSandboxBookmarkItem&) = delete;

    // True when access is already started; else starts it (there is nothing
    // to enter here) and marks it. False without a URL.
    bool StartAccessingSecurityScopedResource();
    // True when access is not started; else stops it.
    bool StopAccessingSecurityScopedResource();
    // A key the item does not have yet (exact comparison) raises the use
    // count; false for a key it has.
    bool AddKey(const char* key);
    // Removes the key and lowers the use count; false when absent.
    bool RemoveKey(const char* key);
    // Copies path, URL (retained), access, caller flag, stored flag, keys and
    // use count, and marks the item copied.
    void CopyFrom(const LSandboxBookmarkItem& other);

    void Retain() { ++useCount; }
    // Lowers the use count (never below 0); true when the item is to go, as
    // it is when the count was 1 or 0.
    bool Release();

    const char* GetPath() const { return path; }
    void SetPath(const char* newPath);
    CFURLRef GetURL() const { return url; }
    // Takes its own reference.
    void SetURL(CFURLRef newURL);
    bool IsAccessStarted() const { return accessStarted; }
    bool GetCallerFlag() const { return callerFlag; }
    void SetCallerFlag(bool flag) { callerFlag = flag; }
    bool IsStored() const { return stored; }
    void SetStored() { stored = true; }
    bool IsCopied() const { return copied; }
    const LStringListTemplate<char>& GetKeys() const { return keys; }
    uint64_t GetUseCount() const { return useCount; }

private:
    char path[kLPathSize] = {};
    CFURLRef url = nullptr;
    bool accessStarted = false;
    bool callerFlag = true;
    bool stored = false;
    LStringListTemplate<char> keys;
    bool copied = false;
    mutable LLockObject lock;
    uint64_t useCount = 0;
};

class LSandboxBookmarkManager {
public:
    static LSandboxBookmarkManager* pInstance;

    // Makes the instance when there is none: fills the folder paths and loads
    // the stored bookmarks.
    static void Create();
    // Writes the key array, frees everything and leaves no instance.
    static void Destroy();

    // Registers a file or folder the user has just granted: true at once for
    // a path within the container or one registered already; else a new item
    // takes the URL, starts access (false when it cannot) and its path and
    // flag, and, asked to save, stores its bookmark under key.
    static bool AddFilePath(const char* path, CFURLRef url, bool flag, bool save, const char* key);
    // Stores the bookmark of a registered path under a further key.
    static bool AddFilePathToSettings(const char* path, bool flag, const char* key);
    static bool StartAccessingSecurityScopedResource(const char* path);
    static bool StopAccessingSecurityScopedResource(const char* path);
    // A file item of this path has access, or a folder item whose path
    // begins this one has.
    static bool IsAccessStarted(const char* path);
    static void Retain(const char* path);
    // An item whose use count was 1 or 0 leaves its list, stops access and
    // is freed.
    static void Release(const char* path);
    // Within the container and not leading out of it.
    static bool IsAccessAllowedByEntitlement(const char* path, bool flag);

    LSandboxBookmarkItem* InstanceGetBookmark(const char* path);
    LSandboxBookmarkItem* InstanceGetParentBookmark(const char* path);
    void InstanceAddKey(const char* key);
    bool InstanceSaveBookmarkToFile(LSandboxBookmarkItem& item, const char* key);
    void InstanceSaveBookmarksToFile(bool files);
    void InstanceLoadBookmarksFromFile();
    bool InstanceLoadBookmark(const char* key, bool& changed);

    const LList<LSandboxBookmarkItem>& GetFiles() const { return files; }
    const LList<LSandboxBookmarkItem>& GetFolders() const { return folders; }
    CFArrayRef GetKeys() const { return keyArray; }

private:
    LSandboxBookmarkManager();
    ~LSandboxBookmarkManager();

    LList<LSandboxBookmarkItem>& ListFor(const char* path);
    void RemoveKey(const char* key);
    void WriteKeyArray();

    LList<LSandboxBookmarkItem> files;
    LList<LSandboxBookmarkItem> folders;
    CFMutableArrayRef keyArray = nullptr;
    char downloadsFolder[kLPathSize] = {};
    char moviesFolder[kLPathSize] = {};
    char musicFolder[kLPathSize] = {};
    char picturesFolder[kLPathSize] = {};
};
