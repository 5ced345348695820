/*
 * Moves pixels between the program's image buffers and CGImage in both directions. Buffer to
 * image: a GPU-stored buffer is first copied into memory, then FromMemory wraps B8G8R8A8 or B8G8R8
 * data through CreateImageRefFromImageBufferUsingvImage and sends any other format through
 * LConvertPixelFormat. Image to buffer: GetImageBufferFromImageRef tries readers in a fixed order.
 * It starts with a direct CMYK conversion and byte-order rewrites of 8-bit RGB, then a plain
 * 32-bit copy, then painting the image into the buffer. It returns 0 on success, 1 when the
 * progress asks to stop and 2 otherwise, and every buffer it fills is B8G8R8A8 at the image's
 * size.
 */
#include "mac/paint/cg_image_ref_reader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "library/image/convert/convert_pixel_format.h"
#include "mac/paint/gui_image.h"
#include "mac/paint/image_buffer_painter.h"

namespace cg_image_ref_reader_detail {

using zephon::paint::ImageColorModel;
using zephon::paint::ImageLayout;
namespace pi = zephon::paint;

// True only for a B8G8R8A8 buffer with valid data of exactly this size; EnsureDestination reuses
// such a buffer and reallocates any other.
bool IsBGRA(const LImageBuffer& buffer, int width, int height) {
    return buffer.IsValid() && buffer.IsDataValid() && buffer.GetPixelFormat() == kPixelFormatB8G8R8A8 &&
           buffer.GetWidthPixels() == width && buffer.GetHeightPixels() == height;
}

// The destination as a B8G8R8A8 buffer of the image's size; false when it
// cannot be made.
bool EnsureDestination(LImageBuffer& destination, const CGImage& image) {
    if (IsBGRA(destination, image.Width(), image.Height())) return true;
    // The same test after allocating decides whether the new buffer is usable.
    destination.AllocateNewBuffer(LImageFormat(kPixelFormatB8G8R8A8, image.Width(), image.Height()));
    return IsBGRA(destination, image.Width(), image.Height());
}

// The bytes of a row that both sides hold: a destination row longer than the
// source row must not read past the source's data.
size_t RowCopyBytes(const LImageBuffer& destination, const ImageLayout& layout, int width) {
    // Example: width 100 gives 400 bytes; with a source row of 416 and a destination row of 400
    // the copy is 400, so neither side's padding is read or written.
    return std::min({size_t(width) * 4, layout.bytesPerRow, size_t(destination.GetWidthBytes())});
}

// Where the B, G, R, A bytes of a 32-bit pixel lie; false for pixels that
// are not 8-bit RGB.
struct Positions {
    // Byte offsets 0 to 3 of each channel within a pixel in memory.
    int b, g, r, a;
    bool opaque;  // the fourth byte is no alpha
};

bool PositionsOf(const ImageLayout& layout, Positions& out) {
    // Only 8 bits per component in 32-bit pixels; any other layout returns false and is read by a
    // later reader.
    if (layout.model != ImageColorModel::kRGB || layout.bitsPerComponent != 8 || layout.bitsPerPixel != 32) return false;
    const uint32_t info = layout.AlphaInfo();
    const bool first = info == pi::kImageAlphaPremultipliedFirst || info == pi::kImageAlphaFirst ||
                       info == pi::kImageAlphaNoneSkipFirst;
    const bool last = info == pi::kImageAlphaPremultipliedLast || info == pi::kImageAlphaLast ||
                      info == pi::kImageAlphaNoneSkipLast;
    // Any alpha info other than these six returns false.
    if (!first && !last) return false;
    // Logical order: A, R, G, B (first) or R, G, B, A (last); a 32-bit
    // little-endian word lies reversed in memory.
    Positions p = first ? Positions{3, 2, 1, 0, false} : Positions{2, 1, 0, 3, false};
    // Example: alpha-first as a little-endian word is A, R, G, B reversed, giving B at byte 0, G
    // 1, R 2, A 3, the buffer's own order.
    if ((layout.bitmapInfo & pi::kImageByteOrder32Little) != 0) p = Positions{3 - p.b, 3 - p.g, 3 - p.r, 3 - p.a, false};
    // Skip layouts carry a byte that is not alpha; Permute sets it to 255 in the output.
    p.opaque = info == pi::kImageAlphaNoneSkipFirst || info == pi::kImageAlphaNoneSkipLast;
    out = p;
    return true;
}

// Four 32-bit pixels at a time (the compiler's vector type: SSE2 on every
// x86-64), then the rest one by one; words are read little-endian, byte 0
// lowest.
using Words4 = uint32_t __attribute__((vector_size(16)));

template <class Swap>
void SwapRows(const unsigned char* src, size_t srcRowBytes, unsigned char* dst, size_t dstRowBytes, size_t rowBytes,
              int height, Swap swap) {
    // Bytes short of a whole pixel at a row's end are not copied.
    const size_t pixels = rowBytes / 4;
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = src + size_t(y) * srcRowBytes;
        unsigned char* out = dst + size_t(y) * dstRowBytes;
        size_t x = 0;
        // Each swap lambda is generic, so the same expression runs on four lanes here and on one
        // word below; shifts and masks apply to each lane.
        for (; x + 4 <= pixels; x += 4) {
            Words4 v;
            std::memcpy(&v, in + 4 * x, 16);
            v = swap(v);
            std::memcpy(out + 4 * x, &v, 16);
        }
        for (; x < pixels; ++x) {
            uint32_t v;
            std::memcpy(&v, in + 4 * x, 4);
            v = swap(v);
            std::memcpy(out + 4 * x, &v, 4);
        }
    }
}

