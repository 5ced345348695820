#pragma once
// The files an installation copies from the bundle's "install" folder into
// the shared data folder: new files always, existing ones only when the
// overwrite table says so (the nine presets and sounds the program ships),
// so a user's own edited files stay.

// Copies from (below root) into to, recursively. Folders are made with mode
// 0755 and files keep their mode without group or world write.
void LInstallCopyFolderFiles(const char* root, const char* from, const char* to);
// Whether an existing file at relativePath (below root, no leading '/') is
// overwritten.
bool LInstallIsNormalOverwrite(const char* relativePath);
