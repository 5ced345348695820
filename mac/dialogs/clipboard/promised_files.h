#pragma once
// Files that a drag's source only promises (X11's direct-save protocol,
// XdndDirectSave0): the receiver names a file in a fresh receiving folder on
// the source window's property, the source writes it there and reports "S"
// when done. One file per drag. The reception waits in a progress dialog and
// may move the files to a folder of the user's choice.

#include <atomic>
#include <memory>

#include "library/foundation/list.h"
#include "library/foundation/string_list.h"
#include "library/system/threads/process_interface.h"
#include "mac/shell/drag_receivers.h"

class LNativeView;

// A received file: its path and the size seen last.
class LMacPasteBoardPromisedFile : public LListable {
public:
    LMacPasteBoardPromisedFile(const char* path, int64_t size);
    char path[260];
    int64_t size;
};

// What the source reported of its save: still writing, done, or failed.
enum class LPromisedFilesSourceState { kWriting, kDone, kFailed };

class LMacPasteBoardGetPromisedFilePathsData {
public:
    // The output list is not kept; destination null or empty for none.
    LMacPasteBoardGetPromisedFilePathsData(LList<LMacPasteBoardPromisedFile>* output, const char* receivingFolder,
                                           uint64_t expectedCount, const char* destination);
    LMacPasteBoardGetPromisedFilePathsData(const LMacPasteBoardGetPromisedFilePathsData&) = delete;
    LMacPasteBoardGetPromisedFilePathsData& operator=(const LMacPasteBoardGetPromisedFilePathsData&) = delete;

    LList<LMacPasteBoardPromisedFile> list;
    char szReceivingFolder[260] = {};
    char szDestinationFolder[260] = {};
    uint64_t expectedCount = 0;
    // Set from the main thread when the source answers; a reception ends only
    // once the source reported its save done.
    std::shared_ptr<std::atomic<LPromisedFilesSourceState>> sourceState =
        std::make_shared<std::atomic<LPromisedFilesSourceState>>(LPromisedFilesSourceState::kDone);
};

// 0 succeeded, 1 stopped by the user, 2 failed. Without fetching: the name
// that the source states for its file (no receiving folder is made yet);
// with it: the received files, in a folder made for the drag on its first
// fetch and reused by later ones.
LProcessResult LMacPasteBoardGetPromisedFilePaths(const LDraggingInfo* info, LNativeView* parent, bool fetch,
                                                  LStringListTemplate<char>& paths);

// The receiving job.
LProcessResult Process(LProcessInterface& process, LMacPasteBoardGetPromisedFilePathsData& data);

// Forgets the cached drag (a new drag begins).
void LMacPasteBoardForgetPromisedFiles();
