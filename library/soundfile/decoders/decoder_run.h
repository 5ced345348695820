#pragma once
// Running one decoder program to its end under a progress interface.

#include "library/foundation/string_list.h"
#include "library/system/threads/process_interface.h"

// The decoders' folder (260 bytes): "decoding" in the temporary folder,
// created open only to the user; every temporary file of the decoders and
// of the opener lives there. False, with folder empty, when it cannot be
// made or is not a folder of the user's own that only the user can enter.
bool LDecoderGetTempFolder(char* folder);

// A new empty file, open only to the user, in the decoders' folder with the
// extension, holding a copy of input; out (260 bytes) is empty on failure.
bool LDecoderCopyToTempFile(char* out, const char* input, const char* extension);

// Deletes any file at output, so that only what this run writes counts, and
// runs the argument vector (never through a shell) without a time limit,
// with progress shown as indeterminate meanwhile. 0 only when the program
// exited with status 0 and left a non-empty file at output, which is then
// made private to the user; 1 when a stop was requested (the program runs
// on); 2 otherwise.
LProcessResult LDecoderRunProgram(LProcessInterface& process, const LStringListTemplate<char>& arguments,
                                  const char* output);
