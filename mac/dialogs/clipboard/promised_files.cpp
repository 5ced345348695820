/*
 * Receives files that a drag's source promises. LMacPasteBoardGetPromisedFilePaths counts the
 * items that offer the direct-save flavour. On the first fetch it makes a temporary receiving
 * folder and gives the source a target file there. It then asks the user whether to keep the files
 * there or move them, and runs Process as a progress dialog. Process polls the folder about once a
 * second and finishes only when a pass sees no change, enough files are present and the source's
 * reply, stored by the request's callback, says done. File-scope statics tie repeated calls to one
 * drag by its platform context.
 */
#include "mac/dialogs/clipboard/promised_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "library/foundation/list_iterators.h"
#include "library/foundation/string_helpers.h"
#include "library/system/files/file.h"
#include "library/system/process/shell_services.h"
#include "library/system/settings/user_settings.h"
#include "mac/dialogs/alert_with_button_text.h"
#include "mac/dialogs/clipboard/mac_paste_board.h"
#include "mac/dialogs/process_dialog.h"
#include "mac/shell/native_view.h"
#include "platform/ui/direct_save.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/widget.h"

namespace {

// The state of the most recent drag with promised files.
void* dragInfoCached = nullptr;
// Paths handed out by the last successful fetch for the cached drag; they are reused while every
// one of them still exists.
LStringListTemplate<char> lslPathsCached;
// The receiving folder made on the first fetch of the cached drag; empty until then.
char szPromisedFilesFolder[kLPathSize] = {};
// Set when the user cancelled the cached drag's reception, so later calls for the same drag fail
// at once.
bool bPasteCanceled = false;

void Forget() {
    // Keeps the path list and the cancel flag; the next call finds no cached drag and clears both
    // itself.
    dragInfoCached = nullptr;
    szPromisedFilesFolder[0] = 0;
}

// The size of a file that can be opened for reading; -1 otherwise.
int64_t ReadableSize(const char* path) {
    // Opening the file is the test that it is readable now; a folder or other non-regular file
    // also yields -1.
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    const int64_t size = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? int64_t(st.st_size) : -1;
    close(fd);
    return size;
}

LMacPasteBoardPromisedFile* Find(LList<LMacPasteBoardPromisedFile>& list, const char* path) {
    for (LListIterator<LMacPasteBoardPromisedFile> it(list); it.IsValid(); it.Next()) {
        // Full paths are compared exactly, so a file is recorded once however many passes see it.
        if (strcmp(it->path, path) == 0) return it.GetPtr();
    }
    return nullptr;
}

// The name the source proposes, as a plain name inside the receiving folder:
// its last component only, so that no proposal can reach another folder.
std::string SafeName(const std::string& proposed) {
    // Example: "dir/sub/report.txt/" loses its trailing slash, then everything up to the last
    // slash, giving "report.txt". Both ".." and "a/.." give an empty name, and the caller treats
    // an empty name as failure.
    std::string name = proposed;
    while (!name.empty() && name.back() == '/') name.pop_back();
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    if (name == "." || name == ".." || name.find('\0') != std::string::npos) return {};
    // Truncated so that the name fits a path buffer together with its terminator.
    return name.substr(0, kLPathSize - 1);
}

const char* const kSection = "Settings";
const char* const kDestinationSetting = "PasteboardPromisedFilesDestinationFolder";

}  // namespace

LMacPasteBoardPromisedFile::LMacPasteBoardPromisedFile(const char* p, int64_t s) : size(s) {
    // The path is truncated to the fixed buffer.
    tstrlcpy(path, p, sizeof(path));
}

LMacPasteBoardGetPromisedFilePathsData::LMacPasteBoardGetPromisedFilePathsData(
    LList<LMacPasteBoardPromisedFile>*, const char* receivingFolder, uint64_t count, const char* destination)
    : expectedCount(count) {
    // Null folders become empty strings; an empty destination means the files stay in the
    // receiving folder.
    tstrlcpy(szReceivingFolder, receivingFolder != nullptr ? receivingFolder : "", sizeof(szReceivingFolder));
    tstrlcpy(szDestinationFolder, destination != nullptr ? destination : "", sizeof(szDestinationFolder));
}

