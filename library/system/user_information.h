#pragma once
// The user the process runs for: name and rights.

// The environment's LOGNAME, else USER, into a 260-byte buffer; empty when
// neither is set.
void LGetUserName(char* name);

// The process acts as root. The environment has no say in this.
bool LIsUserRoot();

// Root, or a member of an administrators' group ("admin", or "sudo" and
// "wheel", the groups that Linux systems give administrators).
bool LIsUserAdministrator();
