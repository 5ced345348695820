/*
 * Keeps, for each file or folder path, an item with a URL, an access flag and the keys it is
 * stored under, and stores those paths in the application's preferences domain. A single manager
 * made by Create and freed by Destroy holds one list for regular files and one for every other
 * path, plus a mutable array of all stored keys that is itself saved under
 * kLSandboxBookmarkKeysKey. At construction it reads that array back and resolves each key's
 * record, dropping keys whose file is gone or replaced. Items keep a use count that AddKey raises
 * and RemoveKey and Release lower; the manager's Release deletes an item once the count reaches
 * one or less.
 */
#include "library/system/files/sandbox_bookmarks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "library/foundation/string_helpers.h"
#include "library/system/settings/user_settings.h"
#include "platform/cf/cf_array.h"
#include "platform/cf/cf_data.h"
#include "platform/cf/preferences.h"

// Set by Create and cleared by Destroy; the static members that need it return false or do nothing
// while it is null.
LSandboxBookmarkManager* LSandboxBookmarkManager::pInstance = nullptr;

namespace {

using platform::cf::OwnedRef;

// The first line of every record; ResolveBookmarkData rejects data that does not start with it and
// a newline.
constexpr char kBookmarkMagic[] = "zephon-bookmark 1";

const char* Domain() {
    return LSettingsGetApplicationID();
}

// Unknown means stat failed, so the path's kind cannot be told.
enum class PathKind { RegularFile, Other, Unknown };

PathKind KindOf(const char* path) {
    struct stat status;
    if (stat(path, &status) != 0) return PathKind::Unknown;
    return S_ISREG(status.st_mode) ? PathKind::RegularFile : PathKind::Other;
}

// Paths are compared without regard to case, and the first match is returned.
LSandboxBookmarkItem* FindIn(LList<LSandboxBookmarkItem>& list, const char* path) {
    for (LListIterator<LSandboxBookmarkItem> it(list); it.IsValid(); it.Next()) {
        if (tstricmp(it->GetPath(), path) == 0) return it.GetPtr();
    }
    return nullptr;
}

// The item leaves the list it is in; the caller then owns it.
bool DetachFrom(LList<LSandboxBookmarkItem>& list, LSandboxBookmarkItem* item) {
    for (LListDeleteIterator<LSandboxBookmarkItem> it(list); it.IsValid(); it.Next()) {
        // Only the very pointer matches, not another item with the same path.
        if (it.GetPtr() != item) continue;
        it.Detach();
        return true;
    }
    return false;
}

// The bookmark data of a path: the file's identity, then its path.
bool MakeBookmarkData(const char* path, std::string& data) {
    struct stat status;
    if (stat(path, &status) != 0) return false;
    char head[96];
    snprintf(head, sizeof head, "%s\n%" PRIu64 "\n%" PRIu64 "\n", kBookmarkMagic, uint64_t(status.st_dev),
             uint64_t(status.st_ino));
    data = std::string(head) + path;
    return true;
}

// The path of bookmark data whose file is still the one it was made from.
bool ResolveBookmarkData(const uint8_t* bytes, size_t length, std::string& path) {
    const std::string data(reinterpret_cast<const char*>(bytes), length);
    unsigned long long device = 0;
    unsigned long long inode = 0;
    int consumed = 0;
    const std::string magic = std::string(kBookmarkMagic) + "\n";
    if (data.compare(0, magic.size(), magic) != 0) return false;
    // %n records where the two number lines end, so the path starts right after them.
    if (sscanf(data.c_str() + magic.size(), "%llu\n%llu\n%n", &device, &inode, &consumed) != 2 || consumed == 0) {
        return false;
    }
    path = data.substr(magic.size() + size_t(consumed));
    // Rejects an empty path, one that would not fit kLPathSize, and one with an embedded NUL,
    // which the C string would cut short.
    if (path.empty() || path.size() >= kLPathSize || path.find('\0') != std::string::npos) return false;
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return false;
    // Matching device and inode mean the path still names the file the record was made from, not a
    // new one put there.
    return uint64_t(status.st_dev) == device && uint64_t(status.st_ino) == inode;
}

bool StoreValue(const char* key, platform::cf::ObjectRef value) {
    // Writes the value and then synchronizes the domain; false when either step fails.
    return platform::cf::SetPreferenceValue(key, value, Domain()) && platform::cf::SynchronizePreferences(Domain());
}

bool HasKey(CFArrayRef array, const char* key) {
    for (size_t i = 0; i < array->Count(); ++i) {
        // Entries that are not strings are passed over.
        const platform::cf::String* text = platform::cf::As<platform::cf::String>(array->Get(i));
        if (text != nullptr && text->UTF8() == key) return true;
    }
    return false;
}

}  // namespace

