#pragma once
// Starting the application when the user logs in: an autostart entry of the
// desktop, "com.trelmsoftware.zephon.desktop" in the user's autostart
// folder, that runs the program by the path this run was started by. An
// entry that the desktop would skip (hidden or disabled) counts as absent.

#include <string>

inline constexpr const char* kLLaunchAtLoginLabel = "com.trelmsoftware.zephon";

// The autostart folder and the entry's path in it.
std::string LLaunchAtLoginFolder();
std::string LLaunchAtLoginPath();

// The entry is there and would start this copy; a hidden or disabled entry
// is removed (as LLaunchAtLoginUserRemove) and answers false.
bool LIsLaunchAtLoginUser();
// The file is an application entry that the desktop starts at log-in and
// whose program is exactly the path this run was started by. Anything else,
// an unreadable file included, is false.
bool LIsLaunchAtLogin(const char* path);
// Deletes Settings/DisableLaunchAtLogin and writes the entry; true when it
// was written.
bool LLaunchAtLoginUser();
// Deletes the entry; when it was deleted Settings/DisableLaunchAtLogin
// becomes true and the answer is true.
bool LLaunchAtLoginUserRemove();
// Writes the entry to path (replacing one there), mode 0644, making the
// folder (mode 0700) first when missing.
bool LCreateLaunchAtLoginPlist(const char* folder, const char* path);
// The entry's text for the program path.
std::string LLaunchAtLoginEntryText(const char* program);
