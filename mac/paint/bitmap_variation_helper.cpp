/*
 * Makes the disabled and pressed looks of a picture. CreateVariation empties the target, runs a
 * filter over each representation of the source's Cocoa image and hands the new image to the
 * target. Filtered does the per-pixel work: it turns each premultiplied B, G, R, A pixel into
 * straight colour floats, calls the filter lambda, and writes clamped bytes into a new
 * straight-alpha image. The two public filters differ only in the lambda they pass.
 */
#include "mac/paint/bitmap_variation_helper.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace bitmap_variation_detail {

struct Rgba {
    float r, g, b, a;
};

// Clamps to 0..1, scales by 255 and rounds to nearest: 0.5 gives 127.5, which rounds to 128.
unsigned char Byte(float value) { return static_cast<unsigned char>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); }

// Every pixel of the picture, without its alpha multiplied in, through the
// filter; the result as a straight-alpha picture of the same size.
template <class Filter>
CGImage Filtered(const CGImage& rep, Filter filter) {
    if (!rep.IsValid()) return CGImage();
    const int width = rep.Width(), height = rep.Height();
    std::vector<unsigned char> out(size_t(width) * size_t(height) * 4);
    const unsigned char* pixels = rep.PremultipliedData();
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = pixels + size_t(y) * size_t(rep.Stride());
        unsigned char* o = out.data() + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x, in += 4, o += 4) {
            const float a = in[3] / 255.0f;
            // A fully transparent pixel gets 0 instead of a division by zero; alpha 128 with red
            // byte 64 gives red (64/255) / (128/255) = 0.5.
            const float unmultiply = in[3] != 0 ? 1.0f / a : 0.0f;
            Rgba c{in[2] / 255.0f * unmultiply, in[1] / 255.0f * unmultiply, in[0] / 255.0f * unmultiply, a};
            c = filter(c);
            o[0] = Byte(c.b);
            o[1] = Byte(c.g);
            o[2] = Byte(c.r);
            o[3] = Byte(c.a);
        }
    }
    // The output rows are packed at width x 4 bytes, whatever the source's stride.
    return CGImage::FromBGRA(out.data(), width, height, size_t(width) * 4, zephon::paint::ImageAlpha::Straight);
}

}  // namespace bitmap_variation_detail

using namespace bitmap_variation_detail;

LBitmapVariationHelper::LBitmapVariationHelper(const LGuiJPG& picture) : source(picture) {
    source.GetSize(width, height);
}

CGImage LBitmapVariationHelper::ApplyGreyedTransparencyFilter(const CGImage& rep, float alpha, float red, float green,
                                                              float blue) {
    return Filtered(rep, [=](Rgba c) {
        const float grey = red * c.r + green * c.g + blue * c.b;
        return Rgba{grey, grey, grey, alpha * c.a};
    });
}

CGImage LBitmapVariationHelper::ApplyColorFilter(const CGImage& rep, float saturation, float brightness,
                                                 float contrast) {
    return Filtered(rep, [=](Rgba c) {
        const float luminance = 0.2125f * c.r + 0.7154f * c.g + 0.0721f * c.b;
        const auto adjust = [&](float v) {
            v = luminance + saturation * (v - luminance);
            v += brightness;
            return (v - 0.5f) * contrast + 0.5f;
        };
        return Rgba{adjust(c.r), adjust(c.g), adjust(c.b), c.a};
    });
}

template <class Filter>
void LBitmapVariationHelper::CreateVariation(LGuiJPG& target, Filter filter) {
    // Released first, so a source without an image leaves the target empty.
    target.Release();
    const std::shared_ptr<NSImage>& picture = source.GetCocoaImage();
    if (!picture) return;
    auto made = std::make_shared<NSImage>();
    made->size = picture->size;
    for (const CGImage& rep : picture->representations) {
        CGImage look = filter(rep);
        // A representation the filter can't read is dropped, not kept unfiltered.
        if (look.IsValid()) made->representations.push_back(std::move(look));
    }
    target.AssignAndRetain(std::move(made));
}

void LBitmapVariationHelper::CreateVariationDisabled(LGuiJPG& target) {
    // The weights sum to 1, so opaque pure red becomes grey 0.3 (byte 77) with alpha 0.5 (byte
    // 128).
    CreateVariation(target, [](const CGImage& rep) { return ApplyGreyedTransparencyFilter(rep, 0.5f, 0.3f, 0.59f, 0.11f); });
}

void LBitmapVariationHelper::CreateVariationDown(LGuiJPG& target) {
    // Darkened, then low contrast about mid-grey: white becomes (0.65 - 0.5) x 0.25 + 0.5 = 0.5375
    // (byte 137) and black becomes 0.2875 (byte 73).
    CreateVariation(target, [](const CGImage& rep) { return ApplyColorFilter(rep, 0.25f, -0.35f, 0.25f); });
}
