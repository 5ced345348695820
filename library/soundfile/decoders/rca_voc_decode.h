#pragma once
// RCA VOC dictation files converted to WAV by the VOC decoder component.

#include "library/system/threads/process_interface.h"

struct LRCAVOCDecodeData {
    LRCAVOCDecodeData(const char* input, char* output) : input(input), output(output) {}

    const char* input;
    char* output;  // 260 bytes: receives the path of the WAV file written
};

// The WAV file is the caller's to delete when the result is 0.
LProcessResult Process(LProcessInterface& process, LRCAVOCDecodeData& job);
