#pragma once
// The general converter: a decoder component turns a file into a WAV file,
// chosen by the input's extension from the decoder table. The table's
// command lines are argument templates: each "%s" argument becomes the
// decoder's program and the two file paths, whole, and the program is
// started with that argument vector.

#include "library/foundation/string_list.h"
#include "library/system/threads/process_interface.h"

struct LCmdLineConvertToWav {
    LCmdLineConvertToWav(const char* input, const char* output) : input(input), output(output) {}

    const char* input;
    const char* output;  // the WAV path to write
};

// One row of the decoder table.
struct LCommandLineDecodeRow {
    const char* extension;
    const char* format;  // three "%s" arguments: the program, then the two paths
    bool inputFirst;     // the input is the first path, else the output is
};

// The decoder table, in the order searched, and its size.
extern const LCommandLineDecodeRow LCommandLineDecodeList[];
extern const int LCommandLineDecodeListSize;

// Fills arguments with the decoder's program and the table's arguments for
// the input's extension, and componentName (260 bytes) with the component.
// False when the extension has no row, its component is not installed, or a
// path is too long to pass whole.
bool LGetCommandLineDecoderLine(LProcessInterface& process, LStringListTemplate<char>& arguments, const char* input,
                                const char* output, char* componentName);

LProcessResult Process(LProcessInterface& process, const LCmdLineConvertToWav& job);
