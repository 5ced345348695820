#pragma once
// Which process owns a named pipe: the one that holds an exclusive flock on
// the file beside the socket (".spipe.<name>.lock"). The lock goes with the
// process, so a crashed owner leaves no claim behind, and two processes that
// start together can never both own the pipe.

class LNamedPipeLock {
public:
    // Takes the pipe's lock for this process, without waiting, and keeps it
    // until Release or the process's end. True when this process holds it
    // (also when it held it already); false when another process does or
    // the lock file cannot be made.
    static bool Acquire(const char* name);
    // Whether the lock file can be had at all: false without a folder fit
    // for sockets, where the pipe cannot exist either.
    static bool IsAvailable(const char* name);
    static bool IsHeld(const char* name);
    static void Release(const char* name);
};