// --- Items --------------------------------------------------------------------

LSandboxBookmarkItem::~LSandboxBookmarkItem() {
    // Drops the one reference the item took on url in SetURL.
    platform::cf::Release(url);
}

void LSandboxBookmarkItem::SetPath(const char* newPath) {
    tlstrcpy(path, newPath);
}

void LSandboxBookmarkItem::SetURL(CFURLRef newURL) {
    // Retaining before releasing keeps a URL that is already held from being freed when it is set
    // again.
    platform::cf::Retain(newURL);
    platform::cf::Release(url);
    url = newURL;
}

bool LSandboxBookmarkItem::StartAccessingSecurityScopedResource() {
    LLockScope scope(lock);
    // Starting twice succeeds without change; only an item without a URL fails.
    if (accessStarted) return true;
    if (url == nullptr) return false;
    accessStarted = true;
    return true;
}

bool LSandboxBookmarkItem::StopAccessingSecurityScopedResource() {
    LLockScope scope(lock);
    if (!accessStarted) return true;
    if (url == nullptr) return false;
    accessStarted = false;
    return true;
}

bool LSandboxBookmarkItem::AddKey(const char* key) {
    LLockScope scope(lock);
    // A duplicate key is refused and leaves useCount as it is, so each distinct key adds one use.
    if (keys.Find(key) >= 0) return false;
    keys.Add(key);
    ++useCount;
    return true;
}

bool LSandboxBookmarkItem::RemoveKey(const char* key) {
    LLockScope scope(lock);
    const int index = keys.Find(key);
    if (index < 0) return false;
    // The later keys move down, in order.
    LStringListTemplate<char> kept;
    for (size_t i = 0; i < keys.GetItemCount(); ++i) {
        if (int(i) != index) kept.Add(keys.GetItem(i));
    }
    keys.Assign(kept);
    // useCount never goes below 0, even after Release has already set it to 0.
    if (useCount > 0) --useCount;
    return true;
}

void LSandboxBookmarkItem::CopyFrom(const LSandboxBookmarkItem& other) {
    if (&other == this) return;
    LLockScope scope(lock);
    LLockScope otherScope(other.lock);
    tlstrcpy(path, other.path);
    SetURL(other.url);
    accessStarted = other.accessStarted;
    callerFlag = other.callerFlag;
    stored = other.stored;
    keys.Clear();
    for (size_t i = 0; i < other.keys.GetItemCount(); ++i) keys.Add(other.keys.GetItem(i));
    useCount = other.useCount;
    // Marks the item as filled by CopyFrom.
    copied = true;
}

bool LSandboxBookmarkItem::Release() {
    // With useCount 3, Release leaves 2 and returns false; with 1 or 0 it sets 0 and returns true.
    if (useCount <= 1) {
        useCount = 0;
        return true;
    }
    --useCount;
    return false;
}

// --- The manager --------------------------------------------------------------

