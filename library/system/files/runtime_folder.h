#pragma once
// The user's runtime folder for sockets: $XDG_RUNTIME_DIR/zephon, else a
// folder of our own under the temporary folder. Only this user can enter it,
// so no other user can reach or replace a socket placed there.

// Fills out (260 bytes) with the folder's path, made when missing; empty when
// no folder fit for sockets can be had.
void LGetUserRuntimeFolder(char* out);
