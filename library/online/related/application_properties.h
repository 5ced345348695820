#pragma once
// The maker's other programs: for each, its build key, application key (the
// bundle's name), the folder of its archive on the maker's web site and the
// key of its archive's name. The rows stand in for the maker's programs.

#include <cstddef>

struct LApplicationProperties {
    const char* buildKey;
    const char* applicationKey;
    const char* remoteFolder;
    const char* zipKey;
};

inline constexpr size_t kLApplicationPropertiesCount = 29;
extern const LApplicationProperties applicationProperties[kLApplicationPropertiesCount];

// The row's application key for a build key; the argument itself when no
// row has it.
const char* LLaunchGetApplicationKeyFromBuildKey(const char* buildKey);
// The row's remote folder, respectively zip key, for an application key
// into out (260 bytes); the key in lower case when no row has it.
void LLaunchGetRemoteFolderFromApplicationKey(char* out, const char* applicationKey);
void LLaunchGetZipKeyFromApplicationKey(char* out, const char* applicationKey);

// The installed program's bundle: "<key>.app" in the user's applications
// folder when that is a bundle with an identifier, else in the system's.
// path (260 bytes) gets the path looked at last; true when it is there.
bool LLaunchGetInstalledApplicationExePath(char* path, const char* key);
bool LLaunchProcessGetDefaultExe(bool alternateSite, const char* applicationKey, char* out);
bool LLaunchProcessIsApplicationInstalled(bool alternateSite, const char* applicationKey);
bool LIsProgramInstalled(const char* applicationKey, bool alternateSite);
