/*
 * Decodes an AMR file by running the AMR component's program on it. The file's first bytes choose
 * narrow-band or wide-band, the program writes headerless samples to the output path, and that
 * path is deleted when the run does not return 0.
 */
#include "library/soundfile/decoders/amr_decode.h"

#include <cstring>
#include <initializer_list>

#include "library/soundfile/decoders/decoder_components.h"
#include "library/soundfile/decoders/decoder_run.h"
#include "library/system/files/file.h"
#include "library/system/files/file_ref.h"

// The buffer is compared only when it holds all 9 magic bytes, so a missing or shorter file counts
// as "amr-nb".
const char* LAMRStreamType(const unsigned char* head, size_t size) {
    static constexpr char kWideBand[] = "#!AMR-WB\n";
    const size_t n = sizeof kWideBand - 1;
    return size >= n && memcmp(head, kWideBand, n) == 0 ? "amr-wb" : "amr-nb";
}

LProcessResult Process(LProcessInterface& process, const LAMRDecode& job) {
    process.SetStatus1("Decoding AMR file");
    char name[kLPathSize];
    process.SetStatus2(LFile::GetFileFromPath(name, job.input));
    char program[kLPathSize];
    // Returns 2 when the component's program is not installed or either path is too long to pass
    // whole; nothing has been run or written then.
    if (!LDecoderComponentGetPath(kLDecoderComponentAMR, program)) return 2;
    char input[kLPathSize];
    char output[kLPathSize];
    if (!LDecoderFileArgument(input, job.input) || !LDecoderFileArgument(output, job.output)) return 2;

    // Nine bytes is the length of the wide-band magic; got stays 0 when the input cannot be
    // opened, which gives "amr-nb".
    unsigned char head[9] = {};
    size_t got = 0;
    {
        LSharedReadFile file(job.input);
        if (file.IsOpen()) got = file.Read(head, sizeof head);
    }
    // The decoder is told the stream type and the exact sample layout, so
    // that nothing depends on how it would guess from the name.
    LStringListTemplate<char> arguments;
    for (const char* argument : std::initializer_list<const char*>{program, "-q", "-t", LAMRStreamType(head, got), input, "-t", "raw", "-e", "signed-integer", "-b", "16", "-c",
          "1", "-r", "8000", "-L", output}) {
        arguments.Add(argument);
    }
    const LProcessResult result = LDecoderRunProgram(process, arguments, job.output);
    if (result != 0) LFile::DeleteFile(job.output);
    return result;
}
