#pragma once
// The process-wide log: its folder "Logs" in the application data folder is
// made when the process starts. Nothing writes entries to it yet.

#include "library/system/threads/lock_object.h"

class LLog {
public:
    LLog();
    bool IsOpen() const { return open; }
    const char* GetFolder() const { return folder; }

private:
    bool open = false;
    char folder[260] = {};
    LLockObject lock;
};

extern LLog gLLog;
