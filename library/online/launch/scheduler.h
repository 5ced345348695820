#pragma once
// Launches of the program at a date and time, each a named task with a
// yearly agent of its own ("com.trelmsoftware.zephon.schedule.<task>"). The
// program runs with "-scheduled_launch" and the task's further argument.

#include "library/system/info/date_time.h"

// "com.trelmsoftware.zephon.schedule.%s" filled with the task, cut at 259
// characters, into out (260 bytes).
void LSchedulerGetTaskLabel(const char* task, char* out);

class LScheduler {
public:
    // Writes and loads the task's agent for the local month, day, hour and
    // minute of when; always true.
    bool Add(const char* task, const char* program, const char* argument, const LDateTime& when);
    // Unloads a loaded agent, then deletes its files.
    void Delete(const char* task);
};
