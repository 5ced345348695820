#pragma once
// Starting an installed program as the user, in a session of its own, not
// waited for: the path is argument zero, the one further argument (if any)
// follows as a word of its own.

#include "library/system/threads/process_interface.h"

bool LInstallProcessRunNonElevated(const char* path);
bool LInstallProcessRunNonElevated(const char* path, const char* argument);
// The same for an ".app" bundle (its executable starts) or a plain program;
// 0 when started, 2 when not.
LProcessResult LInstallProcessRunMacApplication(const char* path);
// The executable of a bundle folder, or the path itself for anything else,
// into out (260 bytes).
void LInstallGetProgramOfBundle(char* out, const char* path);
