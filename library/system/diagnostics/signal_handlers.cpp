/*
 * Two sigaction handlers share one process-wide flag. LDebugSignalHandler names the signal and
 * sets the flag only for the five fatal signals, so only the first one is reported. It builds its
 * report line with AppendText and AppendNumber in a 128-byte stack buffer, sends it with a single
 * write and then calls _exit, using no stdio. LIntTermSignalHandler only ends the process for
 * SIGTERM and SIGINT.
 */
#include "library/system/diagnostics/signal_handlers.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>

volatile sig_atomic_t bLLibExceptionAlreadyTrapped = 0;

namespace {

const char* FatalSignalName(int signal) {
    switch (signal) {
        case SIGABRT: return "SIGABRT";
        case SIGFPE: return "SIGFPE";
        case SIGKILL: return "SIGKILL";
        case SIGBUS: return "SIGBUS";
        case SIGSEGV: return "SIGSEGV";
        default: return nullptr;
    }
}

// Formatting without the C library's printf, which is not safe here.
size_t AppendText(char* out, size_t at, size_t size, const char* text) {
    while (*text != 0 && at + 1 < size) out[at++] = *text++;
    return at;
}

size_t AppendNumber(char* out, size_t at, size_t size, unsigned long value) {
    char digits[24];
    size_t count = 0;
    // Digits are produced lowest first, and the do-while makes 0 give "0". For 154 the buffer
    // holds '4','5','1' and the loop below emits "154".
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0 && at + 1 < size) out[at++] = digits[--count];
    return at;
}

void NoteFatalSignal(int signal, const char* name) {
    char line[128];
    size_t at = AppendText(line, 0, sizeof line, "Zephon: fatal signal ");
    at = AppendNumber(line, at, sizeof line, static_cast<unsigned long>(signal));
    at = AppendText(line, at, sizeof line, " (");
    at = AppendText(line, at, sizeof line, name);
    at = AppendText(line, at, sizeof line, ") in thread ");
    at = AppendNumber(line, at, sizeof line, static_cast<unsigned long>(syscall(SYS_gettid)));
    at = AppendText(line, at, sizeof line, "\n");
    // The line is never zero-terminated: at is its length, and text past 127 bytes is dropped.
    const ssize_t ignored = write(STDERR_FILENO, line, at);
    (void)ignored;
}

}  // namespace

void LDebugSignalHandler(int signal, siginfo_t*, void*) {
    if (bLLibExceptionAlreadyTrapped) return;
    const char* name = FatalSignalName(signal);
    // A harmless signal must not disarm the handler for a later crash.
    if (name == nullptr) return;
    bLLibExceptionAlreadyTrapped = 1;
    NoteFatalSignal(signal, name);
    _exit(kLDebugSignalExitCode);
}

void LIntTermSignalHandler(int signal, siginfo_t*, void*) {
    if (signal == SIGTERM || signal == SIGINT) _exit(0);
}
