#pragma once
// Downloadable components: optional programs and libraries the program does
// not carry, each a file or folder named after the component in the user's
// component folder. What Debian provides is found at its absolute path and
// never downloaded: "infozip" is /usr/bin/unzip, "zlib" Debian's libz.so.1,
// the "ffmpeg" family Debian's five FFmpeg libraries, the decoder components
// their Debian programs. Libraries of the other components carry ".so" names.
// The installed tests cost only existence checks.

#include <string>

// The FFmpeg component the image library's loader asks for.
inline constexpr const char* kLComponentFFmpeg = "ffmpeg16";

// The user's component folder (application support, "Trelm Software",
// "Components") into out (260 bytes), made with its parents when missing;
// true when it exists afterwards.
bool LComponentGetFolder(char* out);
// The bundle's resources folder joined with "components" (the program's own
// copies of components), into out (260 bytes).
void LComponentGetBundlesComponentsFolder(char* out);

// Name families, by the first 7, 4 and 6 characters, ignoring case.
bool LComponentIsInfoZipComponent(const char* name);
bool LComponentIsZLibComponent(const char* name);
bool LComponentIsFFmpegComponent(const char* name);
// One of the decoder components of the sound decoders.
bool LComponentIsDecoderComponent(const char* name);
// A component Debian provides, which is never downloaded.
bool LComponentIsSystemComponent(const char* name);

// path (260 bytes) receives the component's main file when it is installed;
// it is empty, or names where the component was looked for, otherwise.
bool LComponentIsComponentInstalled(const char* name, char* path);
bool LComponentIsComponentInstalled(const char* name);
bool LComponentGetPath(const char* name, char* path);

// Debian's FFmpeg libraries are all there (the five, or the null-ended list);
// path names the first. path is emptied first and stays empty otherwise.
bool LComponentIsFFmpegComponentInstalled(char* path, const char* name);
bool LComponentIsFFmpegComponentInstalled(char* path, const char* name, const char* const* files);
// "7za3x64" and "7z.so" in the component's folder; path names the first.
bool LComponentIs7zaComponentInstalled(char* path, const char* name);
// "libminizip.so" in the folder "minizip2x64".
bool LComponentIsMiniZipComponentInstalled(char* path);
// "libunrar.so" in the folder "unrar".
bool LComponentIsUnrarComponentInstalled(char* path);

// The folder iterator finds no entry (also for a folder that does not exist).
bool LFolderIsEmpty(const char* folder);

// Every component comes as a zip; every program and library counts as
// matching this machine.
bool LComponentIsZipComponent(const char* name);
bool LExecutableMatchesCurrentArchitecture(const char* path);
bool LDylibMatchesCurrentArchitecture(const char* path);

// Where Debian's components lie. Tests point them elsewhere.
struct LComponentSystemPaths {
    std::string unzip;
    std::string zlib;
    // The folder of Debian's FFmpeg libraries.
    std::string libraryFolder;
};
LComponentSystemPaths LComponentGetSystemPaths();
// For this process from now on; an empty field keeps the system's.
void LComponentSetSystemPaths(const LComponentSystemPaths& paths);
