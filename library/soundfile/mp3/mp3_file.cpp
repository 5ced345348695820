/*
 * Opens the path as a new LMP3Source, passing scanAllFrames and true.
 */
#include "library/soundfile/mp3/mp3_file.h"

#include "library/soundfile/mp3/mp3_source.h"

LSoundSource LMP3File::OpenSource(const char* path, bool scanAllFrames) {
    return LSoundSource(new LMP3Source(path, scanAllFrames, true));
}