LProcessResult Process(LProcessInterface& process, LMacPasteBoardGetPromisedFilePathsData& data) {
    // Starting empty means the expected count is compared only with files seen in this run.
    data.list.Clear();
    process.SetStatus1("Waiting for files to be copied...");
    for (;;) {
        // A stop deletes the receiving folder, with whatever the source has written so far, and
        // returns 1.
        if (process.IsToStop()) {
            data.list.Clear();
            LFile::DeleteFolderAndFiles(data.szReceivingFolder);
            return 1;
        }
        // A failure report from the source ends the job at once with 2 and leaves the folder in
        // place.
        if (data.sourceState->load() == LPromisedFilesSourceState::kFailed) {
            process.SetErrorF("The source application could not save the files into \"%s\"", data.szReceivingFolder);
            return 2;
        }
        bool changed = false;
        LFile::FolderIterator it;
        // A folder that cannot be opened yet counts as a pass that saw nothing.
        if (it.Open(data.szReceivingFolder, "*")) {
            do {
                const char* name = it.GetFile();
                if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
                char path[kLPathSize];
                it.GetFullPath(path);
                const int64_t size = ReadableSize(path);
                // A file that cannot be opened yet is skipped and looked at again on the next
                // pass.
                if (size < 0) continue;
                LMacPasteBoardPromisedFile* known = Find(data.list, path);
                if (known == nullptr) {
                    data.list.AddBottom(new LMacPasteBoardPromisedFile(path, size));
                    process.SetStatus2(name);
                    changed = true;
                } else if (known->size < size) {
                    known->size = size;
                    changed = true;
                }
            } while (it.Next());
        }
        // Complete: nothing changed for a whole pass, every promised file is
        // there, and the source said it finished writing.
        if (!changed && data.list.GetSize() >= data.expectedCount &&
            data.sourceState->load() == LPromisedFilesSourceState::kDone) {
            // With a destination, each file is moved there. A name clash gets an ordered unique
            // name and an error note, and a failed move keeps the file's receiving path in the
            // list.
            if (data.szDestinationFolder[0] != 0) {
                process.SetStatus1("Moving files...");
                for (unsigned long i = 0; i < data.list.GetSize(); ++i) {
                    LMacPasteBoardPromisedFile* f = data.list.GetItemAtIndex(i);
                    char name[kLPathSize], target[kLPathSize];
                    LFile::GetFileFromPath(name, f->path);
                    process.SetStatus2(name);
                    LFile::MakeFilePath(target, data.szDestinationFolder, name);
                    if (LFile::TestFileExists(target) || LFile::TestFolderExists(target)) {
                        char base[kLPathSize], extension[kLPathSize];
                        LFile::GetFileNameFromPath(base, f->path);
                        LFile::GetFileExtensionFromPath(extension, f->path);
                        LFile::MakeUniqueOrderedFilePath(target, data.szDestinationFolder, base, extension);
                        process.SetErrorF("\"%s\" already exists in the target folder. It will be renamed to \"%s\"",
                                          name, target);
                    }
                    if (target[0] == 0 || !LFile::MoveFile(f->path, target)) {
                        process.SetErrorF("Failed to move \"%s\" to \"%s\"", f->path, target);
                        continue;
                    }
                    // The list now holds the moved path, which the caller hands out.
                    tstrlcpy(f->path, target, sizeof(f->path));
                }
                LFile::DeleteFolder(data.szReceivingFolder);
            }
            // Success is 0 whether or not the files were moved.
            return 0;
        }
        // Example: with 1 file expected the progress is never set, because it needs more than one
        // entry; with 4 expected and 3 seen it shows 2/4 = 0.5.
        if (data.list.GetSize() > 1 && data.expectedCount != 0)
            process.SetProgress(double(data.list.GetSize() - 1) / double(data.expectedCount));
        // Both outcomes of the wait lead to the next scan, so the wait only paces the polling.
        if (process.ProcessWait(1000) == 1) continue;  // the stop is handled at the top
    }
}

