// Walking the entries of a folder.

#include <dirent.h>

#include "library/foundation/string_helpers.h"
#include "library/system/files/file.h"

// Walks the entries of one folder with opendir and readdir. Open either takes a folder, or takes a
// file path and uses its name as the pattern. It then calls Next, which stops at the first entry
// that _Matches accepts. FolderIterator drops ".", "..", names starting with __MACOSX and names
// that fail the case-insensitive pattern. FolderIteratorAllFiles accepts every entry. The
// directory stream is closed at the end of the folder, on a new Open and on destruction.
bool IsDotFolderOrMetadata(const char* name) {
    return tstrcmp(name, ".") == 0 || tstrcmp(name, "..") == 0 || tstrncmp(name, "__MACOSX", 8) == 0;
}

LFile::FolderIterator::FolderIterator(const char* path) { Open(path); }

LFile::FolderIterator::FolderIterator(const char* folder, const char* pattern) { Open(folder, pattern); }

LFile::FolderIterator::~FolderIterator() { Close(); }

bool LFile::FolderIterator::Open(const char* path) {
    // Overlong paths close any earlier stream and fail.
    if (tstrlen(path) >= kLPathSize) {
        Close();
        return false;
    }
    if (LFile::IsFile(path)) {
        char folder[kLPathSize];
        char name[kLPathSize];
        LFile::GetFolderFromPath(folder, path);
        LFile::GetFileFromPath(name, path);
        // "/a/b.txt" walks /a with pattern "b.txt". An empty file name falls back to "*".
        return Open(folder, name[0] != 0 ? name : "*");
    }
    return Open(path, "*");
}

bool LFile::FolderIterator::Open(const char* folder, const char* pattern) {
    // Closed first, so a reopen releases the previous stream even when it then fails.
    Close();
    // A folder path cut to fit would name another folder.
    if (tstrlen(folder) >= kLPathSize) return false;
    if (!LFile::TestFolderExists(folder) || !LFile::IsFolder(folder)) return false;
    folder_ = opendir(folder);
    if (folder_ == nullptr) return false;
    tlstrcpy(path_, folder);
    tlstrcpy(pattern_, pattern);
    // The result says whether a first matching entry exists.
    return Next();
}

bool LFile::FolderIterator::Next() {
    if (folder_ == nullptr) return false;
    for (;;) {
        // Cleared each round, so the name is empty once the folder is used up.
        name_[0] = 0;
        const dirent* entry = readdir(folder_);
        if (entry == nullptr) {
            // The end of the folder closes the stream, so later Next calls return false.
            Close();
            return false;
        }
        // Names are cut to fit name_.
        tstrlcpy(name_, entry->d_name, sizeof(name_));
        if (_Matches(name_)) return true;
    }
}

void LFile::FolderIterator::Close() {
    // The null check makes repeated Close calls harmless.
    if (folder_ == nullptr) return;
    closedir(folder_);
    folder_ = nullptr;
}

char* LFile::FolderIterator::GetFullPath(char* out) const { return LFile::MakeFilePath(out, path_, name_); }

bool LFile::FolderIterator::IsFolder() const {
    char path[kLPathSize];
    return LFile::IsFolder(GetFullPath(path));
}

bool LFile::FolderIterator::_Matches(const char* name) {
    if (IsDotFolderOrMetadata(name)) return false;
    return LFile::IsMatchInsensitive(pattern_, name);
}

LFile::FolderIteratorAllFiles::FolderIteratorAllFiles(const char* path) { Open(path); }

bool LFile::FolderIteratorAllFiles::IsDotFolder() const {
    return tstrcmp(GetFile(), ".") == 0 || tstrcmp(GetFile(), "..") == 0;
}

// Every entry is accepted, "." and ".." included; IsDotFolder lets callers skip them.
bool LFile::FolderIteratorAllFiles::_Matches(const char*) { return true; }
