#pragma once
// LFile: the library's static file and folder operations.
//
// Paths are UTF-8 text in 260-byte buffers (259 bytes and the terminator).
// Every operation that writes a path cuts it to fit, never inside a UTF-8
// character. When paths are taken apart both '/' and '\' separate components;
// when they are joined a '/' is inserted. Nothing here normalises paths,
// resolves links or makes a path absolute. Nothing raises or shows messages:
// failures are false, 0 or an empty output.
//
// The members are defined by topic: path text in file_path.cpp, queries and
// changes of files and folders in file.cpp, the iterators in
// folder_iterator.cpp, the standard folders and temporary files in
// standard_folders.cpp, and the openers of the file objects beside those
// objects.

#include <dirent.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "library/system/threads/process_interface.h"

class LFileGetUserRecentFilesData;
class LNativeView;
class LBrowseFolderFlags;

// Size of every path buffer of the library.
inline constexpr size_t kLPathSize = 260;

class LFile {
public:
    // --- File and folder panels (built with the dialogs: mac/dialogs/panels) ---
    // Modal over the window of the parent view; true when the user chose.
    // Paths are cut at 259 characters.

    // One folder into path; a null prompt reads "Choose".
    static bool BrowseFolder(LNativeView* parent, char* path, const char* title, const LBrowseFolderFlags& flags,
                             const char* prompt, const char* startFolder);
    static bool BrowseFolder(LNativeView* parent, char* path, const char* title, const char* prompt,
                             const char* startFolder);
    // One existing file; folder is the start and the chosen file's folder;
    // group (may be null) the group to preselect and the one selected.
    static bool BrowseReadFilePath(LNativeView* parent, char* path, const char* title, char* folder,
                                   const char* filter, const char* defaultExtension, const char* prompt, int* group,
                                   const char* unused);
    // A name to save to; path is the proposal and the choice; group receives
    // the selected group (0 without a group pop-up).
    static bool BrowseSaveFilePathOverwrite(LNativeView* parent, char* path, const char* title, char* folder,
                                            const char* filter, const char* defaultExtension, int& group);
    static bool BrowseSaveFilePath(LNativeView* parent, char* path, const char* title, char* folder,
                                   const char* filter, const char* defaultExtension);
    static bool BrowseSaveFilePathOverwrite(LNativeView* parent, char* path, const char* title, char* folder,
                                            const char* filter, const char* defaultExtension);

    // --- Path text (outputs are 260-byte buffers; each returns its output) ---

    // The last component.
    static char* GetFileFromPath(char* out, const char* path);
    static void _GetFileFromPath(char* out, const char* path);

    // The last component without its extension; a name whose only dot is its
    // first character (".profile") is kept whole.
    static char* GetFileNameFromPath(char* out, const char* path);
    static void _GetFileNameFromPath(char* out, const char* path);

    // The last component's extension with its dot (".gz"); empty without one.
    static char* GetFileExtensionFromPath(char* out, const char* path);
    static void _GetFileExtensionFromPath(char* out, const char* path);

    // The path before its last separator: "/" for "/file", empty for "file";
    // a trailing separator is dropped first.
    static char* GetFolderFromPath(char* out, const char* path);
    static void _GetFolderFromPath(char* out, const char* path);

    // The path up to the first separator at the third character or later:
    // "/Users" for "/Users/joe/x". A path without one is copied whole.
    static char* GetBaseFolderFromPath(char* out, const char* path);
    static void _GetBaseFolderFromPath(char* out, const char* path);

    // The path with extension (which carries its own dot) in place of the last
    // component's extension, or appended when it has none.
    static char* ApplyNewFileExtension(char* out, const char* path, const char* extension);
    static void _ApplyNewFileExtension(char* out, const char* path, const char* extension);

