/*
 * Turns caller pixels into a premultiplied ARGB32 Cairo image surface that Image copies share
 * through a shared_ptr. FromBGRA converts four-byte rows with Premultiply. FromRaw checks an
 * ImageLayout with RawPixelReader, converts every pixel through its Read, and keeps a copy of the
 * source bytes and layout in a shared Raw block. Both paths bound the sides by kMaxSide, allocate
 * through NewSurface, write rows at Cairo's stride and then mark the surface dirty. The accessors
 * read back either the Raw copy or the surface, and give empty values when there is no surface.
 */
#include "platform/paint/image.h"

#include <cairo.h>

#include <cstring>
#include <vector>

namespace zephon::paint {

namespace {

// The largest side a Cairo image surface takes.
constexpr int kMaxSide = 32767;

// Reads one B, G, R, A pixel into 0xAARRGGBB. Ignore forces alpha to 255 and never reads p[3].
// Premultiplied packs the bytes as given. Straight scales each colour by a/255, rounded to
// nearest: r 200 with a 128 gives (25600 + 127) / 255 = 100.
uint32_t Premultiply(const unsigned char* p, ImageAlpha alpha) {
    const uint32_t b = p[0], g = p[1], r = p[2];
    if (alpha == ImageAlpha::Ignore) return 0xFF000000u | (r << 16) | (g << 8) | b;
    const uint32_t a = p[3];
    if (alpha == ImageAlpha::Premultiplied) return (a << 24) | (r << 16) | (g << 8) | b;
    const auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (scale(r) << 16) | (scale(g) << 8) | scale(b);
}

// Colour components a model carries before any alpha.
int ColourComponents(ImageColorModel model) {
    switch (model) {
        case ImageColorModel::kMonochrome: return 1;
        case ImageColorModel::kRGB: return 3;
        case ImageColorModel::kCMYK: return 4;
    }
    // Reached only for a value outside the three models; 0 makes Readable refuse the layout.
    return 0;
}

// Reads one pixel of a raw layout as premultiplied 0xAARRGGBB.
class RawPixelReader {
public:
    // Decodes bitmapInfo once, so Read does no flag tests per pixel. It records whether there is
    // an extra component, whether it comes first, whether colour is already premultiplied, and
    // whether the extra component is padding rather than alpha.
    explicit RawPixelReader(const ImageLayout& layout) : layout_(layout) {
        const uint32_t info = layout.AlphaInfo();
        hasExtra_ = info != kImageAlphaNone;
        alphaFirst_ = info == kImageAlphaPremultipliedFirst || info == kImageAlphaFirst ||
                      info == kImageAlphaNoneSkipFirst;
        premultiplied_ = info == kImageAlphaPremultipliedLast || info == kImageAlphaPremultipliedFirst;
        skip_ = info == kImageAlphaNoneSkipLast || info == kImageAlphaNoneSkipFirst;
        colours_ = ColourComponents(layout.model);
        components_ = colours_ + (hasExtra_ ? 1 : 0);
        // Only an 8-bit component in a 32-bit pixel with the 32-bit little-endian flag is read
        // byte-reversed; every other layout reads components in memory order.
        reversed_ = layout.bitsPerComponent == 8 && layout.bitsPerPixel == 32 &&
                    (layout.bitmapInfo & kImageByteOrder32Little) != 0;
    }

    // Accepts only what Read can decode: 8- or 16-bit components, alpha info 0 through 6, a known
    // model, CMYK only without an extra component, and bits per pixel equal to the component count
    // times the component size. For example, RGB with alpha at 8 bits needs exactly 32.
    bool Readable() const {
        if (layout_.bitsPerComponent != 8 && layout_.bitsPerComponent != 16) return false;
        if (layout_.AlphaInfo() > kImageAlphaNoneSkipFirst || colours_ == 0) return false;
        if (layout_.model == ImageColorModel::kCMYK && hasExtra_) return false;
        return components_ * layout_.bitsPerComponent == layout_.bitsPerPixel;
    }

    uint32_t Read(const unsigned char* p) const {
        unsigned c[5] = {};
        // Readable limits components_ to at most four (RGB plus one, or CMYK alone), so c always
        // has room.
        for (int k = 0; k < components_; ++k) c[k] = Component(p, k);
        // With a leading alpha or padding component, colour starts at c[1].
        const unsigned* colour = c + (hasExtra_ && alphaFirst_ ? 1 : 0);
        unsigned a = 255;
        // A padding component, or no extra component at all, leaves alpha at 255.
        if (hasExtra_ && !skip_) a = alphaFirst_ ? c[0] : c[components_ - 1];
        unsigned r = 0, g = 0, b = 0;
        switch (layout_.model) {
            case ImageColorModel::kMonochrome: r = g = b = colour[0]; break;
            case ImageColorModel::kRGB:
                r = colour[0];
                g = colour[1];
                b = colour[2];
                break;
            case ImageColorModel::kCMYK: {
                // The key darkens all three channels alike: C 0, M 255, Y 255, K 0 gives k 255 and
                // r 255, g 0, b 0.
                const unsigned k = 255 - colour[3];
                r = (255 - colour[0]) * k / 255;
                g = (255 - colour[1]) * k / 255;
                b = (255 - colour[2]) * k / 255;
                break;
            }
        }
        // Straight alpha is scaled with the same rounding as Premultiply; at 255 the scale would
        // change nothing, so it is skipped.
        if (!premultiplied_ && a != 255) {
            r = (r * a + 127) / 255;
            g = (g * a + 127) / 255;
            b = (b * a + 127) / 255;
        }
        // Premultiplied input may carry colour above its alpha.
        r = r > a ? a : r;
        g = g > a ? a : g;
        b = b > a ? a : b;
        // Packed as one native-endian word, the form Cairo's ARGB32 format stores, so the surface
        // bytes are B, G, R, A on little-endian machines.
        return (a << 24) | (r << 16) | (g << 8) | b;
    }

private:
    unsigned Component(const unsigned char* p, int k) const {
        // In a reversed 32-bit word, component k lies at byte 3 - k: an alpha-first A, R, G, B
        // word is stored as B, G, R, A.
        if (layout_.bitsPerComponent == 8) return p[reversed_ ? 3 - k : k];
        // The high byte of a 16-bit component.
        return (layout_.bitmapInfo & kImageByteOrder16Little) != 0 ? p[2 * k + 1] : p[2 * k];
    }