LSandboxBookmarkManager::LSandboxBookmarkManager() {
    LFile::GetUserDownloadFolderNonSandboxed(downloadsFolder);
    LFile::GetUserVideoFolderNonSandboxed(moviesFolder);
    LFile::GetUserMusicFolderNonSandboxed(musicFolder);
    LFile::GetUserPicturesFolderNonSandboxed(picturesFolder);
    keyArray = platform::cf::Array::CreateMutable();
    // Loading merges the stored keys into keyArray, so keyArray must exist first.
    InstanceLoadBookmarksFromFile();
}

LSandboxBookmarkManager::~LSandboxBookmarkManager() {
    files.Clear();
    folders.Clear();
    platform::cf::Release(keyArray);
}

void LSandboxBookmarkManager::Create() {
    if (pInstance == nullptr) pInstance = new LSandboxBookmarkManager;
}

void LSandboxBookmarkManager::Destroy() {
    if (pInstance == nullptr) return;
    // The key array is written before the manager and its items are freed.
    pInstance->WriteKeyArray();
    delete pInstance;
    pInstance = nullptr;
}

LList<LSandboxBookmarkItem>& LSandboxBookmarkManager::ListFor(const char* path) {
    // A path that stat cannot find goes to the files list.
    return KindOf(path) == PathKind::Other ? folders : files;
}

LSandboxBookmarkItem* LSandboxBookmarkManager::InstanceGetBookmark(const char* path) {
    switch (KindOf(path)) {
        case PathKind::RegularFile: return FindIn(files, path);
        case PathKind::Other: return FindIn(folders, path);
        case PathKind::Unknown: break;
    }
    // A path that is gone may have been either.
    LSandboxBookmarkItem* item = FindIn(files, path);
    // Files are searched before folders.
    return item != nullptr ? item : FindIn(folders, path);
}

LSandboxBookmarkItem* LSandboxBookmarkManager::InstanceGetParentBookmark(const char* path) {
    for (LListIterator<LSandboxBookmarkItem> it(folders); it.IsValid(); it.Next()) {
        // Returns the first folder whose path, ignoring case, begins path; folder /a/b matches
        // both /a/b/c and /a/b itself.
        if (tstrnicmp(path, it->GetPath(), tstrlen(it->GetPath())) == 0) return it.GetPtr();
    }
    return nullptr;
}

void LSandboxBookmarkManager::WriteKeyArray() {
    StoreValue(kLSandboxBookmarkKeysKey, keyArray);
}

void LSandboxBookmarkManager::InstanceAddKey(const char* key) {
    // A key already present is not appended again, and then nothing is written.
    if (HasKey(keyArray, key)) return;
    OwnedRef<const platform::cf::String> text(platform::cf::String::CreateWithCString(key));
    if (!text) return;
    keyArray->Append(text.get());
    WriteKeyArray();
}

void LSandboxBookmarkManager::RemoveKey(const char* key) {
    // Walking backwards keeps a removal from shifting entries still to be visited, so every copy
    // of key goes.
    for (size_t i = keyArray->Count(); i > 0; --i) {
        const platform::cf::String* text = platform::cf::As<platform::cf::String>(keyArray->Get(i - 1));
        if (text != nullptr && text->UTF8() == key) keyArray->Remove(i - 1);
    }
    // The key's own value is set to null as well, and then the array is written.
    platform::cf::SetPreferenceValue(key, nullptr, Domain());
    WriteKeyArray();
}

bool LSandboxBookmarkManager::InstanceSaveBookmarkToFile(LSandboxBookmarkItem& item, const char* key) {
    std::string data;
    if (!MakeBookmarkData(item.GetPath(), data)) return false;
    OwnedRef<const platform::cf::Data> value(platform::cf::Data::Create(data.data(), data.size()));
    if (!value || !StoreValue(key, value.get())) return false;
    // Marks the item so that InstanceSaveBookmarksToFile rewrites it later.
    item.SetStored();
    return true;
}