// Covers the four orders PositionsOf can yield: R, G, B, A and A, R, G, B from big-endian words,
// B, G, R, A and A, B, G, R from little-endian ones.
void Permute(const Positions& p, const unsigned char* src, size_t srcRowBytes, unsigned char* dst,
             size_t dstRowBytes, size_t rowBytes, int height) {
    // The layouts the decoders make, each a loop of its own.
    const uint32_t opaque = p.opaque ? 0xFF000000u : 0u;
    if (p.b == 2 && p.g == 1 && p.r == 0 && p.a == 3) {  // R, G, B, A
        return SwapRows(src, srcRowBytes, dst, dstRowBytes, rowBytes, height, [opaque](auto v) {
            // Bytes 10, 20, 30, 40 (R, G, B, A) read as 0x281E140A become 0x280A141E, which is
            // bytes 30, 20, 10, 40: B, G, R, A.
            return (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16) | opaque;
        });
    }
    if (p.b == 3 && p.g == 2 && p.r == 1 && p.a == 0) {  // A, R, G, B
        return SwapRows(src, srcRowBytes, dst, dstRowBytes, rowBytes, height, [opaque](auto v) {
            // A full byte reversal: A, R, G, B in memory becomes B, G, R, A.
            return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24) | opaque;
        });
    }
    if (p.b == 0 && p.g == 1 && p.r == 2 && p.a == 3) {  // B, G, R, A
        // Already the buffer's order; only the skip byte may change.
        return SwapRows(src, srcRowBytes, dst, dstRowBytes, rowBytes, height, [opaque](auto v) { return v | opaque; });
    }
    // A, B, G, R
    SwapRows(src, srcRowBytes, dst, dstRowBytes, rowBytes, height,
             [opaque](auto v) { return (v >> 8) | (v << 24) | opaque; });
}

CGImage FromMemory(const LImageBuffer& buffer, bool ignoreAlpha) {
    // Succeeds only for B8G8R8A8 and B8G8R8 buffers; every other format reaches the converter
    // below.
    const CGImage viaLayout = CreateImageRefFromImageBufferUsingvImage(buffer, ignoreAlpha);
    if (viaLayout.IsValid()) return viaLayout;
    // Other pixel formats go through the converter and are read as opaque.
    LImageBuffer converted(LImageFormat(kPixelFormatB8G8R8A8, buffer.GetWidthPixels(), buffer.GetHeightPixels()), true);
    if (!converted.IsValid() || !LConvertPixelFormat(converted, buffer)) return CGImage();
    return CGImage::FromBGRA(converted.GetData(), converted.GetWidthPixels(), converted.GetHeightPixels(),
                             size_t(converted.GetWidthBytes()), pi::ImageAlpha::Ignore);
}

}  // namespace cg_image_ref_reader_detail

using namespace cg_image_ref_reader_detail;

