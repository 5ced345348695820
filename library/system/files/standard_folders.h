#pragma once
// Where the system keeps its files: the user's standard folders, the
// application's data folder and its shared folder, and the installed
// application bundle. The folders of the user live where the XDG conventions
// put them: data in $XDG_DATA_HOME, the temporary files in the caches folder
// $XDG_CACHE_HOME/Zephon, documents, downloads and music where the user's
// user-dirs.dirs names them. The LFile members of this unit are declared in
// file.h. Results are 260-byte path buffers; nothing is cached.

#include <cstddef>

// The standard folders that GetUserSpecialFolder knows.
enum LSearchPathDirectory : unsigned int {
    kLApplicationDirectory = 1,
    kLLibraryDirectory = 5,
    kLDocumentDirectory = 9,
    kLDesktopDirectory = 12,
    kLCachesDirectory = 13,
    kLApplicationSupportDirectory = 14,
    kLDownloadsDirectory = 15,
    kLMoviesDirectory = 17,
    kLMusicDirectory = 18,
    kLPicturesDirectory = 19,
};

// The user's folder of that kind; when the system has none, the home folder
// joined with fallback, created when missing. Empty when neither can be had.
void GetUserSpecialFolder(char* out, unsigned int directoryCode, const char* fallback);

// The shared data folder (the application data folder and "Shared"), created
// when missing, and the shared settings file "SharedSettings.xml" in it.
void GetSharedFolder(char* out);
void GetSharedFileWithinSharedFolder(char* out);

// The application bundle's folder, its Resources folder and its executable,
// cut to size; empty when the bundle gives no path.
void LGetBundleFolder(char* out, size_t size);
void LGetBundleResourcesFolder(char* out, size_t size);
void LGetBundleExeFile(char* out, size_t size);

// The bundle's Resources folder, or empty; and its "resources" folder, where
// the program's images, cursors, shaders and components lie.
void LGetInstalledApplicationResourcesFolder(char* out, size_t size);
void LGetInstalledApplicationLXAResourcesFolder(char* out);