void LSandboxBookmarkManager::InstanceSaveBookmarksToFile(bool filesList) {
    LList<LSandboxBookmarkItem>& list = filesList ? files : folders;
    for (LListIterator<LSandboxBookmarkItem> it(list); it.IsValid(); it.Next()) {
        // Only items already stored and holding at least one key are rewritten, each key getting a
        // record made from the file's current identity.
        if (!it->IsStored() || it->GetKeys().IsEmpty()) continue;
        std::string data;
        if (!MakeBookmarkData(it->GetPath(), data)) continue;
        OwnedRef<const platform::cf::Data> value(platform::cf::Data::Create(data.data(), data.size()));
        for (size_t i = 0; i < it->GetKeys().GetItemCount(); ++i) {
            platform::cf::SetPreferenceValue(it->GetKeys().GetItem(i), value.get(), Domain());
        }
    }
    // One synchronize covers every key set above.
    platform::cf::SynchronizePreferences(Domain());
}

void LSandboxBookmarkManager::InstanceLoadBookmarksFromFile() {
    OwnedRef<const platform::cf::Object> stored(platform::cf::CopyPreferenceValue(kLSandboxBookmarkKeysKey, Domain()));
    const platform::cf::Array* array = platform::cf::As<platform::cf::Array>(stored.get());
    if (array != nullptr) {
        for (size_t i = 0; i < array->Count(); ++i) {
            const platform::cf::String* key = platform::cf::As<platform::cf::String>(array->Get(i));
            // Duplicates in the stored array end up as one entry.
            if (key != nullptr && !HasKey(keyArray, key->CString())) keyArray->Append(key);
        }
    }
    // Keys are copied out first because InstanceLoadBookmark can remove entries from keyArray
    // while the loop runs.
    std::vector<std::string> keys;
    for (size_t i = 0; i < keyArray->Count(); ++i) {
        const platform::cf::String* key = platform::cf::As<platform::cf::String>(keyArray->Get(i));
        if (key != nullptr) keys.push_back(key->UTF8());
    }
    bool changed = false;
    for (const std::string& key : keys) InstanceLoadBookmark(key.c_str(), changed);
    // Only records that failed to resolve set changed; the two lists are then written back.
    if (!changed) return;
    InstanceSaveBookmarksToFile(true);
    InstanceSaveBookmarksToFile(false);
}

bool LSandboxBookmarkManager::InstanceLoadBookmark(const char* key, bool& changed) {
    OwnedRef<const platform::cf::Object> stored(platform::cf::CopyPreferenceValue(key, Domain()));
    const platform::cf::Data* data = platform::cf::As<platform::cf::Data>(stored.get());
    // A missing or empty value drops the key without setting changed.
    if (data == nullptr || data->Length() == 0) {
        RemoveKey(key);
        return false;
    }
    std::string path;
    if (!ResolveBookmarkData(data->Bytes(), data->Length(), path)) {
        // The file is gone, or another one stands in its place.
        changed = true;
        RemoveKey(key);
        return false;
    }
    // A path stored under several keys is one item.
    LSandboxBookmarkItem* known = InstanceGetBookmark(path.c_str());
    if (known != nullptr) {
        known->AddKey(key);
        return true;
    }
    auto* item = new LSandboxBookmarkItem;
    // The URL is made as a folder URL when the path is not a regular file.
    OwnedRef<const platform::cf::URL> url(platform::cf::URL::CreateWithFilePath(path, KindOf(path.c_str()) == PathKind::Other));
    item->SetURL(url.get());
    item->SetPath(path.c_str());
    item->AddKey(key);
    // If the URL could not be made, the item holds none, starting access fails and the item is
    // dropped.
    if (!item->StartAccessingSecurityScopedResource()) {
        delete item;
        return false;
    }
    item->SetStored();
    // New items go to the front of their list.
    ListFor(path.c_str()).AddTop(item);
    return true;
}

// --- Static members -------------------------------------------------------------

bool LSandboxBookmarkManager::IsAccessAllowedByEntitlement(const char* path, bool) {
    char real[kLPathSize];
    return LFile::IsPathInSandbox(path) && !LFile::MakeNonSandboxedFilePath(real, path);
}

