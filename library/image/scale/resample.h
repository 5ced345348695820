#pragma once
// Resampling of 8-bit images with a separable cubic filter (Catmull-Rom),
// widened by the reduction factor when shrinking so every source pixel
// counts. Channels are filtered independently, which suits premultiplied
// pixels and single planes alike. Used where the platform's high-quality
// scaler would be.

#include <cstdint>

struct LResamplePlane {
    unsigned char* data;
    int width;
    int height;
    uint64_t stride;
};

// Scales the source plane into the destination plane, both with the same
// number of interleaved channels (1 to 4). False for an empty or absurd
// plane or when working memory cannot be had; the destination is then not
// written.
bool LImageResampleCubic(const LResamplePlane& destination, const LResamplePlane& source, int channels);
