#pragma once
// LFileAutoDeletePath: a new temporary file that is deleted when its owner
// goes out of scope, unless DisableDelete was called. Callers write the
// file, move it to its destination and then call DisableDelete, or let it go.

#include "library/system/files/file.h"

class LFileAutoDeletePath {
public:
    // Creates an empty temporary file in the temporary folder; the path is
    // empty when that fails.
    LFileAutoDeletePath();
    ~LFileAutoDeletePath();

    LFileAutoDeletePath(const LFileAutoDeletePath&) = delete;
    LFileAutoDeletePath& operator=(const LFileAutoDeletePath&) = delete;

    const char* GetFilePath() const { return path_; }
    // Keeps the file: the path is forgotten.
    void DisableDelete() { path_[0] = 0; }

private:
    char path_[kLPathSize] = {};
};
