#pragma once
// The tools of the user's desktop session that the online services call
// (systemctl --user, xdg-mime, update-mime-database,
// update-desktop-database), the user's configuration and data folders, and
// writing the small files these tools read. Tools are the system's own,
// started with an argument list; tests put a recording runner in their
// place.

#include <string>
#include <vector>

// Runs argv (argv[0] a tool's bare name) and answers its exit status; -1
// when it could not run or a signal ended it.
using LUserToolRunner = int (*)(const std::vector<std::string>& argv);

// Null restores running the tools.
void LUserToolSetRunner(LUserToolRunner runner);
int LUserToolRun(const std::vector<std::string>& argv);

// $XDG_CONFIG_HOME, else the home folder's ".config"; $XDG_DATA_HOME, else
// its ".local/share". The home folder is never taken from LOGNAME or USER.
std::string LUserToolsConfigFolder();
std::string LUserToolsDataFolder();

// Makes every missing level of folder, each new one with mode 0700.
bool LUserToolsMakeFolders(const std::string& folder);
// Writes text to path through a temporary file beside it that then replaces
// it, so a reader never sees half a file; the file gets mode.
bool LUserToolsWriteFile(const std::string& path, const std::string& text, unsigned mode = 0644);
