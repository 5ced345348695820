/*
 * Decides a start at log-in from the command line alone, reading only argument one.
 */
#include "library/system/settings/auto_run.h"

#include <cstring>

#include "library/system/process/command_line_arguments.h"

bool LAutoRunIsStartup() {
    if (LGetCommandLineArgumentCount() < 2) return false;
    return strcmp(LGetCommandLineArgument(1), "-logon") == 0;
}
