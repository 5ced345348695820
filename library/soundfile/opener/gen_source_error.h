#pragma once
// The message that explains why a sound file did not open, by the failed
// source's error code and the file's extension.

#include <cstddef>

#include "library/sound/sound_source.h"
#include "library/system/threads/process_interface.h"

// The longest message composed (longer ones are cut).
inline constexpr size_t kLGenSourceErrorSize = 1024;

// Composes the message into message (kLGenSourceErrorSize bytes).
void LGenSourceComposeError(char* message, unsigned char errorCode, const char* path, const char* temporaryPath);

// Composes the message for the failed source and passes it to SetError; 0.
int ProcessGenSourceGetError(LProcessInterface& process, LSoundSource& source, const char* path,
                             const char* temporaryPath);
