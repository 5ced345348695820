/*
 * Keeps a fixed table of registered threads, their short names and last dialogs, for crash and
 * hang reports. Every function here that searches or changes the table takes one lock that is
 * built on first use; LBugReportBlockScope does not take it. A thread registers with
 * LDebugThreadDataStartThread and frees its record with LDebugThreadDataStopThread.
 * LDebugGenerateXIString reads the calling thread's record, the OS version and, on the main
 * thread, the current command to build a report's identification text.
 */
#include "library/system/threads/debug_thread_names.h"

#include <cstdio>
#include <cstring>

#include "library/system/info/os_version.h"
#include "library/system/threads/lock_object.h"
#include "library/system/threads/thread.h"

LDebugThreadData gDebugThreadData[kLDebugThreadDataMax];
int gnDebugThreads = 0;
int gwDebugCurrentCommand = 0;
int gwDebugLastCommand = 0;

namespace {

// Markers stored in threadId: real ids are uint32 values widened to int64, so they are never
// negative and never match either marker.
constexpr int64_t kFree = -1;
constexpr int64_t kClaimed = -2;
// Names keep at most four characters; the other bytes of the 8-byte field stay zero, so the name
// is always NUL-terminated.
constexpr size_t kNameLength = 4;

// Built on first use, so that threads started while other files' objects are
// constructed find it ready.
LLockObject& DebugThreadsLock() {
    static LLockObject loDebugThreads;
    return loDebugThreads;
}

void SetShortName(LDebugThreadData& record, const char* name) {
    std::memset(record.name, 0, sizeof record.name);
    std::memcpy(record.name, name, strnlen(name, kNameLength));
}

// Searches only the records in use, below gnDebugThreads; -1 when no record matches.
int FindIndex(int64_t id) {
    for (int i = 0; i < gnDebugThreads; ++i) {
        if (gDebugThreadData[i].threadId == id) return i;
    }
    return -1;
}

// Maps the main thread's phase 1 to 4 to fixed labels; 5 reports the last command instead, and any
// other value its own number, e.g. 7 gives "(Cmd7)". Only cases 5 and default write into text.
const char* CommandPart(char* text, size_t size) {
    switch (gwDebugCurrentCommand) {
        case 1: return "GloIni1";
        case 2: return "GuiIni2";
        case 3: return "GuiDes3";
        case 4: return "GloDes4";
        case 5: std::snprintf(text, size, "Ukn0(LstCmd%d)", gwDebugLastCommand); return text;
        default: std::snprintf(text, size, "(Cmd%d)", gwDebugCurrentCommand); return text;
    }
}

}  // namespace

void LDebugThreadDataStartThread(const char* name) {
    const uint32_t id = GetCurrentThreadId();
    LDebugThreadData* record = nullptr;
    {
        LLockScope scope(DebugThreadsLock());
        for (int i = 0; i < gnDebugThreads && record == nullptr; ++i) {
            if (gDebugThreadData[i].threadId == kFree) record = &gDebugThreadData[i];
        }
        // No free record among those in use, so the table grows by one; at 64 records nothing is
        // claimed.
        if (record == nullptr && gnDebugThreads < kLDebugThreadDataMax) record = &gDebugThreadData[gnDebugThreads++];
        if (record == nullptr) return;
        // While the name is written the record matches neither a free search nor any thread's id;
        // it takes the real id only at the end.
        record->threadId = kClaimed;
        if (name != nullptr) {
            SetShortName(*record, name);
        } else {
            char number[16];
            // For example, id 123457 gives 3457 and id 42 gives "0042".
            std::snprintf(number, sizeof number, "%.4u", id % 10000);
            SetShortName(*record, number);
        }
        // Cleared so that a reused record does not carry the dialog of the thread that had it
        // before.
        record->lastDialog[0] = '\0';
        record->threadId = int64_t(id);
    }
}

void LDebugThreadSetName(const char* name) {
    const int64_t id = int64_t(GetCurrentThreadId());
    LLockScope scope(DebugThreadsLock());
    for (int i = 0; i < gnDebugThreads; ++i) {
        if (gDebugThreadData[i].threadId != id) continue;
        SetShortName(gDebugThreadData[i], name);
        return;
    }
}

