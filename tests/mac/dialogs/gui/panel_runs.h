#pragma once
// The three panels run over a parent with plain arguments, for the tests of
// where a panel stands and who has the focus: each answers whether the user
// chose.
#include <functional>
#include <string>
#include <vector>

#include "library/foundation/string_helpers.h"
#include "library/system/files/file.h"

struct PanelRun {
    const char* name;
    std::function<bool(LNativeView* parent)> run;
};

// Folder, open and save panels; the file panels start in the folder.
inline std::vector<PanelRun> PanelRuns(const std::string& folder) {
    return {
        {"folder",
         [](LNativeView* parent) {
             char path[kLPathSize] = "";
             return LFile::BrowseFolder(parent, path, "Recordings Folder", nullptr, nullptr);
         }},
        {"open",
         [folder](LNativeView* parent) {
             char path[kLPathSize] = "", start[kLPathSize];
             tstrlcpy(start, folder.c_str(), kLPathSize);
             return LFile::BrowseReadFilePath(parent, path, "Open Preset", start, "", "", nullptr, nullptr, nullptr);
         }},
        {"save",
         [folder](LNativeView* parent) {
             char path[kLPathSize] = "", start[kLPathSize];
             tstrlcpy(start, folder.c_str(), kLPathSize);
             int group = 0;
             return LFile::BrowseSaveFilePathOverwrite(parent, path, "Save Preset", start, "", "", group);
         }},
    };
}
