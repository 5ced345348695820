#pragma once
// A folder for data of this user's alone: a real folder (no link) owned by
// the user and closed to everyone else.

// Makes path when missing and closes it to others; false when what stands
// there is not such a folder and cannot be made one.
bool LFileMakePrivateFolder(const char* path);
