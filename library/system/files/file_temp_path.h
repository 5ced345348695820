#pragma once
// LFileTempPath: a temporary file deleted with its owner; the same as
// LFileAutoDeletePath.

#include "library/system/files/file_auto_delete_path.h"

class LFileTempPath : public LFileAutoDeletePath {};
