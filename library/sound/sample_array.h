#pragma once
// An owning float array of frames × channels, used as a scratch block by
// sources that read and discard (seeking by decoding, reversing).

#include "library/foundation/array.h"

class LSampleArray : public LArray<float> {
public:
    LSampleArray(long long frames, unsigned char channels)
        : LArray<float>(uint64_t(frames > 0 ? frames : 0) * (channels > 0 ? channels : 1)) {}
};
