#pragma once
// Entry points looked up by name in the running program's own symbols
// (dlopen with a null path): functions that the program or a library it
// already loaded may provide.

#include <dlfcn.h>

#include "library/image/scale/ffmpeg_manager.h"

// Sets *function to null, then to the entry of that name when the program's
// symbols hold one; the handle stays open.
template <class F>
bool LDLLLoadFunctionFromLibraryInMemory(const char* name, F** function) {
    *function = nullptr;
    void* self = dlopen(nullptr, RTLD_LAZY | RTLD_LOCAL);
    if (self == nullptr) return false;
    return LDLLLoadFunction(self, name, function);
}