    // folder, a '/' unless folder is empty or ends in a separator, then name
    // and extension. out may be folder's own buffer.
    static char* MakeFilePath(char* out, const char* folder, const char* name);
    static char* MakeFilePath(char* out, const char* folder, const char* name, const char* extension);
    static void _MakeFilePath(char* out, const char* folder, const char* name, const char* extension);

    // The first of folder/name+extension, folder/name_0+extension,
    // folder/name_1+extension, ... that does not exist. The name is shortened
    // where needed so that the counter always fits; out is empty when no free
    // name can be found.
    static char* MakeUniqueOrderedFilePath(char* out, const char* folder, const char* name, const char* extension);
    static void _MakeUniqueOrderedFilePath(char* out, const char* folder, const char* name, const char* extension);

    // A display form of at most maxChars characters: the head, "..." and the
    // tail of the path.
    static char* CompactFilePath(char* out, const char* path, size_t maxChars);
    static void _CompactFilePath(char* out, const char* path, size_t maxChars);

    // The path with a backslash before every '"' and '`', for a path placed
    // inside double quotes. This does not make a path safe for a shell: '$'
    // and '\' stay live. Programs are started with an argument vector instead.
    static char* EscapeFilePath(const char* path, char* out);

    // folder joined with the name formatted by the library's printf (cut at
    // 259 bytes).
    static char* MakeFilePathF(char* out, const char* folder, const char* format, ...);

    // folder, then name and extension as one new name inside it. Refused
    // (false, out empty) when that name would leave the folder: empty, "."
    // or "..", or holding a '/'; when the joined path does not fit a path
    // buffer; and when it names an existing link that leads out of the folder.
    static bool _MakeFilePathSecure(char* out, const char* folder, const char* name, const char* extension);

    // relative as a path from base: an absolute relative (starting with a
    // separator, or a first component with ':') stands alone; otherwise its
    // leading "./" are dropped and each leading "../" takes the last
    // component off base. A base of two characters keeps its one component;
    // one shorter ends the climbing and the rest is joined as it stands.
    static char* MakeAbsoluteFilePath(char* out, const char* base, const char* relative, const char* extension);

    // path below base (at a component boundary, '/' and '\' alike): the
    // rest of path without its leading separator; "" and true for base
    // itself; false with relative empty otherwise.
    static bool GetRelativePathFromAbsolutePath(char* relative, const char* base, const char* path);

    // The way from folder base to folder target, "../" for each level up,
    // comparing the two paths character by character (so "/a/bc/" and
    // "/a/bd" give "../d"). At most 259 bytes; always true.
    static bool MakeRelativeFolder(char* out, const char* base, const char* target);
    // The same to a file, starting at a whole name ("/a/bc/" and
    // "/a/bd/x.txt" give "../bd/x.txt").
    static bool MakeRelativeFilePath(char* out, const char* base, const char* file);

    // The path itself: paths are this system's references to files.
    static bool GetOSRefForPath(const char* path, char* reference);

    // --- Names (file_names.cpp) ---

    // Validates one file name; on failure writes its message into message
    // (when given, 260 bytes; emptied first) and answers false.
    static bool IsFileValid(const char* name, char* message);
    // Validates a whole folder path: not empty, shorter than 260 bytes,
    // starting with '/', every component a valid name ("/" alone is valid, a
    // trailing separator is allowed, two in a row are not).
    static bool IsFolderValid(const char* path, char* message);
    // A usable name from any text: control characters, ':', '\\' and '/'
    // and leading periods dropped, at most 259 bytes; false when nothing is
    // left.
    static bool PreprocessName(const char* source, char* name);
    // The MIME type of an extension with its dot (case-insensitive);
    // "application/octet-stream" for the unknown.
    static const char* GetMimeTypeFromFileExtension(const char* extension);
    // Binary units, whole and rounded down: "1023 Bytes", "1 KB", "3 MB".
    static void GetSizeFormattedBytes(uint64_t bytes, char* text);
    // Two decimals from 1 MB up: "1.50 MB"; below it as above.
    static void GetExactSizeFormattedBytes(uint64_t bytes, char* text);

