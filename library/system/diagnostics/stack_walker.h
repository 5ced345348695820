#pragma once
// The calling thread's call stack as text, for fault and hang reports: one
// symbol line of the C library's backtrace per frame.

#include "library/foundation/string_long.h"

class LStackWalker {
public:
    // A limit of 0 writes every frame.
    LStackWalker() = default;
    explicit LStackWalker(unsigned int frames) : frames(frames) {}

    // Empties text and writes the stack, one frame a line joined by "\n".
    // This function's own frame is left out, and so are the frames right
    // after it whose line names "LDebug" or "Log" (the diagnostics that led
    // here). With header, the dump is framed by the lines that name the
    // thread ("MAIN" on the main thread, else its registered name, else its
    // id). skip and context play no part here. False, with text empty, when
    // the stack has fewer than two frames.
    bool GetCallStackString(LStringLongTemplate<char>& text, int skip, void* context, bool header) const;

private:
    unsigned int frames = 0;
};