void LMacPasteBoardForgetPromisedFiles() {
    // A full reset: unlike Forget alone, it also drops the cached paths and the cancel state.
    Forget();
    lslPathsCached.Clear();
    bPasteCanceled = false;
}

LProcessResult LMacPasteBoardGetPromisedFilePaths(const LDraggingInfo* info, LNativeView* parent, bool fetch,
                                                  LStringListTemplate<char>& paths) {
    if (dragInfoCached == nullptr) {
        // With no cached drag, clear the leftovers that Forget kept.
        szPromisedFilesFolder[0] = 0;
        lslPathsCached.Clear();
        bPasteCanceled = false;
    }
    paths.Clear();
    // Without a drag context and a parent view nothing can be asked of the source, so the call
    // fails with 2.
    if (info == nullptr || info->platformContext == nullptr || parent == nullptr) {
        szPromisedFilesFolder[0] = 0;
        return 2;
    }
    void* context = info->platformContext;
    void* widget = parent->widget().native();
    // The drag's pasteboard is read again on every call, for this context and time.
    const PasteboardRef pasteboard = zephon::ui::DragPasteboard(widget, context, info->time);
    LMacPasteBoard board(pasteboard);
    uint64_t promised = 0;
    // Counts the items that offer the direct-save flavour; Process waits for this many files.
    for (board.ResetItemIndex(); board.IsItemValid(); board.NextItem()) {
        if (board.PasteAppleFormat(static_cast<unsigned long>(board.GetItemIndex()),
                                   LCFString(zephon::ui::kDirectSaveTarget), nullptr, true))
            ++promised;
    }
    // With no promised item this is not a promised-file drag, so the cache is dropped.
    if (promised == 0) {
        Forget();
        return 2;
    }
    const std::string name = SafeName(zephon::ui::DirectSaveProposedName(context));
    // A proposal that reduces to nothing fails the call.
    if (name.empty()) {
        Forget();
        return 2;
    }
    bool newPaste = false;
    // A different context means a new drag, so it starts over with no folder, paths or cancel.
    if (context != dragInfoCached) {
        // The receiving folder waits for the drop: a drag that only passes
        // over leaves nothing behind.
        dragInfoCached = context;
        szPromisedFilesFolder[0] = 0;
        lslPathsCached.Clear();
        bPasteCanceled = false;
        newPaste = true;
    } else if (bPasteCanceled) {
        // The same drag, once cancelled by the user, fails without asking again.
        return 2;
    }

    if (!fetch) {
        // Returns before any folder is made or the source is contacted.
        paths.Add(name.c_str());
        return 0;
    }

    // On the first fetch for this drag, the source is told the file URI of the target in a fresh
    // temporary subfolder. If it cannot be told, the folder is deleted and the call fails.
    if (szPromisedFilesFolder[0] == 0) {
        char folder[kLPathSize] = {};
        LFile::GetTempSubFolder(folder);
        if (folder[0] == 0) {
            Forget();
            return 2;
        }
        char target[kLPathSize];
        LFile::MakeFilePath(target, folder, name.c_str());
        if (!zephon::ui::DirectSaveSetTarget(context, zephon::ui::FileUriFromPath(target))) {
            LFile::DeleteFolder(folder);
            Forget();
            return 2;
        }
        tstrlcpy(szPromisedFilesFolder, folder, sizeof(szPromisedFilesFolder));
        lslPathsCached.Clear();
        // Earlier paths must not be reused for a new folder, so the fetch counts as new.
        newPaste = true;
    }

    // A repeated fetch returns the earlier paths while every one still exists; if any is gone, the
    // files are requested again.
    if (!newPaste && !lslPathsCached.IsEmpty()) {
        bool all = true;
        for (size_t i = 0; i < lslPathsCached.GetItemCount() && all; ++i)
            all = LFile::TestFileExists(lslPathsCached.GetItem(i));
        if (all) {
            for (size_t i = 0; i < lslPathsCached.GetItemCount(); ++i) paths.Add(lslPathsCached.GetItem(i));
            return 0;
        }
        paths.Clear();
    }

    char destination[kLPathSize] = {};
    for (;;) {
        char text[520];
        // snprintf truncates the message if the folder path makes it longer than the buffer.
        snprintf(text, sizeof(text),
                 "The source application will copy the files to this folder:\r\n\"%s\"\r\n\r\nClick \"Copy\" to "
                 "proceed. You may optionally choose to move them to a different folder. Click \"Move to folder\" to "
                 "select the location for this.",
                 szPromisedFilesFolder);
        const int answer = LAlertWithButtonText::DisplayYesNoCancel(parent, text, "Source Application Destination Folder",
                                                                    "Copy", "Move to folder...", "Cancel");
        // Answer 1 proceeds as Copy and 3 opens the folder browser. Any other answer deletes the
        // receiving folder, marks the drag cancelled and returns 1.
        if (answer == 1) break;
        if (answer != 3) {
            LFile::DeleteFolderAndFiles(szPromisedFilesFolder);
            bPasteCanceled = true;
            return 1;
        }
        LSettingGetString(kSection, kDestinationSetting, szPromisedFilesFolder, destination);
        // A chosen folder is stored in the settings and becomes the destination; if browsing is
        // dismissed, the destination is cleared and the question is asked again.
        if (LFile::BrowseFolder(parent, destination, "Select Destination Folder", nullptr, destination)) {
            LSettingSetString(kSection, kDestinationSetting, destination);
            break;
        }
        destination[0] = 0;
    }

    LList<LMacPasteBoardPromisedFile> received;
    LMacPasteBoardGetPromisedFilePathsData data(&received, szPromisedFilesFolder, promised, destination);
    // The source writes the file once asked; the reception ends only after
    // its answer, not on quiet sizes alone.
    data.sourceState->store(LPromisedFilesSourceState::kWriting);
    // The callback holds only a weak reference, so an answer that arrives after the data is gone
    // is dropped. 'S' means done, and any other answer means failed.
    std::weak_ptr<std::atomic<LPromisedFilesSourceState>> state = data.sourceState;
    zephon::ui::DirectSaveRequest(widget, context, info->time, [state](char answer) {
        if (auto s = state.lock())
            s->store(answer == 'S' ? LPromisedFilesSourceState::kDone : LPromisedFilesSourceState::kFailed);
    });
    // Blocks in a progress dialog while Process polls; its result is the result of this call.
    const LProcessResult result = ProcessRunAsDialog(parent, "Getting Files From Source Application", data);

    paths.Clear();
    // The cache now holds only this run's outcome: after a failure it stays empty, so the next
    // fetch asks again.
    lslPathsCached.Clear();
    if (result == 0) {
        for (unsigned long i = 0; i < data.list.GetSize(); ++i) {
            paths.Add(data.list.GetItemAtIndex(i)->path);
            lslPathsCached.Add(data.list.GetItemAtIndex(i)->path);
        }
        if (LAlertWithButtonText::DisplayOkCancel(
                parent, "Copying of files finished successfully. Would you like to see them in Finder?",
                "Successful Copy From Source Application", "Show in Finder", "Cancel"))
            LOpenFolderSelected(destination[0] != 0 ? destination : szPromisedFilesFolder);
    } else if (result == 1) {
        // A stop in the progress dialog cancels the drag for later calls, as the Cancel button
        // does.
        bPasteCanceled = true;
    }
    return result;
}