    // --- Sizes, times and the working folder ---

    // Modification time (0 when the path cannot be examined) and size (0
    // when it does not exist); true only when both are non-zero.
    static bool GetFileLastWriteAndSize64(const char* path, long& time, unsigned long long& size);
    // Into a 260-byte buffer; null when it does not fit or cannot be read.
    static char* GetCurrentDirectory(char* buffer);
    // 0 on success.
    static int SetCurrentDirectory(const char* path);
    // The bytes of the files in folder, and with recursive of those in its
    // sub-folders (never through a link); 0 for a folder that cannot be read.
    static int64_t GetFolderSizeBytes(const char* folder, bool recursive);

    // --- Volumes and drives (file_volumes.cpp) ---

    // The volume is not on a local disk (a network file system).
    static bool IsNetworkPath(const char* path);
    static bool IsOnLocalDrive(const char* path);
    // The disk is removable, or not internal.
    static bool IsOnRemovableMedia(const char* path);
    // The disk is not internal (removable, or attached by USB or FireWire).
    static bool IsOnExternalDrive(const char* path);
    // Mounted disk file systems that are neither network nor read-only.
    static int GetNumberOfWritableDrives();
    // 0 for FAT12/16 volumes (2 GB files), 1 for FAT32 (4 GB), 2 otherwise.
    static int GetVolumeFileSizeLimit(const char* path);
    // The mount point of the volume that holds path.
    static void GetHumanReadableDriveFromPath(char* drive, const char* path);
    // The user's trash holds nothing.
    static bool IsRecycleBinEmpty();
    // The file carries the immutable flag.
    static bool TestFileLocked(const char* path);
    // When the file came into its folder: its birth time where the file
    // system keeps one, else its modification time.
    static bool GetFileAddedTime(time_t& time, const char* path);
    static time_t GetFileAddedTime(const char* path);
    // Another opener's lock keeps a reader with an exclusive lock out.
    static bool TestFileShareReadBlocked(const char* path);
    // Tests of the calling thread's last error.
    static bool IsErrorSharingViolation();
    static bool IsErrorAlreadyExists();
    static bool IsErrorPermissionDenied();
    static bool IsErrorFileNotFound();

    // Wildcard match over the whole text: '?' is any one character, '*' any
    // run of characters including none; case-sensitive.
    template <class T>
    static bool IsMatch(const T* pattern, const T* text);
    // The same after lower-casing both (each cut at 259 bytes).
    static bool IsMatchInsensitive(const char* pattern, const char* text);

    // --- Tests and queries ---

    // Any existing item, file or folder.
    static bool TestFileExists(const char* path);
    static bool TestFolderExists(const char* path);
    // The item (links followed) is a regular file, respectively a folder.
    static bool IsFile(const char* path);
    static bool IsFolder(const char* path);
    // Both items exist and are the same item (device and inode).
    static bool IsSameFile(const char* a, const char* b);
    static bool IsSameFolder(const char* a, const char* b);
    // path or one of its parents, up to its base folder, is folder.
    static bool IsSubFolder(const char* folder, const char* path);

    static uint64_t GetFileSizeBytes64(const char* path);
    static uint64_t GetFileSizeBytes(const char* path);

    // Seconds since 1970; false (or 0) when the status cannot be read.
    static bool GetFileModifiedTime(time_t& time, const char* path);
    static time_t GetFileModifiedTime(const char* path);
    // The birth time where the file system keeps one, else the modification time.
    static bool GetFileCreateTime(time_t& time, const char* path);
    static time_t GetFileCreateTime(const char* path);
    static time_t OFileTimeToTimeT(time_t time) { return time; }

    // The file exists and may not be written by this process.
    static bool TestFileReadOnly(const char* path);

