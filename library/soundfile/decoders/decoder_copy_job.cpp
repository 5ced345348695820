/*
 * Runs a decoder on a private temporary copy of the input and leaves the WAV beside that copy. The
 * program path is checked first, then the copy is made and the arguments are built by the caller's
 * function. The copy is deleted whatever the result.
 */
#include "library/soundfile/decoders/decoder_copy_job.h"

#include "library/soundfile/decoders/decoder_components.h"
#include "library/soundfile/decoders/decoder_run.h"
#include "library/system/files/file.h"

LProcessResult LDecoderRunOnCopy(LProcessInterface& process, const char* title, const char* component,
                                 const char* input, const char* copyExtension, char* output,
                                 LDecoderCopyArguments makeArguments) {
    output[0] = 0;
    process.SetStatus1(title);
    char name[kLPathSize];
    process.SetStatus2(LFile::GetFileFromPath(name, input));
    char program[kLPathSize];
    if (!LDecoderComponentGetPath(component, program)) return 2;

    char copy[kLPathSize];
    if (!LDecoderCopyToTempFile(copy, input, copyExtension)) return 2;
    // Example: a copy ending "x.voc" gives a WAV ending "x.wav". Output keeps this path even when
    // the run fails and the file is deleted.
    LFile::ApplyNewFileExtension(output, copy, ".wav");

    LStringListTemplate<char> arguments;
    makeArguments(arguments, program, copy, output);
    const LProcessResult result = LDecoderRunProgram(process, arguments, output);
    LFile::DeleteFile(copy);
    if (result != 0) LFile::DeleteFile(output);
    return result;
}