CGImage LCGImageRefReader::CreateImageRefFromImageBuffer(const LImageBuffer& buffer, bool ignoreAlpha) const {
    // Both entry points do the same work.
    return CreateImageRefFromImageBufferCorrectOrientation(buffer, ignoreAlpha);
}

CGImage LCGImageRefReader::CreateImageRefFromImageBufferCorrectOrientation(const LImageBuffer& buffer,
                                                                           bool ignoreAlpha) const {
    // An empty or invalid buffer gives an invalid image, not an error.
    if (buffer.GetWidthPixels() <= 0 || buffer.GetHeightPixels() <= 0 || !buffer.IsValid()) return CGImage();
    // A buffer in memory is read directly; a GPU-stored one is first copied into a new in-memory
    // buffer of the same format.
    if (!buffer.IsGPUStore()) return buffer.IsDataValid() ? FromMemory(buffer, ignoreAlpha) : CGImage();
    LImageBuffer inMemory(buffer.GetFormat(), true);
    if (!inMemory.IsValid() || !LImageBufferCopy(inMemory, buffer)) return CGImage();
    return FromMemory(inMemory, ignoreAlpha);
}

CGImage CreateImageRefFromImageBufferUsingvImage(const LImageBuffer& buffer, bool ignoreAlpha) {
    const pixelformat_t format = buffer.GetPixelFormat();
    if (format != kPixelFormatB8G8R8A8 && format != kPixelFormatB8G8R8) return CGImage();
    if (!buffer.IsValid()) return CGImage();
    // Points at the caller's buffer unless a GPU-stored buffer has to be copied into inMemory
    // first.
    const LImageBuffer* source = &buffer;
    LImageBuffer inMemory;
    if (buffer.IsGPUStore()) {
        inMemory.AllocateNewBuffer(buffer.GetFormat());
        if (!inMemory.IsValid() || !LImageBufferCopy(inMemory, buffer)) return CGImage();
        source = &inMemory;
    }
    if (!source->IsDataValid()) return CGImage();
    const int width = source->GetWidthPixels(), height = source->GetHeightPixels();
    if (width <= 0 || height <= 0) return CGImage();
    ImageLayout layout;
    layout.bitsPerComponent = 8;
    layout.bitsPerPixel = 32;
    if (format == kPixelFormatB8G8R8A8) {
        // B, G, R, A in memory is alpha first as a little-endian word.
        layout.bytesPerRow = size_t(source->GetWidthBytes());
        layout.bitmapInfo =
            (ignoreAlpha ? pi::kImageAlphaNoneSkipFirst : pi::kImageAlphaFirst) | pi::kImageByteOrder32Little;
        return CGImage::FromRaw(source->GetData(), width, height, layout);
    }
    // B, G, R expanded to X, B, G, R: none-skip-last as a little-endian word.
    std::vector<unsigned char> expanded(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = source->GetData() + size_t(y) * source->GetWidthBytes();
        unsigned char* out = expanded.data() + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x, in += 3, out += 4) {
            // Byte 0 is the skipped one; as a little-endian word the pixel reads R, G, B, X.
            out[0] = 255;
            out[1] = in[0];
            out[2] = in[1];
            out[3] = in[2];
        }
    }
    layout.bytesPerRow = size_t(width) * 4;
    layout.bitmapInfo = pi::kImageAlphaNoneSkipLast | pi::kImageByteOrder32Little;
    return CGImage::FromRaw(expanded.data(), width, height, layout);
}