    // Free bytes of the volume that holds path (of "/" when path is no
    // existing item); 0 when it cannot be had.
    static uint64_t GetDriveFreeSpace(const char* path);
    static uint64_t GetDriveFreeSpaceBytes(const char* path);
    static uint64_t GetDriveFreeSpaceKB64(const char* path);
    static uint64_t GetDriveFreeSpaceMB64(const char* path);
    static uint32_t GetDriveFreeSpaceMB(const char* path);

    // --- Flags and permissions ---

    // Clears the immutable and append-only flags that keep an item from
    // being changed or deleted; true when none is left set.
    static bool SetFileAttributeNormal(const char* path);
    // Marks the file as UTF-8 text in its extended attributes (save_text.cpp).
    static void SetFileAttributeTextEncodingUTF8(const char* path);
    // Downloads carry no quarantine mark on this system: nothing to remove.
    static void RemoveFileAttributeQuarantine(const char* path);
    // Gives the user full access to path and, for a folder, to everything
    // below it: folders 0700, files 0600 (keeping the user's execute bit).
    // Symbolic links are neither changed nor followed. True when every item
    // could be changed.
    static bool SetFolderSecurityAllAccess(const char* path);

    // --- Creating, deleting, copying and moving ---

    // A new folder open only to the user; false when it exists already.
    static bool CreateFolder(const char* path);
    // Creates the missing parents too; false when path exists already.
    static bool CreateFolderTree(const char* path);

    static bool DeleteFile(const char* path);
    static bool DeleteFile(const char* path, unsigned int unused);
    // Only an empty folder goes.
    static bool DeleteFolder(const char* path);
    // The folder and everything below it. A symbolic link inside is removed
    // itself; what it points to is left alone. True when the folder is gone.
    static bool DeleteFolderTree(const char* path);
    // The same, clearing each file's flags before deleting it.
    static bool DeleteFolderTreeAlways(const char* path);
    // The folder and everything below it (links removed, never followed),
    // waiting up to ms while the folder is busy; true when it is gone
    // (file_jobs.cpp, as the following).
    static bool DeleteFolderTree(const char* path, unsigned int ms);
    // Deletes every file below the folder modified at least seconds ago, and
    // the sub-folders that become empty; 2 for a missing folder.
    static LProcessResult DeleteFolderContents(LProcessInterface& job, const char* path, long seconds);
    // DeleteFolderContents, then the folder itself: 2 when it stays.
    static LProcessResult DeleteFolderTree(LProcessInterface& job, const char* path, long seconds);
    // Deletes the files of one folder (not below it) that match the pattern
    // (case-insensitive) and were made more than days ago; nothing for days
    // of 0 or less.
    static void DeleteOldFiles(const char* path, const char* pattern, int days);
    // Adds the user's recent documents that still exist as files (and carry
    // one of the data's extensions, when it names any).
    static void GetUserRecentFiles(LFileGetUserRecentFilesData& data);

    // The items directly in the folder that are not folders, then the folder
    // itself; false when the folder stays (because it has sub-folders).
    static bool DeleteFolderAndFiles(const char* path);

    // rename; across volumes a copy and a delete of the source.
    static bool MoveFile(const char* from, const char* to);
    static bool MoveFile(const char* from, const char* to, unsigned int unused);
    // Copies a file with its permissions and extended attributes into a new
    // file beside to, then renames it over to: to is replaced whole or left
    // as it was. A symbolic link is copied as a link.
    static bool CopyFile(const char* from, const char* to);
    static bool CopyFile(const char* from, const char* to, unsigned int unused);
    // Copies the contents of folder from into folder to (created when
    // missing), sub-folders included. Symbolic links are copied as links.
    static void CopyFolderFiles(const char* from, const char* to);

    // --- Descriptors and locks; the openers live with the file objects ---

    // Adds close-on-exec to the descriptor; nothing for -1.
    static void SetNonInheritable(int descriptor);
    // Another opener holds a lock on the file, so an exclusive lock cannot be
    // had right now.
    static bool TestFileShareWriteBlocked(const char* path);

