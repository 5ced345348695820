#pragma once
// Loading optional libraries at run time. Code from a file that someone
// else could have replaced must never run in this process, so a library is
// loaded only by its absolute path, and only when the folder it is named in,
// the file it leads to (links resolved) and that file's folder belong to
// this user (or to the system) and nobody else may write them.

// Null when no file exists at the path, when the path is not absolute, when
// it fails the check above, or when the loader fails; else the handle of
// dlopen with lazy binding and local symbols.
void* LDLLLoad(const char* path);
void* LDLLLoadPath(const char* path);
bool LDLLHandleIsValid(void* handle);
