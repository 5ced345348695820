/*
 * Sets up the global log, which counts as open only when its folder path is non-empty.
 */
#include "library/online/diagnostics/debug_log.h"

#include "library/system/files/file.h"

LLog gLLog;

LLog::LLog() {
    LFile::GetUserDataFolderAppSubFolder("Logs", folder);
    open = folder[0] != 0;
}
