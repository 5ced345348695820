#pragma once
// The decoding state of one MP3 source: the main data with its reservoir,
// the side information and header of the frame being decoded, and its
// spectrum. It persists from frame to frame.

#include <cstdint>

#include "library/soundfile/mp3/mp3_header.h"
#include "library/soundfile/mp3/mp3_main_data.h"
#include "library/soundfile/mp3/mp3_side_info.h"

struct alignas(16) LMP3SharedData {
    LMP3MainData mainData;
    LMP3SideInfo sideInfo[2][2];  // [channel][granule]
    LMP3Header header;
    // The frames that the last ReadFrameAndDecode read, the decoded one included.
    int framesConsumed = 0;
    uint64_t frameStart = 0;
    uint64_t frameEnd = 0;
    // Whose main data holds the previous frame's bytes; the source points it
    // at this object.
    LMP3SharedData* previousMainData = this;
    alignas(16) float spectrum[2][2][576];  // [granule][channel][line]
    // Lines from 0 up to this count may be non-zero, the rest are 0.
    int spectrumLines[2][2] = {};  // [granule][channel]

    LMP3SharedData() = default;
    LMP3SharedData(const LMP3SharedData&) = delete;
    LMP3SharedData& operator=(const LMP3SharedData&) = delete;
};
