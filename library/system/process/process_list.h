#pragma once
// The processes of the machine as the kernel lists them, and the search for
// one by its command name.

#include <atomic>
#include <cstddef>
#include <cstdint>

// One process: its id and its command name as the kernel keeps it (at most
// 15 characters).
struct LBSDProcessRecord {
    int32_t pid;
    char command[16];
};

// Every process of the machine. The caller owns the records and frees them
// with delete[]. 0, with list null, when the table cannot be read.
size_t LGetBSDProcessList(LBSDProcessRecord*& list);

// The process id of the first process whose command name equals name,
// ignoring case; -1 when there is none.
int32_t LGetBSDProcessUid(const char* name);

// The cached id of the process found by LGetProcessUid; negative until found.
extern std::atomic<int32_t> gGuiUid;

// The cached id; while it is negative, the process is searched for
// (LGetBSDProcessUid) and the result stored under the system-wide lock
// "UID". A result of -1 is stored too, so that the next call searches again.
int32_t LGetProcessUid(const char* name);