LProcessResult LCGImageRefReader::GetImageBufferFromImageRef(LProcessInterface& progress, LImageBuffer& destination,
                                                             const CGImage& image) const {
    // The stop request is checked before any work is done.
    if (progress.IsToStop()) return 1;
    if (!image.IsValid()) return 2;
    const ImageLayout layout = image.Layout();
    if (layout.model == ImageColorModel::kCMYK) {
        // Only plain 8-bit CMYK without alpha is converted directly; other CMYK images are painted
        // into RGB first.
        if (GetImageBufferFromImageRefUsingvImageConverter(destination, image)) return 0;
        // Rendered into RGB (the drawable form of the image) and read again.
        LImageBuffer painted;
        if (EnsureDestination(painted, image)) {
            // Cleared to transparent black so that pixels the painting leaves untouched hold known
            // values.
            painted.Clear(LPixelColour(0, 0, 0, 0));
            PaintImageToBGRAImageBuffer(painted, image);
            const CGImage again = CGImage::FromBGRA(painted.GetData(), painted.GetWidthPixels(),
                                                    painted.GetHeightPixels(), size_t(painted.GetWidthBytes()),
                                                    pi::ImageAlpha::Premultiplied);
            // The painted copy goes through this same method again; if painting fails, the CMYK
            // image falls through to the readers below.
            if (again.IsValid()) return GetImageBufferFromImageRef(progress, destination, again);
        }
    }
    // 8-bit RGB in 24 or 32 bits is rewritten byte for byte; any image it refuses goes on to the
    // next reader.
    if (GetImageBufferFromRGBImageRefUsingvImage(destination, image)) return 0;
    const int bits = layout.bitsPerPixel;
    if (bits == 32) {
        if (!EnsureDestination(destination, image)) return 2;
        // Remaining 32-bit images are copied with fixed byte offsets, checking for a stop before
        // each row.
        return CopyRGBAImageToBGRAImageBuffer(progress, destination, image);
    }
    if (bits == 8 || bits == 16 || bits == 24 || bits == 48 || bits == 64) {
        if (!EnsureDestination(destination, image)) return 2;
        destination.Clear(LPixelColour(0, 0, 0, 0));
        // Other depths are drawn by the paint layer, which does the format conversion.
        PaintImageToBGRAImageBuffer(destination, image);
        return 0;
    }
    return 2;
}

void LCGImageRefReader::PaintImageToBGRAImageBuffer(LImageBuffer& destination, const CGImage& image) const {
    // The painter draws straight into the destination's pixels, with the image at 0,0 and its own
    // size.
    LImageBufferPainterDirect painter(destination);
    LGuiImage picture;
    picture.CreateFromCGImage(&image, nullptr);
    LPaintSurface::DrawImage(painter.GetPaintData(), picture, 0, 0, image.Width(), image.Height());
}

bool GetImageBufferFromImageRefUsingvImageConverter(LImageBuffer& destination, const CGImage& image) {
    const ImageLayout layout = image.Layout();
    if (!image.IsValid() || layout.model != ImageColorModel::kCMYK || layout.bitsPerComponent != 8 ||
        layout.bitsPerPixel != 32 || layout.AlphaInfo() != pi::kImageAlphaNone)
        return false;
    const int width = image.Width(), height = image.Height();
    destination.AllocateNewBuffer(LImageFormat(kPixelFormatB8G8R8A8, width, height));
    if (!IsBGRA(destination, width, height)) return false;
    const unsigned char* src = image.RawData();
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = src + size_t(y) * layout.bytesPerRow;
        unsigned char* out = destination.GetData() + size_t(y) * destination.GetWidthBytes();
        for (int x = 0; x < width; ++x, in += 4, out += 4) {
            // Each channel is (255 - ink) x (255 - K) / 255. Example C, M, Y, K = 0, 255, 0, 51: k
            // = 204, so blue = 255 x 204 / 255 = 204, green = 0 and red = 204.
            const unsigned k = 255u - in[3];
            out[0] = (unsigned char)((255u - in[2]) * k / 255u);
            out[1] = (unsigned char)((255u - in[1]) * k / 255u);
            out[2] = (unsigned char)((255u - in[0]) * k / 255u);
            // These CMYK images have no alpha, so every pixel is opaque.
            out[3] = 255;
        }
    }
    return true;
}

bool GetImageBufferFromRGBImageRefUsingvImage(LImageBuffer& destination, const CGImage& image) {
    const ImageLayout layout = image.Layout();
    if (!image.IsValid() || layout.model != ImageColorModel::kRGB || layout.bitsPerComponent != 8) return false;
    if (layout.bitsPerPixel != 24 && layout.bitsPerPixel != 32) return false;
    Positions positions{};
    // 32-bit layouts need known byte positions; 24-bit ones must have no alpha.
    if (layout.bitsPerPixel == 32 && !PositionsOf(layout, positions)) return false;
    if (layout.bitsPerPixel == 24 && layout.AlphaInfo() != pi::kImageAlphaNone) return false;
    if (!EnsureDestination(destination, image)) return false;
    const int width = image.Width(), height = image.Height();
    if (layout.bitsPerPixel == 32) {
        // A straight copy when the memory order already matches. It refuses skip-first layouts, so
        // Permute reorders those and sets their padding byte to 255.
        if (LImageBufferCopyFromImageRef(destination, image)) return true;
        Permute(positions, image.RawData(), layout.bytesPerRow, destination.GetData(),
                size_t(destination.GetWidthBytes()), RowCopyBytes(destination, layout, width), height);
        return true;
    }
    // R, G, B expanded with full alpha.
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = image.RawData() + size_t(y) * layout.bytesPerRow;
        unsigned char* out = destination.GetData() + size_t(y) * destination.GetWidthBytes();
        for (int x = 0; x < width; ++x, in += 3, out += 4) {
            // R, G, B in memory becomes B, G, R with alpha 255.
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = 255;
        }
    }
    return true;
}

