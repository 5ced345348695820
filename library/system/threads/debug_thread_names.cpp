#include "library/system/threads/debug_thread_names.h"

#include <cstdio>
#include <cstring>

#include "library/system/threads/lock_object.h"
#include "library/system/threads/thread.h"

namespace {

constexpr int64_t kFree = -1;
constexpr int64_t kClaimed = -2;
constexpr size_t kNameLength = 4;

LDebugThreadData gDebugThreadData[kLDebugThreadDataMax];
int gnDebugThreads = 0;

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

}  // namespace

void LDebugThreadDataStartThread(const char* name) {
    const uint32_t id = GetCurrentThreadId();
    LDebugThreadData* record = nullptr;
    {
        LLockScope scope(DebugThreadsLock());
        for (int i = 0; i < gnDebugThreads && record == nullptr; ++i) {
            if (gDebugThreadData[i].threadId == kFree) record = &gDebugThreadData[i];
        }
        if (record == nullptr && gnDebugThreads < kLDebugThreadDataMax) record = &gDebugThreadData[gnDebugThreads++];
        if (record == nullptr) return;
        record->threadId = kClaimed;
        if (name != nullptr) {
            SetShortName(*record, name);
        } else {
            char number[16];
            std::snprintf(number, sizeof number, "%.4u", id % 10000);
            SetShortName(*record, number);
        }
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
        if (gDebugThreadData[i].threadId != int64_t(threadId)) continue;
        std::memcpy(name, gDebugThreadData[i].name, sizeof gDebugThreadData[i].name);
        return true;
    }
    return false;
}
