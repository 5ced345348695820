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

// The table, and the number of records in use up to the last one that is not
// free. Changed only under the table's lock.
extern LDebugThreadData gDebugThreadData[kLDebugThreadDataMax];
extern int gnDebugThreads;

// The main thread's current command or phase (1 to 5) and its last command,
// for the identification text of bug reports.
extern int gwDebugCurrentCommand;
extern int gwDebugLastCommand;

// Registers the calling thread. Without a name it is named by its id modulo
// 10000 in four digits. A full table takes nobody more.
void LDebugThreadDataStartThread(const char* name);

// Renames the calling thread's record to the first four characters of name;
// nothing happens for a thread that has no record.
void LDebugThreadSetName(const char* name);

// Copies the name of the thread with this id into name (at
// least 8 characters); false when the thread has no record.
bool LDebugThreadGetName(uint32_t threadId, char* name);

// Frees the calling thread's record, and lowers the count of records in use
// past every free record at the end of the table. Nothing for a thread that
// has no record. A registered thread calls it before it ends.
void LDebugThreadDataStopThread();

// The calling thread's own record, used without the lock: only its thread
// writes its name and last dialog. Null for a thread without a record.
LDebugThreadData* LDebugThreadFindData();
// The calling thread's name (8 characters), or the empty text; nothing for a
// null buffer.
void LDebugThreadGetName(char* name);
// The dialog's name followed by the units, tens and hundreds digits of the
// thread's id, cut to 31 characters.
void LDebugThreadSetLastDialog(const char* dialog);

// The identification text of a bug report (at most 259 characters):
// "prefix-system-text-thread", the system part "Mac%s%d%02d" of "Intel" and
// the platform's major and minor versions, and the thread part of the
// calling thread's name (left out when it begins with a digit; "Unknown" for
// an unregistered thread), its last dialog, and on the main thread its
// current command.
void LDebugGenerateXIString(char* result, const char* prefix, const char* text);

// Names the calling thread's record for the life of a block of work (at most
// four characters) and gives the record its own name back at the end. Does
// nothing for a thread without a record.
class LBugReportBlockScope {
public:
    explicit LBugReportBlockScope(const char* name);
    ~LBugReportBlockScope();
    LBugReportBlockScope(const LBugReportBlockScope&) = delete;
    LBugReportBlockScope& operator=(const LBugReportBlockScope&) = delete;

private:
    char oldName[8] = {};
    int index = -1;
};
