#pragma once
// The Launch menu: one command for each of the maker's programs, each run
// (installed first when missing) under a progress dialog titled
// "Run <key>". One program takes a restore request while it runs instead of
// being started again.

#include "library/online/related/launch_application.h"

struct LLaunchMenuRow {
    int command;
    const char* key;
    // The program brings its own window back on "-restore".
    bool restoreWhenRunning;
};

inline constexpr int kLLaunchMenuRowCount = 11;
extern const LLaunchMenuRow kLLaunchMenuRows[kLLaunchMenuRowCount];

// The row of a menu command; null when none has it.
const LLaunchMenuRow* LLaunchMenuFind(int command);
// Runs the program of the command; false when no row has it or it did not run.
bool LLaunchMenuRun(LWindow* parent, int command);

// The restore row's command: a running instance gets "-restore" over its
// pipe and no dialog shows; when that fails the program is started with
// "-restore", and when it does not run it is started plainly.
bool LLaunchAppleApplicationRestore(LWindow* parent, const char* key);
// The job of that start: with the argument when the instance could not be
// reached, else the key alone.
LLaunchApplication LLaunchRestoreJob(const char* key, bool instanceUnreachable);
