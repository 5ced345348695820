#pragma once
// The diagnostics' table of known threads, which crash and hang reports read:
// a thread that registers gets a record with a short name of up to four
// characters. Threads without a record are left alone.

#include <cstdint>

struct LDebugThreadData {
    // The thread's id (GetCurrentThreadId); -1 free, -2 being claimed.
    int64_t threadId;
    char lastDialog[32];
    char name[8];
};

constexpr int kLDebugThreadDataMax = 64;

// Registers the calling thread. Without a name it is named by its id modulo
// 10000 in four digits. A full table takes nobody more.
void LDebugThreadDataStartThread(const char* name);

// Renames the calling thread's record to the first four characters of name;
// nothing happens for a thread that has no record.
void LDebugThreadSetName(const char* name);

// Copies the name of the thread with this id into name (at
// least 8 characters); false when the thread has no record.
bool LDebugThreadGetName(uint32_t threadId, char* name);