    static int _OpenRead(const char* path);
    static int _OpenRead(const char* path, unsigned int ms);
    static int _OpenWrite(const char* path);
    static int _OpenWrite(const char* path, unsigned int ms);
    static int _OpenWriteNew(const char* path);
    static int _OpenWriteShared(const char* path);
    static int _OpenReadShared(const char* path);
    static int _OpenReadWriteShared(const char* path);
    static bool LoadFile(const char* path, void* buffer, size_t count);
    static bool TestFolderWritable(const char* folder);

    // --- Standard folders and temporary files (standard_folders.cpp) ---

    static void GetUserFolder(char* out);
    static void GetUserApplicationsFolder(char* out);
    static void GetUserDocumentsFolder(char* out);
    static void GetUserDataFolder(char* out);
    static void GetUserDownloadFolder(char* out);
    static void GetUserMusicFolder(char* out);
    // The temporary folder: the application's caches folder.
    static void GetTempFolder(char* out);

    // The application data folder (user data folder and "Zephon") and its
    // sub-folders, created on every call.
    static void GetUserDataFolderApp(char* out);
    static void GetUserDataFolderAppSubFolder(const char* name, char* out);
    static void GetSharedDataFolderApp(char* out);
    static void GetInstallFilesProgramFolder(char* out);
    static void GetSharedDataFolderAppSubFolder(const char* name, char* out);

    static void GetProgramFolderApp(char* out);
    static void GetHelpFolder(char* out);
    static void GetApplicationsFolder(char* out);
    static void GetUserDesktopFolder(char* out);
    static void GetUserLibraryFolder(char* out);
    static void GetSharedDataFolder(char* out);
    static void GetUserVideoFolder(char* out);
    static void GetUserPicturesFolder(char* out);
    // "Trelm Software/ZephonVadHelper" in the user data folder, each level
    // created when missing, open only to the user.
    static void GetSharedDataFolderAppNoWarn(char* out);
    // The home folder of the user running the process from the user
    // database (not the environment); empty when the user has none. And the
    // standard folders in it by their usual names.
    static void GetUserFolderNonSandboxed(char* out);
    static void GetUserDownloadFolderNonSandboxed(char* out);
    static void GetUserVideoFolderNonSandboxed(char* out);
    static void GetUserMusicFolderNonSandboxed(char* out);
    static void GetUserPicturesFolderNonSandboxed(char* out);

    // The container of a sandboxed program is the home folder the process is
    // given (HOME); the real home is the user database's. A path lies in the
    // container when it begins with that folder, ignoring case.
    static bool IsPathInSandbox(const char* path);
    // The real path of a container path that leads out of it. An existing
    // path has every link resolved; a missing one has its first linked
    // folder below the container resolved and the rest joined to it. True,
    // with real (260 bytes) set, when the result lies outside the container;
    // false, with real empty, otherwise.
    static bool MakeNonSandboxedFilePath(char* real, const char* path);
    // The path a file reference stands for (here the reference is the path),
    // cut at 259 bytes, when the program may reach it: an empty reference, a
    // path within the container, or one whose registered bookmark has access
    // started or can start it now. Otherwise path is emptied and the answer
    // is false.
    static bool GetPathFromOSRef(const char* reference, char* path);
    // Where removable and network volumes appear: "/media".
    static void GetMountedDrivesFolder(char* out);
    static void GetNetworkSharesFolder(char* out);
    // The running executable inside its bundle.
    static void GetProgramExecutablePath(char* out);
    // The installed application bundle of that name in the user's or the
    // system's applications folder.
    static bool GetInstalledApplicationExePath(char* out, const char* bundleName);

