/*
 * Blends the source over the centre of the destination one B8G8R8A8 pixel at a time, row by row,
 * using integer arithmetic that rounds to nearest.
 */
#include "library/image/process/alpha_blend.h"

#include <algorithm>

namespace {

void BlendPixel(unsigned char* bottom, const unsigned char* top) {
    const int topAlpha = top[3];
    // With a top alpha of 128 over a bottom alpha of 255, bottomWeight = (127 x 255 + 127) / 255 =
    // 127 and alpha = (32640 + 32385 + 127) / 255 = 255; a top 200 over a bottom 100 then gives
    // (25600 + 12700 + 127) / 255 = 150.
    const int bottomWeight = ((255 - topAlpha) * bottom[3] + 127) / 255;
    const int alpha = (topAlpha * 255 + (255 - topAlpha) * bottom[3] + 127) / 255;
    for (int c = 0; c < 3; ++c) {
        // When both alphas are 0, alpha is 0 and the division is skipped; since alpha equals
        // topAlpha + bottomWeight, the +127 alone lifts white past 255 for any alpha below 128
        // (alpha 1 gives 382), hence the clamp.
        const int colour = alpha == 0 ? 0 : (topAlpha * top[c] + bottomWeight * bottom[c] + 127) / alpha;
        bottom[c] = static_cast<unsigned char>(std::min(colour, 255));
    }
    bottom[3] = static_cast<unsigned char>(alpha);
}

}  // namespace

bool LAlphaBlendB8G8R8A8vImage(LImageBuffer& destination, const LImageBuffer& source) {
    if (!destination.IsValid() || !source.IsValid()) return false;
    unsigned char* to = destination.GetData();
    const unsigned char* from = source.GetData();
    if (to == nullptr || from == nullptr) return false;
    if (destination.GetPixelFormat() != kPixelFormatB8G8R8A8 || source.GetPixelFormat() != kPixelFormatB8G8R8A8) {
        return false;
    }
    const int width = source.GetWidthPixels();
    const int height = source.GetHeightPixels();
    if (destination.GetWidthPixels() < width || destination.GetHeightPixels() < height) return false;
    const uint64_t offsetX = uint64_t(destination.GetWidthPixels() - width) / 2;
    const uint64_t offsetY = uint64_t(destination.GetHeightPixels() - height) / 2;
    for (int y = 0; y < height; ++y) {
        unsigned char* bottom = to + (offsetY + uint64_t(y)) * destination.GetWidthBytes() + offsetX * 4;
        const unsigned char* top = from + uint64_t(y) * source.GetWidthBytes();
        for (int x = 0; x < width; ++x) BlendPixel(bottom + 4 * x, top + 4 * x);
    }
    return true;
}
