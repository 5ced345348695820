/*
 * True only when the first argument after the program is exactly "-logon".
 */
#include "library/system/auto_run.h"

#include <cstring>

#include "library/system/command_line_arguments.h"

bool LAutoRunIsStartup() {
    if (LGetCommandLineArgumentCount() < 2) return false;
    return strcmp(LGetCommandLineArgument(1), "-logon") == 0;
}
