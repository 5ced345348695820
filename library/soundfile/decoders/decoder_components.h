#pragma once
// Decoder components: the external programs that convert the formats no
// reader of this library decodes. Each is one of Debian's programs at a fixed
// absolute path (PATH plays no part) and is never downloaded: a component
// whose program is not installed is simply missing.

#include <cstddef>

// The component names.
inline constexpr const char* kLDecoderComponentMP3 = "mp3decoder";
inline constexpr const char* kLDecoderComponentOgg = "oggdecoder";
inline constexpr const char* kLDecoderComponentAAC = "aacdecoder";
inline constexpr const char* kLDecoderComponentAMR = "amrdecoder";
inline constexpr const char* kLDecoderComponentSpeex = "speexdecoder";
inline constexpr const char* kLDecoderComponentWindowsMedia = "wmdecoder";
inline constexpr const char* kLDecoderComponentMusepack = "mpcdecoder";
inline constexpr const char* kLDecoderComponentQCP = "qcpdecoder";
inline constexpr const char* kLDecoderComponentRCAVOC = "rcavocdecoder";

// The component that decodes files of this extension (dot included, any
// case) into name (260 bytes), or "" when there is none.
void LGenSourceGetComponentName(char* name, const char* extension);

class LOggDecode {
public:
    static void GetComponentName(char* name);
};

// True with path (260 bytes) the component's program when it is installed
// as an executable regular file; false with path empty otherwise, and for
// an empty or unknown name.
bool LDecoderComponentGetPath(const char* name, char* path);

// The program a component runs from now on in this process, in place of
// its installed one; a null or empty path goes back to the installed one.
void LDecoderComponentSetPath(const char* name, const char* path);

// An argument that names a file, made safe to pass to a decoder: a relative
// path is made absolute (from the current folder), so that no program reads
// it as an option and ffmpeg reads no protocol ("concat:", "file:") in it.
// Into out (260 bytes); false when it does not fit or is empty.
bool LDecoderFileArgument(char* out, const char* path);
