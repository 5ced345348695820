#pragma once
// The user the process runs for: name and rights.

// The environment's LOGNAME, else USER when LOGNAME is unset or empty, into a
// 260-byte buffer; empty when neither has a value.
void LGetUserName(char* name);

// The process acts as root. The environment has no say in this.
bool LIsUserRoot();

// Root, or a member of an administrators' group ("admin", or "sudo" and
// "wheel", the groups that Linux systems give administrators).
bool LIsUserAdministrator();
