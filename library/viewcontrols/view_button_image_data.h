#pragma once
// The two images of an image button: the normal one and the one shown while
// the pointer is over the button. Both start invalid.

#include "library/image/buffer/image_buffer.h"

class LViewButtonImageData {
public:
    LViewButtonImageData() = default;
    LViewButtonImageData(const LViewButtonImageData&) = delete;
    LViewButtonImageData& operator=(const LViewButtonImageData&) = delete;

    LImageBuffer normal;
    LImageBuffer hover;
};
