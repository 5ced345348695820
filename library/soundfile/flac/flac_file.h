#pragma once
// Opening ".flac" files as sound sources.

#include "library/sound/sound_source.h"

class LFLACFile {
public:
    // Always a source: error 4 when the path cannot be opened, 3 when it holds
    // no FLAC stream (after any ID3v2 tags) or does not begin with STREAMINFO.
    static LSoundSource OpenSource(const char* path);
};