bool LImageBufferCopyFromImageRef(LImageBuffer& destination, const CGImage& image) {
    const ImageLayout layout = image.Layout();
    const uint32_t info = layout.AlphaInfo();
    // Only little-endian alpha-first (B, G, R, A in memory) with real alpha is copied unchanged;
    // premultiplied data stays premultiplied.
    if (!image.IsValid() || layout.bitsPerPixel != 32 || layout.bitsPerComponent != 8 ||
        layout.model != ImageColorModel::kRGB || (layout.bitmapInfo & pi::kImageByteOrder32Little) == 0 ||
        (info != pi::kImageAlphaPremultipliedFirst && info != pi::kImageAlphaFirst))
        return false;
    // Nothing is allocated here: the caller must already have made the destination.
    if (!IsBGRA(destination, image.Width(), image.Height())) return false;
    const size_t dstRow = size_t(destination.GetWidthBytes());
    const unsigned char* src = image.RawData();
    // Equal strides allow a single copy of the whole image.
    if (dstRow == layout.bytesPerRow) {
        std::memcpy(destination.GetData(), src, dstRow * size_t(image.Height()));
        return true;
    }
    const size_t bytes = RowCopyBytes(destination, layout, image.Width());
    for (int y = 0; y < image.Height(); ++y)
        std::memcpy(destination.GetData() + size_t(y) * dstRow, src + size_t(y) * layout.bytesPerRow, bytes);
    return true;
}

LProcessResult CopyRGBAImageToBGRAImageBuffer(LProcessInterface& progress, LImageBuffer& destination,
                                              const CGImage& image) {
    if (!image.IsValid() || !IsBGRA(destination, image.Width(), image.Height())) return 2;
    if (progress.IsToStop()) return 1;
    const ImageLayout layout = image.Layout();
    const unsigned char* src = image.RawData();
    if (src == nullptr || layout.bitsPerPixel != 32) return 2;
    const uint32_t info = layout.AlphaInfo();
    const size_t dstRow = size_t(destination.GetWidthBytes());
    const size_t bytes = RowCopyBytes(destination, layout, image.Width());
    const bool little = (layout.bitmapInfo & pi::kImageByteOrder32Little) != 0;
    // Source byte offsets of B, G, R and A within each pixel.
    int b = 0, g = 1, r = 2, a = 3;  // already B, G, R, A
    // Alpha-last layouts are read with R at byte 0, G 1, B 2 and A 3.
    if (info == pi::kImageAlphaNoneSkipLast || info == pi::kImageAlphaLast || info == pi::kImageAlphaPremultipliedLast) {
        b = 2, g = 1, r = 0, a = 3;
    } else if (!little && (info == pi::kImageAlphaPremultipliedFirst || info == pi::kImageAlphaFirst)) {
        b = 3, g = 2, r = 1, a = 0;
    } else if (dstRow == layout.bytesPerRow) {
        std::memcpy(destination.GetData(), src, dstRow * size_t(image.Height()));
        return 0;
    }
    for (int y = 0; y < image.Height(); ++y) {
        // Checked before each row; rows already written stay in the destination.
        if (progress.IsToStop()) return 1;
        const unsigned char* in = src + size_t(y) * layout.bytesPerRow;
        unsigned char* out = destination.GetData() + size_t(y) * dstRow;
        for (size_t x = 0; x < bytes; x += 4) {
            out[x] = in[x + b];
            out[x + 1] = in[x + g];
            out[x + 2] = in[x + r];
            out[x + 3] = in[x + a];
        }
    }
    return 0;
}