bool LDebugThreadGetName(uint32_t threadId, char* name) {
    LLockScope scope(DebugThreadsLock());
    for (int i = 0; i < gnDebugThreads; ++i) {
        // Copies all 8 bytes of the name, so the caller's buffer must hold at least 8.
        if (gDebugThreadData[i].threadId != int64_t(threadId)) continue;
        std::memcpy(name, gDebugThreadData[i].name, sizeof gDebugThreadData[i].name);
        return true;
    }
    return false;
}

void LDebugThreadDataStopThread() {
    const int64_t id = int64_t(GetCurrentThreadId());
    LLockScope scope(DebugThreadsLock());
    const int index = FindIndex(id);
    if (index < 0) return;
    // The count then drops past trailing free records: with 4 in use, record 2 already free and
    // record 3 freed now, the count falls to 2.
    gDebugThreadData[index].threadId = kFree;
    while (gnDebugThreads > 0 && gDebugThreadData[gnDebugThreads - 1].threadId == kFree) --gnDebugThreads;
}

LDebugThreadData* LDebugThreadFindData() {
    // Other threads add and free records meanwhile: the search is under the
    // lock; the record found is the calling thread's own.
    LLockScope scope(DebugThreadsLock());
    const int index = FindIndex(int64_t(GetCurrentThreadId()));
    return index >= 0 ? &gDebugThreadData[index] : nullptr;
}

void LDebugThreadGetName(char* name) {
    if (name == nullptr) return;
    const LDebugThreadData* record = LDebugThreadFindData();
    if (record == nullptr) {
        name[0] = 0;
        return;
    }
    std::memcpy(name, record->name, sizeof record->name);
}

void LDebugThreadSetLastDialog(const char* dialog) {
    LDebugThreadData* record = LDebugThreadFindData();
    if (record == nullptr) return;
    // The stored id goes back to 32 bits; e.g. dialog "Open" on id 1234 gives "Open432".
    const uint32_t id = uint32_t(record->threadId);
    std::snprintf(record->lastDialog, sizeof record->lastDialog, "%s%u%u%u", dialog, id % 10, id / 10 % 10,
                  id / 100 % 10);
}

void LDebugGenerateXIString(char* result, const char* prefix, const char* text) {
    unsigned char major = 0;
    unsigned char minor = 0;
    LGetOSVersion(major, minor);
    char system[64];
    // For example, version 10.5 gives "MacIntel1005".
    std::snprintf(system, sizeof system, "Mac%s%d%02d", "Intel", major, minor);

    // Defaults used when the calling thread has no record: "Unknown" and an empty dialog.
    char namePart[sizeof(LDebugThreadData::name)] = "Unknown";
    char dialogPart[sizeof(LDebugThreadData::lastDialog)] = "";
    {
        LLockScope scope(DebugThreadsLock());
        const int index = FindIndex(int64_t(GetCurrentThreadId()));
        if (index >= 0) {
            const LDebugThreadData& record = gDebugThreadData[index];
            // A name made of the thread's id says nothing the report needs.
            const bool numbered = record.name[0] >= '0' && record.name[0] <= '9';
            // A numbered name is copied and then cut to the empty text, so only named threads
            // appear in the report.
            std::memcpy(namePart, record.name, sizeof namePart);
            if (numbered) namePart[0] = 0;
            std::memcpy(dialogPart, record.lastDialog, sizeof dialogPart);
            // The record's fields are copied whole, so the terminators are forced here.
            namePart[sizeof namePart - 1] = 0;
            dialogPart[sizeof dialogPart - 1] = 0;
        }
    }
    char command[32] = "";
    // The command buffer is filled only when CommandPart needs it, for phase 5 or an unknown
    // phase.
    const char* commandPart = LIsMainThread() ? CommandPart(command, sizeof command) : "";
    // The caller's buffer must hold 260 bytes; longer output is cut.
    std::snprintf(result, 260, "%s-%s-%s-%s%s%s", prefix, system, text, namePart, dialogPart, commandPart);
}

// Saves the record's own name and puts the block's name in its place; for an unregistered thread
// index stays -1 and the destructor does nothing.
LBugReportBlockScope::LBugReportBlockScope(const char* name) {
    index = FindIndex(int64_t(GetCurrentThreadId()));
    if (index < 0) return;
    std::memcpy(oldName, gDebugThreadData[index].name, sizeof oldName);
    SetShortName(gDebugThreadData[index], name);
}

LBugReportBlockScope::~LBugReportBlockScope() {
    if (index < 0) return;
    std::memcpy(gDebugThreadData[index].name, oldName, sizeof oldName);
}
