/*
 * Maps extensions to decoder component names, and component names to the absolute program paths
 * that run them, with per-process overrides kept in a map under a mutex. LDecoderComponentGetPath
 * is the one gate: an override replaces the table's program, and either one is accepted only as an
 * absolute, executable regular file. LDecoderFileArgument turns the paths handed to those programs
 * into absolute ones.
 */
#include "library/soundfile/decoders/decoder_components.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "library/foundation/string_helpers.h"
#include "library/system/files/file.h"

namespace {

struct ExtensionComponent {
    const char* extension;
    const char* component;
};

// Looked up case-insensitively by LGenSourceGetComponentName; the first match wins.
constexpr ExtensionComponent kExtensionComponents[] = {
    {".mp3", kLDecoderComponentMP3},     {".oga", kLDecoderComponentOgg},           {".ogg", kLDecoderComponentOgg},
    {".aac", kLDecoderComponentAAC},     {".m4a", kLDecoderComponentAAC},           {".m4b", kLDecoderComponentAAC},
    {".m4r", kLDecoderComponentAAC},     {".mp4", kLDecoderComponentAAC},           {".amr", kLDecoderComponentAMR},
    {".spx", kLDecoderComponentSpeex},   {".wma", kLDecoderComponentWindowsMedia}, {".wmv", kLDecoderComponentWindowsMedia},
    {".mpc", kLDecoderComponentMusepack},
};

struct ComponentProgram {
    const char* component;
    const char* program;  // empty: Debian has no program for it
};

// The Debian packages: vorbis-tools (oggdec), faad, sox (with its AMR
// support), speex (speexdec), musepack-tools (mpcdec), ffmpeg.
constexpr ComponentProgram kComponentPrograms[] = {
    {kLDecoderComponentMP3, ""},
    {kLDecoderComponentOgg, "/usr/bin/oggdec"},
    {kLDecoderComponentAAC, "/usr/bin/faad"},
    {kLDecoderComponentAMR, "/usr/bin/sox"},
    {kLDecoderComponentSpeex, "/usr/bin/speexdec"},
    {kLDecoderComponentWindowsMedia, "/usr/bin/ffmpeg"},
    {kLDecoderComponentMusepack, "/usr/bin/mpcdec"},
    {kLDecoderComponentQCP, "/usr/bin/ffmpeg"},
    {kLDecoderComponentRCAVOC, ""},
};

std::mutex gOverridesLock;
// A function-local static, so it is built on first use; every access holds gOverridesLock.
std::map<std::string, std::string>& Overrides() {
    static std::map<std::string, std::string> overrides;
    return overrides;
}

bool IsExecutableFile(const char* path) {
    struct stat info;
    // Only an absolute path is accepted, so nothing is resolved against the current folder; it
    // must also be a regular file the process may execute.
    return path[0] == '/' && stat(path, &info) == 0 && S_ISREG(info.st_mode) && access(path, X_OK) == 0;
}

}  // namespace

void LGenSourceGetComponentName(char* name, const char* extension) {
    name[0] = 0;
    for (const ExtensionComponent& row : kExtensionComponents) {
        if (tstricmp(row.extension, extension) == 0) {
            tlstrcpy(name, row.component);
            return;
        }
    }
}

void LOggDecode::GetComponentName(char* name) { tlstrcpy(name, kLDecoderComponentOgg); }

bool LDecoderComponentGetPath(const char* name, char* path) {
    path[0] = 0;
    if (name == nullptr || name[0] == 0) return false;
    const char* program = nullptr;
    for (const ComponentProgram& row : kComponentPrograms) {
        // A name missing from the table leaves program null and is refused, even if an override
        // exists for it.
        if (tstrcmp(row.component, name) == 0) program = row.program;
    }
    if (program == nullptr) return false;
    std::string chosen = program;
    {
        std::lock_guard<std::mutex> hold(gOverridesLock);
        const auto found = Overrides().find(name);
        // An override replaces the table's program, also for a component whose table entry is
        // empty, such as MP3 or RCA VOC.
        if (found != Overrides().end()) chosen = found->second;
    }
    // Checked after the override is applied, so an override passes the same tests; a path of 260
    // bytes or more would not fit the output buffer.
    if (chosen.empty() || chosen.size() >= kLPathSize || !IsExecutableFile(chosen.c_str())) return false;
    tlstrcpy(path, chosen.c_str());
    return true;
}

void LDecoderComponentSetPath(const char* name, const char* path) {
    std::lock_guard<std::mutex> hold(gOverridesLock);
    if (path == nullptr || path[0] == 0) {
        Overrides().erase(name);
    } else {
        Overrides()[name] = path;
    }
}

bool LDecoderFileArgument(char* out, const char* path) {
    out[0] = 0;
    if (path[0] == 0) return false;
    char folder[kLPathSize] = "";
    // An absolute path: no program reads it as an option, and ffmpeg reads
    // no "concat:", "file:" or "pipe:" in front of it as a protocol.
    if (path[0] != '/' && getcwd(folder, sizeof folder) == nullptr) return false;
    // Example: current folder "/home/u" and path "a.ogg" give "/home/u/a.ogg". An absolute path
    // leaves folder empty and is copied with no slash added.
    const int n = snprintf(out, kLPathSize, "%s%s%s", folder, folder[0] != 0 ? "/" : "", path);
    if (n < 0 || n >= int(kLPathSize)) {
        out[0] = 0;
        return false;
    }
    return true;
}
