/*
 * Makes a temporary file at construction; destruction deletes it unless the path was cleared.
 */
#include "library/system/files/file_auto_delete_path.h"

LFileAutoDeletePath::LFileAutoDeletePath() { LFile::GetTempFilePath(path_); }

LFileAutoDeletePath::~LFileAutoDeletePath() {
    if (path_[0] != 0) LFile::DeleteFile(path_, 500);
}
