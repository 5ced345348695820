#include "platform/paint/image.h"

#include <cairo.h>

#include <cstring>

namespace zephon::paint {

namespace {

// The largest side a Cairo image surface takes.
constexpr int kMaxSide = 32767;

uint32_t Premultiply(const unsigned char* p, ImageAlpha alpha) {
    const uint32_t b = p[0], g = p[1], r = p[2];
    if (alpha == ImageAlpha::Ignore) return 0xFF000000u | (r << 16) | (g << 8) | b;
    const uint32_t a = p[3];
    if (alpha == ImageAlpha::Premultiplied) return (a << 24) | (r << 16) | (g << 8) | b;
    const auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (scale(r) << 16) | (scale(g) << 8) | scale(b);
}

}  // namespace

Image Image::FromBGRA(const unsigned char* data, int width, int height, size_t rowBytes, ImageAlpha alpha) {
    Image image;
    if (data == nullptr || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return image;
    if (rowBytes < size_t(width) * 4) return image;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return image;
    }
    cairo_surface_flush(surface);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = data + size_t(y) * rowBytes;
        auto* out = reinterpret_cast<uint32_t*>(pixels + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x) out[x] = Premultiply(in + 4 * size_t(x), alpha);
    }
    cairo_surface_mark_dirty(surface);
    image.surface_ = std::shared_ptr<cairo_surface_t>(surface, cairo_surface_destroy);
    return image;
}

int Image::Width() const { return surface_ ? cairo_image_surface_get_width(surface_.get()) : 0; }

int Image::Height() const { return surface_ ? cairo_image_surface_get_height(surface_.get()) : 0; }

uint32_t Image::PixelAt(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
    const unsigned char* pixels = cairo_image_surface_get_data(surface_.get());
    const int stride = cairo_image_surface_get_stride(surface_.get());
    uint32_t value = 0;
    std::memcpy(&value, pixels + size_t(y) * size_t(stride) + 4 * size_t(x), 4);
    return value;
}

}  // namespace zephon::paint
