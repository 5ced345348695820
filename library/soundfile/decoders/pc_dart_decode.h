#pragma once
// PC Dart dictation files: a 1024-byte header and DSP Group TrueSpeech
// data, rewritten as a WAV file of format 34 around the same data.

#include <cstdint>

#include "library/system/threads/process_interface.h"

struct LPCDartDecode {
    LPCDartDecode(const char* input, const char* output) : input(input), output(output) {}

    const char* input;
    const char* output;  // the WAV path to write
};

inline constexpr uint32_t kLPCDartHeaderBytes = 1024;
inline constexpr uint32_t kLPCDartWavHeaderBytes = 78;

// The 78-byte WAV header for dataSize bytes of TrueSpeech data.
void LPCDartMakeWavHeader(unsigned char* header, uint32_t dataSize);

// 2 when the input cannot be opened (a lock held elsewhere is waited for up
// to 1000 ms), is shorter than its header or too large for a WAV file, or
// the output cannot be written; 1 on a stop between blocks.
LProcessResult Process(LProcessInterface& process, LPCDartDecode& job);
