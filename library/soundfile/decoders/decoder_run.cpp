/*
 * Helpers every decoder job shares: a private temporary folder, private copies made in it, and
 * running a program until it exits, then checking that it wrote something.
 */
#include "library/soundfile/decoders/decoder_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include "library/system/files/file.h"
#include "library/system/files/private_folder.h"
#include "library/system/process/command_line_process.h"

bool LDecoderGetTempFolder(char* folder) {
    LFile::GetTempFolder(folder);
    if (folder[0] == 0) return false;
    // The folder name is joined in place, into the same buffer.
    LFile::MakeFilePath(folder, folder, "decoding");
    const bool isPrivate = LFileMakePrivateFolder(folder);
    if (!isPrivate) folder[0] = 0;
    return isPrivate;
}

bool LDecoderCopyToTempFile(char* out, const char* input, const char* extension) {
    char folder[kLPathSize];
    out[0] = 0;
    if (!LDecoderGetTempFolder(folder)) return false;
    LFile::GetTempFilePath(folder, out, extension);
    if (out[0] == 0) return false;
    // The copy takes the input's permissions: it is made private again.
    if (!LFile::CopyFile(input, out) || chmod(out, 0600) != 0) {
        LFile::DeleteFile(out);
        out[0] = 0;
        return false;
    }
    return true;
}

LProcessResult LDecoderRunProgram(LProcessInterface& process, const LStringListTemplate<char>& arguments,
                                  const char* output) {
    LFile::DeleteFile(output);
    // Turned off again before any return below, so progress never stays indeterminate after the
    // run.
    process.SetProgressIndeterminateOn();
    LProcessResult result = ProcessRunCommandLineProcess(process, arguments, kLWaitForever);
    process.SetProgressIndeterminateOff();
    if (result != 0) return result;
    // A decoder that reports success but wrote nothing has failed.
    if (!LFile::IsFile(output) || LFile::GetFileSizeBytes64(output) == 0) return 2;
    chmod(output, 0600);
    return 0;
}
