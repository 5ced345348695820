#include "library/soundfile/ds2/ds2_decode.h"

#include "library/soundfile/ds2/ds2_data_block.h"
#include "library/system/text_encodings.h"

LDS2DecodeData::LDS2DecodeData(const char* input, char* output) : outputPath(output) {
    utf8strlcpy(inputPath, input != nullptr ? input : "", kLPathSize);
    if (outputPath != nullptr) outputPath[0] = 0;
}

LProcessResult Process(LProcessInterface& process, LDS2DecodeData& job) {
    char name[kLPathSize];
    LFile::GetFileFromPath(name, job.inputPath);
    process.SetStatus1("Decoding DSS File");
    process.SetStatus2(name);
    job.sampleRate = 12000;

    // The decoder reads a copy of its own, so that the original may change
    // or go while it runs; both temporary files are new and the user's alone.
    char folder[kLPathSize];
    LFile::GetTempFolder(folder);
    char copy[kLPathSize];
    LFile::GetTempFilePath(folder, copy, ".ds2");
    if (copy[0] == 0) return 2;
    char output[kLPathSize];
    LFile::GetTempFilePath(folder, output, ".raw");
    if (job.outputPath != nullptr) utf8strlcpy(job.outputPath, output, kLPathSize);
    if (output[0] == 0) {
        LFile::DeleteFile(copy);
        return 2;
    }

    int blocks = 0;
    LDS2DataBlock decoder;
    if (LFile::CopyFile(job.inputPath, copy)) blocks = decoder.Convert(process, copy, output);
    job.sampleRate = decoder.GetSampleRate();
    LFile::DeleteFile(copy);
    // A file whose frames this decoder cannot decode is refused whole.
    if (blocks > 0 && !decoder.IsUnsupported()) return 0;
    LFile::DeleteFile(output);
    return 2;
}
