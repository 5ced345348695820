/*
 * Converts an RCA VOC file to WAV through the shared copy job. The copy gets ".voc", so the WAV
 * the decoder writes beside it lands at the copy's path with ".wav", where the job expects it.
 */
#include "library/soundfile/decoders/rca_voc_decode.h"

#include "library/soundfile/decoders/decoder_components.h"
#include "library/soundfile/decoders/decoder_copy_job.h"

namespace {

// The decoder writes the WAV beside the file it is given.
void VOCArguments(LStringListTemplate<char>& arguments, const char* program, const char* copy, const char*) {
    for (const char* argument : {program, "-w", copy}) arguments.Add(argument);
}

}  // namespace

LProcessResult Process(LProcessInterface& process, LRCAVOCDecodeData& job) {
    return LDecoderRunOnCopy(process, "Decoding RCA VOC file", kLDecoderComponentRCAVOC, job.input, ".voc",
                             job.output, VOCArguments);
}
