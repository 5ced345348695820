/*
 * Converts a QCP file to WAV through the shared copy job. The copy is made with no extension, and
 * the WAV path is returned in the job's output.
 */
#include "library/soundfile/decoders/qcp_convert_to_wav.h"

#include "library/soundfile/decoders/decoder_components.h"
#include "library/soundfile/decoders/decoder_copy_job.h"

namespace {

void QCPArguments(LStringListTemplate<char>& arguments, const char* program, const char* copy, const char* wav) {
    // Standard input is not read, only errors are logged, any video stream is dropped and the
    // output format is forced to WAV.
    for (const char* argument : {program, "-nostdin", "-v", "error", "-i", copy, "-vn", "-f", "wav", wav}) {
        arguments.Add(argument);
    }
}

}  // namespace

LProcessResult Process(LProcessInterface& process, LQCPConvertToWav& job) {
    return LDecoderRunOnCopy(process, "Decoding QCP File", kLDecoderComponentQCP, job.input, "", job.output,
                             QCPArguments);
}
