#pragma once
// The modes of installed components: folders and programs 0755, every other
// file 0644, owned by the user and writable by nobody else. A program is an
// ELF executable (a fixed or position-independent one, with an interpreter)
// or a script that begins with "#!"; a shared library is no program.
// Symbolic links are neither changed nor followed.

// The file is a program in the sense above.
bool LComponentIsProgramFile(const char* path);

// Gives path, and everything below it when it is a folder, its mode; true
// when every item could be given it.
bool LComponentApplyModes(const char* path);

// Some item at or below path has another mode than LComponentApplyModes
// would give it.
bool LComponentHasWrongModes(const char* path);

// The number of files below folder (recursively) whose mode lacks one of the
// three execute bits; a file whose status cannot be read counts.
long LComponentGetCountOfFilesWithNoExecutePermission(const char* folder);
