#pragma once
// QCP (Qualcomm PureVoice) files converted to WAV by the QCP decoder component.

#include "library/system/threads/process_interface.h"

struct LQCPConvertToWav {
    LQCPConvertToWav(const char* input, char* output) : input(input), output(output) {}

    const char* input;
    char* output;  // 260 bytes: receives the path of the WAV file written
};

// The WAV file is the caller's to delete when the result is 0.
LProcessResult Process(LProcessInterface& process, LQCPConvertToWav& job);
