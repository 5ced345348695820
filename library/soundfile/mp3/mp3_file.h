#pragma once
// Opening ".mp3" files as sound sources.

#include "library/sound/sound_source.h"

class LMP3File {
public:
    // Always a source: a failure shows as its error code (4: the file cannot
    // be opened, 3: no layer III audio in it). The encoder's delay and
    // padding of a LAME tag are taken off the start and the end.
    static LSoundSource OpenSource(const char* path, bool scanAllFrames);
};
