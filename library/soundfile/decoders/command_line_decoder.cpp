/*
 * Converts a file to WAV by looking up its extension in the decoder table, building an argument
 * vector from the row's template and the component's program, and running it. The job reports
 * status, returns 1 at several stop checkpoints, and first copies a long MPEG-4 input to a private
 * temporary file, which is deleted on every path out. When no command can be built, the error
 * given depends on whether a component name was found for the extension.
 */
#include "library/soundfile/decoders/command_line_decoder.h"

#include <cstdio>

#include "library/foundation/string_helpers.h"
#include "library/soundfile/decoders/decoder_components.h"
#include "library/soundfile/decoders/decoder_run.h"
#include "library/system/files/file.h"
#include "library/system/process/command_line_arguments.h"

namespace {

constexpr const char* kComponentsPage = "https://zephon.invalid/plugins";

// Inputs with longer paths were copied first for decoders that cut paths;
// kept so that every decoder sees a short path.
constexpr size_t kLongInputPath = 184;

// The null entry ends the list that LIsFileExtensionInList walks.
bool IsMPEG4Extension(const char* extension) {
    static const char* const kExtensions[] = {".aac", ".m4a", ".m4b", ".m4r", ".mp4", nullptr};
    return LIsFileExtensionInList(kExtensions, extension);
}

}  // namespace

// Searched in order with a case-insensitive match, and the first equal extension wins. A row is
// needed but is not enough, because the extension must also map to a component in the component
// table.
const LCommandLineDecodeRow LCommandLineDecodeList[] = {
    {".oga", "\"%s\" -o \"%s\" \"%s\"", false},
    {".ogg", "\"%s\" -o \"%s\" \"%s\"", false},
    {".flac", "\"%s\" -d -o \"%s\" -F \"%s\"", false},
    {".aac", "\"%s\" -d -o \"%s\" \"%s\"", false},
    {".m4a", "\"%s\" -d -o \"%s\" \"%s\"", false},
    {".m4r", "\"%s\" -d -o \"%s\" \"%s\"", false},
    {".mp4", "\"%s\" -d -o \"%s\" \"%s\"", false},
    {".caf", "\"%s\" \"%s\" \"%s\"", true},
    {".sd2", "\"%s\" \"%s\" \"%s\"", true},
    {".spx", "\"%s\" \"%s\" \"%s\"", true},
    {".opus", "\"%s\" \"%s\" \"%s\"", true},
    {".wma", "\"%s\" -i \"%s\" -vn -f wav \"%s\"", true},
    {".wmv", "\"%s\" -i \"%s\" -vn -f wav \"%s\"", true},
    {".mpc", "\"%s\" \"%s\" \"%s\"", true},
};
const int LCommandLineDecodeListSize = int(sizeof LCommandLineDecodeList / sizeof LCommandLineDecodeList[0]);

bool LGetCommandLineDecoderLine(LProcessInterface&, LStringListTemplate<char>& arguments, const char* input,
                                const char* output, char* componentName) {
    // Cleared first, so after any false the caller can tell an extension with no row or no
    // component (empty name) from a component that is known but not installed (filled). For
    // example, ".mp3" has a component but no row here and ends with an empty name; ".flac" has a
    // row but no component and also ends empty.
    componentName[0] = 0;
    arguments.Clear();
    char extension[kLPathSize];
    LFile::GetFileExtensionFromPath(extension, input);
    const LCommandLineDecodeRow* row = nullptr;
    for (int i = 0; i < LCommandLineDecodeListSize && row == nullptr; ++i) {
        if (tstricmp(LCommandLineDecodeList[i].extension, extension) == 0) row = &LCommandLineDecodeList[i];
    }
    if (row == nullptr) return false;

    LGenSourceGetComponentName(componentName, extension);
    char program[kLPathSize];
    if (!LDecoderComponentGetPath(componentName, program)) return false;
    char inputArgument[kLPathSize];
    char outputArgument[kLPathSize];
    if (!LDecoderFileArgument(inputArgument, input) || !LDecoderFileArgument(outputArgument, output)) return false;

    // The template is split before anything is put in, so no path is ever
    // split or read for quotes.
    const char* values[3] = {program, row->inputFirst ? inputArgument : outputArgument,
                             row->inputFirst ? outputArgument : inputArgument};
    LStringListTemplate<char> tokens;
    LCommandLineArgumentsToList(row->format, tokens);
    int next = 0;
    for (size_t i = 0; i < tokens.GetItemCount(); ++i) {
        const char* token = tokens.GetItem(i);
        // Only the first three "%s" tokens are replaced; any later one is passed as it stands.
        const bool placeholder = tstrcmp(token, "%s") == 0 && next < 3;
        if (arguments.Add(placeholder ? values[next++] : token) == nullptr) return false;
    }
    // True only when all three values were placed, so a template with fewer than three
    // placeholders fails.
    return next == 3;
}

LProcessResult Process(LProcessInterface& process, const LCmdLineConvertToWav& job) {
    char extension[kLPathSize];
    LFile::GetFileExtensionFromPath(extension, job.input);
    char status[kLPathSize + 16];
    snprintf(status, sizeof status, "Decoding %s file", extension);
    process.SetStatus1(status);
    if (process.IsToStop()) return 1;

    char copy[kLPathSize] = {};
    const char* input = job.input;
    // The copy keeps the same extension, so the decoder is still chosen by it.
    if (IsMPEG4Extension(extension) && tstrlen(job.input) > kLongInputPath) {
        if (!LDecoderCopyToTempFile(copy, job.input, extension)) return 2;
        input = copy;
    }
    // An empty copy means no copy was made; clearing it makes a second call do nothing.
    const auto dropCopy = [&copy] {
        if (copy[0] != 0) LFile::DeleteFile(copy);
        copy[0] = 0;
    };
    if (process.IsToStop()) {
        dropCopy();
        return 1;
    }

    LStringListTemplate<char> arguments;
    char component[kLPathSize];
    if (!LGetCommandLineDecoderLine(process, arguments, input, job.output, component)) {
        // At most 259 characters, like every message of a decoding job.
        char message[2 * kLPathSize + 512];
        // A found component name means a decoder exists but is not installed; an empty one means
        // no decoder is known for this extension.
        if (component[0] != 0) {
            snprintf(message, sizeof message,
                     "Zephon Audio Effect Processor could not locate a plugin for the file with extension \"%s\"."
                     "\r\n\r\nYou will need to download and install the plugin yourself from here: %s.",
                     extension, kComponentsPage);
        } else {
            snprintf(message, sizeof message,
                     "Zephon Audio Effect Processor could not locate a plugin for the file with extension \"%s\". No "
                     "plugin appears to be available, therefore this format may be unsupported. Visit %s to check if "
                     "there is a plugin for this format.",
                     extension, kComponentsPage);
        }
        message[kLPathSize - 1] = 0;
        process.SetError(message);
        dropCopy();
        return 2;
    }
    if (process.IsToStop()) {
        dropCopy();
        return 1;
    }

    const LProcessResult result = LDecoderRunProgram(process, arguments, job.output);
    dropCopy();
    // A stop during the run gives 1 even when the program succeeded.
    if (process.IsToStop()) return 1;
    return result;
}
