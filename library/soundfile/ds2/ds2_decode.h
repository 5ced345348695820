#pragma once
// The DS2 decoding job: a DS2 dictation file becomes a temporary raw file of
// 16-bit little-endian mono samples at the rate the job reports (12000 Hz
// standard, 16000 Hz quality), which the opener plays with the raw reader.

#include "library/system/files/file.h"
#include "library/system/threads/process_interface.h"

class LDS2DecodeData {
public:
    // outputPath: a 260-byte buffer that the job fills.
    LDS2DecodeData(const char* inputPath, char* outputPath);

    char inputPath[kLPathSize] = {};
    char* outputPath;
    int sampleRate = 0;
};

// 0 when at least one data block was decoded and no frame was beyond the
// decoder, otherwise 2 (and no output file is left behind). The output path and the rate are set either way.
LProcessResult Process(LProcessInterface& process, LDS2DecodeData& job);
