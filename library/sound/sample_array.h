#pragma once
// An owning float array of frames × channels, used as a scratch block.

#include "library/foundation/array.h"

class LSampleArray : public LArray<float> {
public:
    LSampleArray(unsigned long long frames, unsigned char channels)
        : LArray<float>(frames * (channels == 0 ? 1 : channels)) {}
};