    ImageLayout layout_;
    bool hasExtra_ = false, alphaFirst_ = false, premultiplied_ = false, skip_ = false, reversed_ = false;
    int colours_ = 0, components_ = 0;
};

// Returns null instead of an error surface, so callers test a single pointer. The flush precedes
// the first direct write to the surface data, as Cairo requires.
cairo_surface_t* NewSurface(int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    return surface;
}

}  // namespace

// The source bytes as given plus their layout, kept so RawData and Layout can answer in the
// caller's own format.
struct Image::Raw {
    std::vector<unsigned char> bytes;
    ImageLayout layout;
};

// Every failed check returns a default Image with no surface, so IsValid is false.
Image Image::FromRaw(const unsigned char* data, int width, int height, const ImageLayout& layout) {
    Image image;
    if (data == nullptr || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return image;
    const RawPixelReader reader(layout);
    if (!reader.Readable()) return image;
    // Readable has already ensured that bitsPerPixel is 8 or 16 times the component count, so this
    // division is exact.
    const size_t pixelBytes = size_t(layout.bitsPerPixel) / 8;
    // Rows must hold at least width pixels: width 10 at 32 bits needs bytesPerRow of 40 or more.
    if (layout.bytesPerRow < size_t(width) * pixelBytes) return image;
    cairo_surface_t* surface = NewSurface(width, height);
    if (surface == nullptr) return image;
    auto raw = std::make_shared<Raw>();
    raw->layout = layout;
    // The copy spans height full rows of bytesPerRow each.
    raw->bytes.assign(data, data + layout.bytesPerRow * size_t(height));
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = data + size_t(y) * layout.bytesPerRow;
        // Output rows follow Cairo's stride, which may exceed 4 * width.
        auto* out = reinterpret_cast<uint32_t*>(pixels + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x) out[x] = reader.Read(in + pixelBytes * size_t(x));
    }
    // Tells Cairo that its pixels were changed directly, so it drops any cached copies.
    cairo_surface_mark_dirty(surface);
    // The deleter destroys the surface when the last Image sharing it goes away.
    image.surface_ = std::shared_ptr<cairo_surface_t>(surface, cairo_surface_destroy);
    image.raw_ = std::move(raw);
    return image;
}

// Images from FromBGRA have no Raw. They answer the default layout (RGB, premultiplied alpha
// first, 32-bit little-endian) with the surface stride as bytesPerRow; an empty image answers 0
// there.
ImageLayout Image::Layout() const {
    if (raw_) return raw_->layout;
    ImageLayout layout;
    if (surface_) layout.bytesPerRow = size_t(cairo_image_surface_get_stride(surface_.get()));
    return layout;
}

// Without Raw, the raw bytes are the surface's own, which match that default layout.
const unsigned char* Image::RawData() const {
    if (raw_) return raw_->bytes.data();
    return surface_ ? cairo_image_surface_get_data(surface_.get()) : nullptr;
}

const unsigned char* Image::PremultipliedData() const {
    return surface_ ? cairo_image_surface_get_data(surface_.get()) : nullptr;
}

int Image::Stride() const { return surface_ ? cairo_image_surface_get_stride(surface_.get()) : 0; }

// Uses the same size checks and row walk as FromRaw but keeps no raw copy. rowBytes must cover 4
// bytes per pixel: width 10 needs at least 40.
Image Image::FromBGRA(const unsigned char* data, int width, int height, size_t rowBytes, ImageAlpha alpha) {
    Image image;
    if (data == nullptr || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return image;
    if (rowBytes < size_t(width) * 4) return image;
    cairo_surface_t* surface = NewSurface(width, height);
    if (surface == nullptr) return image;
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

// Reads the four surface bytes as one native word, giving 0xAARRGGBB as Cairo stores it.
// Coordinates out of range and empty images give 0, the same value as a transparent black pixel.
uint32_t Image::PixelAt(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
    const unsigned char* pixels = cairo_image_surface_get_data(surface_.get());
    const int stride = cairo_image_surface_get_stride(surface_.get());
    uint32_t value = 0;
    std::memcpy(&value, pixels + size_t(y) * size_t(stride) + 4 * size_t(x), 4);
    return value;
}

}  // namespace zephon::paint