bool LSandboxBookmarkManager::AddFilePath(const char* path, CFURLRef url, bool flag, bool save, const char* key) {
    // A path allowed by entitlement needs no item and counts as added, even with no manager.
    if (IsAccessAllowedByEntitlement(path, flag)) return true;
    if (pInstance == nullptr) return false;
    // An item already known for the path is kept, and url, flag and key are not applied to it.
    if (pInstance->InstanceGetBookmark(path) != nullptr) return true;
    auto* item = new LSandboxBookmarkItem;
    item->SetURL(url);
    if (!item->StartAccessingSecurityScopedResource()) {
        delete item;
        return false;
    }
    item->SetPath(path);
    item->SetCallerFlag(flag);
    pInstance->ListFor(path).AddTop(item);
    // The key is recorded in the array and on the item only when its record was stored; the item
    // stays listed either way.
    if (save && key != nullptr && pInstance->InstanceSaveBookmarkToFile(*item, key)) {
        pInstance->InstanceAddKey(key);
        item->AddKey(key);
    }
    return true;
}

bool LSandboxBookmarkManager::AddFilePathToSettings(const char* path, bool flag, const char* key) {
    // Unlike AddFilePath, a path allowed by entitlement gives false here, as does a path with no
    // item.
    if (IsAccessAllowedByEntitlement(path, flag) || pInstance == nullptr) return false;
    LSandboxBookmarkItem* item = pInstance->InstanceGetBookmark(path);
    if (item == nullptr || !pInstance->InstanceSaveBookmarkToFile(*item, key)) return false;
    item->AddKey(key);
    pInstance->InstanceAddKey(key);
    return true;
}

bool LSandboxBookmarkManager::StartAccessingSecurityScopedResource(const char* path) {
    if (pInstance == nullptr) return false;
    LSandboxBookmarkItem* item = pInstance->InstanceGetBookmark(path);
    // False when access has already started, although the item's own start would succeed then.
    if (item == nullptr || item->IsAccessStarted()) return false;
    return item->StartAccessingSecurityScopedResource();
}

bool LSandboxBookmarkManager::StopAccessingSecurityScopedResource(const char* path) {
    if (pInstance == nullptr) return false;
    LSandboxBookmarkItem* item = pInstance->InstanceGetBookmark(path);
    if (item == nullptr || !item->IsAccessStarted()) return false;
    return item->StopAccessingSecurityScopedResource();
}

bool LSandboxBookmarkManager::IsAccessStarted(const char* path) {
    if (pInstance == nullptr) return false;
    const PathKind kind = KindOf(path);
    // A regular file counts through its own item, or through any started folder whose path begins
    // its own.
    if (kind == PathKind::RegularFile) {
        LSandboxBookmarkItem* file = FindIn(pInstance->files, path);
        if (file != nullptr && file->IsAccessStarted()) return true;
    }
    for (LListIterator<LSandboxBookmarkItem> it(pInstance->folders); it.IsValid(); it.Next()) {
        if (!it->IsAccessStarted()) continue;
        const char* folder = it->GetPath();
        if (tstrnicmp(path, folder, tstrlen(folder)) == 0) return true;
        if (kind != PathKind::RegularFile && tstricmp(path, folder) == 0) return true;
    }
    return false;
}

void LSandboxBookmarkManager::Retain(const char* path) {
    if (pInstance == nullptr) return;
    LSandboxBookmarkItem* item = pInstance->InstanceGetBookmark(path);
    if (item != nullptr) item->Retain();
}

void LSandboxBookmarkManager::Release(const char* path) {
    if (pInstance == nullptr) return;
    LSandboxBookmarkItem* item = pInstance->InstanceGetBookmark(path);
    if (item == nullptr || !item->Release()) return;
    // Whichever list holds the item gives it up; files are tried first.
    if (!DetachFrom(pInstance->files, item)) DetachFrom(pInstance->folders, item);
    item->StopAccessingSecurityScopedResource();
    // Access is stopped before the delete, and the destructor then drops the URL.
    delete item;
}
