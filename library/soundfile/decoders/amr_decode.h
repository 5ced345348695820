#pragma once
// AMR files decoded by the AMR decoder component into headerless 16-bit
// little-endian mono samples at 8000 Hz.

#include <cstddef>

#include "library/system/threads/process_interface.h"

struct LAMRDecode {
    LAMRDecode(const char* input, const char* output) : input(input), output(output) {}

    const char* input;
    const char* output;  // the path to write the raw samples to
};

// The rate of the samples the job writes.
inline constexpr int kLAMRDecodeSampleRate = 8000;

// The decoder's name for the stream in the file's first bytes: "amr-wb" for
// the wide-band magic "#!AMR-WB\n", else "amr-nb".
const char* LAMRStreamType(const unsigned char* head, size_t size);

// The output file is deleted unless the result is 0.
LProcessResult Process(LProcessInterface& process, const LAMRDecode& job);
