/*
 * Builds a readable dump of the calling thread's stack. GetCallStackString captures up to 256
 * return addresses with backtrace and turns them into symbol lines. It finds the caller's frame by
 * matching its own return address and skips diagnostic frames after it. It joins at most frames
 * lines, or all lines when frames is 0, optionally between AppendHeader's lines and a closing
 * rule.
 */
#include "library/system/diagnostics/stack_walker.h"

#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "library/system/threads/debug_thread_names.h"
#include "library/system/threads/thread.h"

namespace {

constexpr int kMaxFrames = 256;
constexpr char kRule[] = "---------------------------------------------";

bool IsDiagnosticFrame(const char* line) {
    return strstr(line, "LDebug") != nullptr || strstr(line, "Log") != nullptr;
}

void AppendHeader(LStringLongTemplate<char>& text) {
    char line[256];
    char name[8] = {};
    if (LIsMainThread()) {
        snprintf(line, sizeof line, "\n%s\nStack Dump Begin for Thread: %s\n%s\n", kRule, "MAIN", kRule);
    } else if (LDebugThreadGetName(name), name[0] != 0) {
        snprintf(line, sizeof line, "\n%s\nStack Dump Begin for Thread: %s\n%s\n", kRule, name, kRule);
    } else {
        snprintf(line, sizeof line, "\n%s\nStack Dump Begin for Thread ID: %u\n%s\n", kRule, GetCurrentThreadId(),
                 kRule);
    }
    text.Append(line);
}

}  // namespace

__attribute__((noinline)) bool LStackWalker::GetCallStackString(LStringLongTemplate<char>& text, int, void*, bool header) const {
    text.Clear();
    void* addresses[kMaxFrames];
    const int count = backtrace(addresses, kMaxFrames);
    // Fewer than two frames means nothing exists beyond this function; text is already empty.
    if (count < 2) return false;
    char** lines = backtrace_symbols(addresses, count);
    if (lines == nullptr) return false;

    if (header) AppendHeader(text);
    // The caller's frame is the one this function returns to; frames before
    // it are this function's own (and a sanitizer's, where one wraps the
    // C library).
    const void* caller = __builtin_return_address(0);
    // Frame 1 is used when the return address is not found, since frame 0 is this function.
    int first = 1;
    for (int i = 0; i < count; ++i) {
        if (addresses[i] != caller) continue;
        first = i;
        break;
    }
    while (first < count && IsDiagnosticFrame(lines[first])) ++first;
    unsigned int written = 0;
    // written counts lines, so frames of 3 gives three lines joined by two "\n".
    for (int i = first; i < count && (frames == 0 || written < frames); ++i, ++written) {
        if (written > 0) text.Append("\n");
        text.Append(lines[i]);
    }
    // backtrace_symbols returns one allocated block holding all lines; it is freed only after the
    // last use.
    free(lines);
    if (header) {
        char line[256];
        snprintf(line, sizeof line, "\n%s\nStack Dump Complete\n%s\n", kRule, kRule);
        text.Append(line);
    }
    return true;
}
