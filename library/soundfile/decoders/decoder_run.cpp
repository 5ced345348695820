#include "library/soundfile/decoders/decoder_run.h"

#include <sys/stat.h>

#include "library/system/files/file.h"
#include "library/system/process/command_line_process.h"

LProcessResult LDecoderRunProgram(LProcessInterface& process, const LStringListTemplate<char>& arguments,
                                  const char* output) {
    LFile::DeleteFile(output);
    process.SetProgressIndeterminateOn();
    LProcessResult result = ProcessRunCommandLineProcess(process, arguments, kLWaitForever);
    process.SetProgressIndeterminateOff();
    if (result != 0) return result;
    // A decoder that reports success but wrote nothing has failed.
    if (!LFile::IsFile(output) || LFile::GetFileSizeBytes64(output) == 0) return 2;
    chmod(output, 0600);
    return 0;
}
