/*
 * Turns a failed open into one message for the user. LGenSourceComposeError first writes a text
 * chosen by the error code, then lets the file's extension replace it where a more specific
 * explanation exists; extensions it does not list keep the code's text. ProcessGenSourceGetError
 * reads the source's error code, composes the message in a stack buffer and passes it to the
 * process's SetError. Every text is written with snprintf into kLGenSourceErrorSize bytes, so a
 * long path cuts the message short rather than overrunning the buffer.
 */
#include "library/soundfile/opener/gen_source_error.h"

#include <cstdio>
#include <cstring>

#include "library/foundation/string_helpers.h"
#include "library/soundfile/wav/wave_format_ex.h"
#include "library/system/files/file.h"

namespace {

constexpr const char* kFormatsPage = "https://zephon.invalid/formats";
constexpr const char* kCodecsPage = "https://zephon.invalid/codecs";
constexpr const char* kTranscribePage = "https://zephon.invalid/transcribe";

// Matches when tstricmp reports equality with any listed item; an empty list never matches.
bool IsOneOf(const char* extension, std::initializer_list<const char*> list) {
    for (const char* item : list) {
        if (tstricmp(item, extension) == 0) return true;
    }
    return false;
}

// The codec name is read from codecPath, which callers pass as the temporary path, while the
// message names the user's path.
void CodecNotInstalled(char* message, const char* path, const char* codecPath) {
    char codec[kLPathSize];
    LGetWaveFileCodecName(codec, codecPath);
    snprintf(message, kLGenSourceErrorSize,
             "Cannot open the file \"%s\" because the required codec (\"%s\") is not installed. Please see \"%s\" "
             "to find out if this codec is supported in this product on Mac OS.",
             path, codec, kFormatsPage);
}

}  // namespace

void LGenSourceComposeError(char* message, unsigned char errorCode, const char* path, const char* temporaryPath) {
    const size_t n = kLGenSourceErrorSize;
    // Only the format and open-file codes have their own texts. Every other code, including the
    // codec and encrypted codes handled below, gets the generic text with its number.
    if (errorCode == kLSoundErrorFormat) {
        snprintf(message, n, "Cannot open the file \"%s\" because it is corrupt.", path);
    } else if (errorCode == kLSoundErrorOpenFile) {
        snprintf(message, n, "Cannot open the file \"%s\". Check it exists and you have read access.", path);
    } else {
        snprintf(message, n,
                 "Error: %u. Cannot open the file \"%s\". It is possible the file format is not supported by Zephon. "
                 "Please see \"%s\" for more information.",
                 unsigned(errorCode), path, kFormatsPage);
    }

    char extension[kLPathSize];
    LFile::GetFileExtensionFromPath(extension, path);
    // For .wav, only the codec error changes the text; other .wav codes keep the text above. The
    // two variants differ only in wording, depending on whether the codec name is the
    // unknown-format name.
    if (IsOneOf(extension, {".wav"}) && errorCode == kLSoundErrorCodec) {
        char codec[kLPathSize];
        LGetWaveFileCodecName(codec, path);
        if (tstrcmp(codec, "Microsoft Unknown Wave Format") != 0) {
            snprintf(message, n,
                     "Cannot open the file \"%s\" because the required codec (\"%s\") is not installed. Please see "
                     "\"%s\" to find out if this codec is supported in this product on OS X.",
                     path, codec, kCodecsPage);
        } else {
            snprintf(message, n,
                     "Cannot open the file \"%s\" because the required codec (\"%s\") is not installed. See \"%s\" "
                     "for more information.",
                     path, codec, kCodecsPage);
        }
    } else if (IsOneOf(extension, {".mp3"})) {
        // .mp3 replaces the text for every code, including the open-file code.
        snprintf(message, n,
                 "Cannot open the file \"%s\". It is possibly either corrupt or not a true layer-3 MPEG file.", path);
    } else if (IsOneOf(extension, {".cda"})) {
        snprintf(message, n,
                 "Error: %u. Cannot open the file \"%s\". Please check your CD for scratches, or if the CD player is "
                 "still working.",
                 unsigned(errorCode), path);
    } else if (IsOneOf(extension, {".mid", ".midi", ".smf"})) {
        // MIDI files get this text whatever the code.
        snprintf(message, n, "MIDI decoding is not supported.");
    } else if (IsOneOf(extension, {".dct"}) && errorCode == kLSoundErrorCodec) {
        CodecNotInstalled(message, path, temporaryPath);
    } else if (IsOneOf(extension, {".dct"}) && errorCode == kLSoundErrorEncrypted) {
        snprintf(message, n,
                 "Cannot open the file \"%s\" because it is encrypted.\r\n\r\nZephon Transcribe opens encrypted "
                 "files: %s",
                 path, kTranscribePage);
        // Ends the text at kLPathSize − 1 characters, which is shorter than the size given to
        // snprintf.
        message[kLPathSize - 1] = 0;
    } else if (IsOneOf(extension, {".oga", ".ogg", ".flac", ".wma", ".wmv", ".act", ".rec", ".rcd", ".shn", ".mpc"})) {
        // For these compressed formats, any code other than the codec code is reported as a failed
        // conversion to wave, naming the folder of the temporary path.
        if (errorCode == kLSoundErrorCodec) {
            CodecNotInstalled(message, path, temporaryPath);
        } else {
            char folder[kLPathSize];
            LFile::GetFolderFromPath(folder, temporaryPath);
            snprintf(message, n,
                     "The decoder process failed when decompressing the file \"%s\" to wave format. It is possible "
                     "your logon account does not have write access to the folder \"%s\"",
                     path, folder);
        }
    } else if (IsOneOf(extension, {".aac", ".m4a", ".mp4", ".amr"})) {
        snprintf(message, n,
                 "Quicktime was unable to decode the file \"%s\". Please load the file into the Quicktime Player and "
                 "verify it plays correctly.",
                 path);
    } else if (IsOneOf(extension, {".dss", ".msv", ".dvf"})) {
        snprintf(message, n, "Cannot open the file \"%s\" because this format is not supported on OS X.", path);
    }
}

int ProcessGenSourceGetError(LProcessInterface& process, LSoundSource& source, const char* path,
                             const char* temporaryPath) {
    char message[kLGenSourceErrorSize];
    LGenSourceComposeError(message, source.GetErrorCode(), path, temporaryPath);
    process.SetError(message);
    // Always returns 0, whatever the message.
    return 0;
}
