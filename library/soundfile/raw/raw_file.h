#pragma once
// Headerless sound files as sources, read with their settings.

#include "library/sound/sound_source.h"
#include "library/soundfile/raw/raw_settings.h"

class LRawFile {
public:
    // The source of the settings' codec over the whole file: Dialogic ADPCM,
    // or raw samples of the codec's encoding at the settings' rate and
    // channels (the match flags play no part). An unknown codec gives the
    // shared error source (error 1); a file that cannot be read, error 4.
    static LSoundSource OpenSource(const char* path, const LRawSettings& settings);
    // Dialogic ADPCM; the channel count is not used (VOX files are mono).
    static LSoundSource OpenSourceADPCM(const char* path, int sampleRate, unsigned char channels);
};
