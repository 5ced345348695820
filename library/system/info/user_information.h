#pragma once
// The user the process runs for: name and rights, and giving up root.

#include <sys/types.h>

// The environment's LOGNAME, else USER when LOGNAME is unset or empty, into a
// 260-byte buffer; empty when neither has a value.
void LGetUserName(char* name);

// The process acts as root. The environment has no say in this.
bool LIsUserRoot();

// Root, or a member of an administrators' group ("admin", or "sudo" and
// "wheel", the groups that Linux systems give administrators).
bool LIsUserAdministrator();
bool LIsUserRunningAsAdministrator();

// Makes the process the user's for good: its groups (the user's
// supplementary groups, then the user's group) and then its user id, each
// step checked, real, effective and saved ids alike, so there is no way back
// to root. The user is the process's real user (who started it), or the one
// the caller passes, looked up in the user database; the environment has no
// say. False, with the ids as they were as far as the failed step allows,
// when the user is unknown or a change is refused (only root may change its
// user).
bool LSwitchToUser();
bool LSwitchToUser(uid_t uid);
// Sets the user id to 0; true on success, which needs root rights still held.
bool LSwitchToRoot();
