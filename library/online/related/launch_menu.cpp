/*
 * Maps Launch menu commands to programs and runs each under a "Run <key>" dialog; the one restore
 * row first tries to reach a running instance.
 */
#include "library/online/related/launch_menu.h"

#include <cstdio>

#include "library/system/process/external_application.h"

const LLaunchMenuRow kLLaunchMenuRows[kLLaunchMenuRowCount] = {
    {9701, "TrelmProgram01", false}, {9702, "TrelmProgram02", false}, {9703, "TrelmProgram03", false},
    {9704, "TrelmProgram04", false}, {9705, "TrelmProgram05", false}, {9706, "TrelmProgram06", false},
    {9707, "TrelmProgram07", false}, {9708, "TrelmProgram08", false}, {9709, "TrelmProgram09", true},
    {9710, "TrelmProgram10", false}, {9711, "TrelmProgram11", false},
};

const LLaunchMenuRow* LLaunchMenuFind(int command) {
    for (const LLaunchMenuRow& row : kLLaunchMenuRows) {
        if (row.command == command) return &row;
    }
    return nullptr;
}

bool LLaunchMenuRun(LWindow* parent, int command) {
    const LLaunchMenuRow* row = LLaunchMenuFind(command);
    if (row == nullptr) return false;
    return row->restoreWhenRunning ? LLaunchAppleApplicationRestore(parent, row->key)
                                   : LLaunchAppleApplication(parent, row->key);
}

LLaunchApplication LLaunchRestoreJob(const char* key, bool instanceUnreachable) {
    // The quotes are needed because ProcessLaunchAppleApplication appends arguments to the command
    // line verbatim; string literals also keep the job's texts alive for the whole run.
    return instanceUnreachable ? LLaunchApplication(key, "\"-restore\"", "") : LLaunchApplication(key);
}

bool LLaunchAppleApplicationRestore(LWindow* parent, const char* key) {
    bool unreachable = false;
    if (LIsApplicationRunning(key)) {
        // Over the pipe "-restore" goes unquoted and without wait, so no title is needed; a failed
        // open or send falls back to starting the program with the argument.
        if (LLaunchSendArgumentsToInstance(parent, key, "-restore", false, nullptr)) return true;
        unreachable = true;
    }
    char title[300];
    snprintf(title, sizeof title, "Run %s", key);
    return ProcessRunAsDialog(parent, title, LLaunchRestoreJob(key, unreachable)) == 0;
}
