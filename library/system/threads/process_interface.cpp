/*
 * Formats printf-style error and status text into a stack buffer and hands it to the virtual
 * reporters; it also gives the unwatched interface its waits, which block plainly because nothing
 * asks it to stop.
 */
#include "library/system/threads/process_interface.h"

#include <cstdarg>
#include <cstdio>

#include "library/system/threads/thread.h"

namespace {

constexpr int kFormatBufferSize = 8192;

// A null format gives an empty text.
void FormatText(char (&text)[kFormatBufferSize], const char* format, va_list arguments) {
    text[0] = 0;
    // vsnprintf stops at the buffer's end, so the 8192-byte buffer holds at most 8191 characters
    // of text.
    if (format != nullptr) vsnprintf(text, sizeof text, format, arguments);
}

}  // namespace

void LProcessInterface::SetErrorF(const char* format, ...) {
    char text[kFormatBufferSize];
    va_list arguments;
    va_start(arguments, format);
    FormatText(text, format, arguments);
    va_end(arguments);
    SetError(text);
}

void LProcessInterface::SetStatusF(int line, const char* format, ...) {
    char text[kFormatBufferSize];
    va_list arguments;
    va_start(arguments, format);
    FormatText(text, format, arguments);
    va_end(arguments);
    SetStatus(text, line);
}

LProcessResult LProcessInterfaceVoid::ProcessWait(unsigned int ms) {
    Sleep(ms);
    return 0;
}

LProcessResult LProcessInterfaceVoid::ProcessWaitSignal(LSignalObjectRef signal, unsigned int ms) {
    // Never answers 1: a plain wait cannot see a stop request.
    return signal.WaitSignal(ms) ? 0 : 2;
}

LProcessResult LProcessInterfaceVoid::ProcessWaitSignalObjectGroup(LSignalObjectGroup& group, unsigned int ms) {
    return group.WaitSignalGroup(ms) ? 0 : 2;
}
