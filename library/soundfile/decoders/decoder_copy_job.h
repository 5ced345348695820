#pragma once
// What the QCP and RCA VOC jobs share: the input is copied to a new private
// temporary file, the decoder converts the copy into the WAV file beside it
// (the copy's path with ".wav"), and the copy is deleted afterwards.

#include "library/foundation/string_list.h"
#include "library/system/threads/process_interface.h"

// The decoder's arguments for the copy's path and the WAV path.
using LDecoderCopyArguments = void (*)(LStringListTemplate<char>& arguments, const char* program, const char* copy,
                                       const char* wav);

// Status lines title and the input's name; result 2 unless the component is
// installed and the copy made; output (260 bytes) receives the WAV path.
LProcessResult LDecoderRunOnCopy(LProcessInterface& process, const char* title, const char* component,
                                 const char* input, const char* copyExtension, char* output,
                                 LDecoderCopyArguments makeArguments);
