#pragma once
// An immutable picture that a graphics context draws (the platform's image):
// a copy of some pixels held as premultiplied 32-bit B, G, R, A. Copies of an
// Image share the same pixels.

#include <cstddef>
#include <cstdint>
#include <memory>

typedef struct _cairo_surface cairo_surface_t;

namespace zephon::paint {

// How the fourth byte of each source pixel is read.
enum class ImageAlpha {
    Premultiplied,  // colour already multiplied by alpha
    Straight,       // colour not multiplied by alpha
    Ignore,         // every pixel opaque
};

class Image {
public:
    Image() = default;

    // Copies width x height pixels of B, G, R, A bytes whose rows lie rowBytes
    // apart. Empty when a side is not positive, the rows are too short or
    // the size is beyond what the drawing library can hold.
    static Image FromBGRA(const unsigned char* data, int width, int height, size_t rowBytes, ImageAlpha alpha);

    bool IsValid() const { return surface_ != nullptr; }
    int Width() const;
    int Height() const;
    // The premultiplied pixel at (x, y), top row first, as 0xAARRGGBB; 0
    // outside the image.
    uint32_t PixelAt(int x, int y) const;

    cairo_surface_t* native() const { return surface_.get(); }

private:
    std::shared_ptr<cairo_surface_t> surface_;
};

}  // namespace zephon::paint
