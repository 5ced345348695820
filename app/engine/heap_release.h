#pragma once
// How the engine keeps its resident size to what it uses. glibc's malloc
// gives each thread that allocates an arena of its own and keeps what is
// freed inside each; with the engine's many short-lived threads (a player
// and its handler per start, a server connection per output stream) and the
// chain's buffers freed on another thread than the one that made them, the
// free pages pile up across arenas and the resident size swings by several
// megabytes with nothing leaked.

class ZPNHeapRelease {
public:
    // Bounds the number of arenas; once per process, before the engine's
    // threads allocate. Big blocks go straight to the system and back.
    static void BoundArenas();
    // Hands the free pages of every arena back to the system. For a quiet
    // moment on the main thread: it walks every arena under its lock.
    static void ReleaseFree();
};