    // A new empty file "0XXXXXX" + extension in folder (in the temporary
    // folder without one), open only to the user; out is empty when it
    // cannot be created.
    static void GetTempFilePath(const char* folder, char* out, const char* extension);
    static void GetTempFilePath(const char* folder, char* out);
    static void GetTempFilePath(char* out);
    static void GetTempFile(char* out);
    // A new folder in the temporary folder, open only to the user; empty on failure.
    static void GetTempSubFolder(char* out);

    // --- Folder iteration ---

    class FolderIterator {
    public:
        FolderIterator() = default;
        explicit FolderIterator(const char* path);
        FolderIterator(const char* folder, const char* pattern);
        virtual ~FolderIterator();

        FolderIterator(const FolderIterator&) = delete;
        FolderIterator& operator=(const FolderIterator&) = delete;

        // A file's path iterates its folder with the file's name as the
        // pattern; a folder's path iterates the folder with "*".
        bool Open(const char* path);
        // Steps to the first accepted entry; false when there is none, and
        // for a folder path longer than a path buffer holds.
        bool Open(const char* folder, const char* pattern);
        // The next accepted entry; at the end the iterator closes itself.
        bool Next();
        void Close();

        bool IsValid() const { return folder_ != nullptr; }
        const char* GetFile() const { return name_; }
        char* GetFullPath(char* out) const;
        bool IsFolder() const;

    protected:
        // "." and "..", names beginning "__MACOSX" and names the pattern does
        // not match (case-insensitive) are left out.
        virtual bool _Matches(const char* name);

    private:
        DIR* folder_ = nullptr;
        char name_[256] = {};
        char path_[kLPathSize] = {};
        char pattern_[kLPathSize] = {};
    };

    // Every entry, "." and ".." included.
    class FolderIteratorAllFiles : public FolderIterator {
    public:
        explicit FolderIteratorAllFiles(const char* path);

        bool IsDotFolder() const;

    protected:
        bool _Matches(const char* name) override;
    };
};

// Validation codes of one file or folder name: 0 valid, 1 empty, 2 260 bytes
// or more, 3 ends with a space or period, 4 starts with a period, 5 holds a
// control character, 6 holds ':', '\\' or '/', 7 reserved. This system
// reserves no names and allows a final space or period: 3 and 7 never come.
int LFileOrFolderNameValidate(const char* name);
bool LFileNameIsReserved(const char* name);
bool LFileIsLetterOrNumber(char c);
// extension equals (case-insensitive) an entry of the null-terminated list.
bool LIsFileExtensionInList(const char* const* list, const char* extension);

// One resource value of the volume that holds path, by the key's name
// ("NSURLVolumeIsLocalKey", "NSURLVolumeIsRemovableKey",
// "NSURLVolumeIsInternalKey"): 1 or 0 into number; false when the volume
// cannot be examined or the key is unknown.
bool LGetNSURLResourceValue(const char* path, const char* key, long& number);

// This system has no remote links: false, and a download that does nothing.
bool LFileIsRemoteLink(const char* path);
LProcessResult LFileDownloadRemoteLink(LProcessInterface& job, const char* path);

// "." or "..", or a name whose first eight characters are "__MACOSX".
bool IsDotFolderOrMetadata(const char* name);

template <class T>
bool LFile::IsMatch(const T* pattern, const T* text) {
    // Greedy with one back-track point (the last '*'): the same answers as
    // trying the rest of the pattern at every position after each '*', in
    // time bounded by the product of the lengths.
    const T* star = nullptr;
    const T* resume = nullptr;
    while (*text != 0) {
        if (*pattern == static_cast<T>('*')) {
            star = ++pattern;
            resume = text;
            continue;
        }
        if (*pattern != 0 && (*pattern == static_cast<T>('?') || *pattern == *text)) {
            ++pattern;
            ++text;
            continue;
        }
        if (star == nullptr) return false;
        pattern = star;
        text = ++resume;
    }
    while (*pattern == static_cast<T>('*')) ++pattern;
    return *pattern == 0;
}
