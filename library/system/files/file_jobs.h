#pragma once
// Long file operations in the library's job convention: each takes the job
// (LProcessInterface) that may ask it to stop and hears its status lines and
// progress, and answers an LProcessResult (0 done, 1 stopped, 2 failed).
// Walks never pass through a symbolic link: a link is copied as a link,
// deleted as a link and never descended into. The LFile members of this unit
// (the deletes and the recent documents) are declared in file.h.

#include "library/foundation/string_list.h"
#include "library/system/files/file.h"
#include "library/system/threads/process_interface.h"

// One file copy: the source, then the destination (texts the caller owns).
struct LProcessCopyFile {
    const char* source;
    const char* destination;
};

// A folder's contents copied into another folder, sub-folders included.
struct LProcessCopyFolder {
    const char* source;
    const char* destination;
};

// The paths of the wanted files below a folder.
struct LFileProcessGetFilePathsFromSubFolders {
    LFileProcessGetFilePathsFromSubFolders(const char* folder, const char** extensions, bool includeHidden)
        : folder(folder), extensions(extensions), includeHidden(includeHidden) {}

    // The folder being walked; replaced while a sub-folder is walked.
    const char* folder;
    // Null-terminated extensions with their '.', in lower case; empty for
    // every file.
    LStringListRefTemplate<const char> extensions;
    // Whether names beginning with '.' or "__MACOSX" are walked.
    bool includeHidden;
    // Full paths, in the order of the walk.
    LStringListTemplate<char> result;
};

// The user's recent documents.
class LFileGetUserRecentFilesData {
public:
    // Null-terminated extensions with their '.'; null or empty for every file.
    explicit LFileGetUserRecentFilesData(const char* const* extensionFilters = nullptr)
        : filters(extensionFilters) {}

    void SetExtFilters(const char* const* extensionFilters) { filters = extensionFilters; }
    const char* const* GetExtFilters() const { return filters; }

    LStringListTemplate<char> result;

private:
    const char* const* filters;
};

// Copies the file in pieces of 32768 bytes under a shared lock on the source
// and an exclusive one on the destination (each waited for up to 1000 ms);
// the copy takes the source's modification time. Status line 0 is "Copy
// File", line 1 the destination's name. A failed or stopped copy leaves no
// destination file behind. 2 when the destination's folder is missing.
LProcessResult Process(LProcessInterface& job, const LProcessCopyFile& data);
// Copies each entry of the source folder into the destination folder, each
// in its share of the progress; the first result other than 0 ends it.
LProcessResult Process(LProcessInterface& job, const LProcessCopyFolder& data);
// Collects the files; 0 also for a folder that cannot be read, 1 when
// stopped (asked at every 20th file).
LProcessResult Process(LProcessInterface& job, LFileProcessGetFilePathsFromSubFolders& data);
