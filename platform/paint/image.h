#pragma once
// An immutable picture that a graphics context draws (the platform's image):
// a copy of some pixels held as premultiplied 32-bit B, G, R, A. Copies of an
// Image share the same pixels. An image made from raw pixels also keeps them
// in their own layout (ImageLayout), which readers of images look at.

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

// The colour model of raw pixels.
enum class ImageColorModel { kMonochrome = 0, kRGB = 1, kCMYK = 2 };

// Bitmap-info values: the alpha info in the low five bits, then the byte order.
inline constexpr uint32_t kImageAlphaNone = 0;
inline constexpr uint32_t kImageAlphaPremultipliedLast = 1;
inline constexpr uint32_t kImageAlphaPremultipliedFirst = 2;
inline constexpr uint32_t kImageAlphaLast = 3;
inline constexpr uint32_t kImageAlphaFirst = 4;
inline constexpr uint32_t kImageAlphaNoneSkipLast = 5;
inline constexpr uint32_t kImageAlphaNoneSkipFirst = 6;
inline constexpr uint32_t kImageAlphaInfoMask = 0x1F;
inline constexpr uint32_t kImageByteOrder16Little = 0x1000;
inline constexpr uint32_t kImageByteOrder32Little = 0x2000;

// How raw pixels lie in memory. Components are 8 or 16 bits (16-bit ones
// big-endian unless kImageByteOrder16Little); a 32-bit pixel with
// kImageByteOrder32Little is one little-endian word, so its bytes lie in
// reverse order (alpha first becomes B, G, R, A in memory).
struct ImageLayout {
    int bitsPerComponent = 8;
    int bitsPerPixel = 32;
    size_t bytesPerRow = 0;
    uint32_t bitmapInfo = kImageAlphaPremultipliedFirst | kImageByteOrder32Little;
    ImageColorModel model = ImageColorModel::kRGB;

    uint32_t AlphaInfo() const { return bitmapInfo & kImageAlphaInfoMask; }
};

class Image {
public:
    Image() = default;

    // Copies width x height pixels of B, G, R, A bytes whose rows lie rowBytes
    // apart. Empty when a side is not positive, the rows are too short or
    // the size is beyond what the drawing library can hold.
    static Image FromBGRA(const unsigned char* data, int width, int height, size_t rowBytes, ImageAlpha alpha);

    // Keeps a copy of the raw pixels in their layout; empty when a side is not
    // positive, the rows are too short or the layout is not one this reads
    // (8 or 16 bits per component; grey, RGB or CMYK with the components
    // the bits per pixel hold).
    static Image FromRaw(const unsigned char* data, int width, int height, const ImageLayout& layout);

    bool IsValid() const { return surface_ != nullptr; }
    // The raw layout; an image made from B, G, R, A rows answers its
    // premultiplied alpha-first little-endian pixels.
    ImageLayout Layout() const;
    // The first raw row; null when empty.
    const unsigned char* RawData() const;
    // The drawable pixels: premultiplied B, G, R, A rows, Stride() bytes apart.
    const unsigned char* PremultipliedData() const;
    int Stride() const;
    int Width() const;
    int Height() const;
    // The premultiplied pixel at (x, y), top row first, as 0xAARRGGBB; 0
    // outside the image.
    uint32_t PixelAt(int x, int y) const;

    cairo_surface_t* native() const { return surface_.get(); }

private:
    struct Raw;
    std::shared_ptr<cairo_surface_t> surface_;
    std::shared_ptr<const Raw> raw_;
};

}  // namespace zephon::paint
