#pragma once
// Decoding the first image of PNG, JPEG, TIFF, HEIF or camera raw data into
// rows that the caller provides, and encoding rows as PNG, JPEG, TIFF or
// HEIF. Pixels are 8-bit B, G, R, A with straight alpha.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::imageio {

// The data: size bytes, read through the callback, which copies up to count
// bytes from position and answers how many it copied.
struct CGDataProvider {
    uint64_t size = 0;
    void* info = nullptr;
    size_t (*getBytesAtOffset)(void* info, void* buffer, uint64_t position, size_t count) = nullptr;
};

// Where a decoded image goes.
class CGImageSink {
public:
    // The image's size and the bits per pixel of its stored layout; the
    // answer is the first of height rows of 4 * width bytes, stride bytes
    // apart, or null to decode nothing.
    virtual unsigned char* Begin(int width, int height, int bitsPerPixel, size_t& stride) = 0;
    // Asked now and then during long decodes; false gives up.
    virtual bool KeepGoing() { return true; }

protected:
    ~CGImageSink() = default;
};

// Whole dots per inch, 0 when the file names none.
struct CGImageProperties {
    int dpiWidth = 0;
    int dpiHeight = 0;
};

enum class CGImageResult {
    kDecoded,
    kNoImage,   // no decoder reads the data, or the data is broken
    kRefused,   // the sink gave no rows, or decoding was given up
};

CGImageResult CGImageSourceDecodeFirstImage(const CGDataProvider& data, CGImageSink& sink,
                                            CGImageProperties& properties);

// Rows of B, G, R, A; with ignoreAlpha every pixel counts as opaque.
struct CGImage {
    const unsigned char* data = nullptr;
    int width = 0;
    int height = 0;
    size_t stride = 0;
    bool ignoreAlpha = false;
};

// Negative values are left out.
struct CGImageDestinationProperties {
    float dpiWidth = -1;
    float dpiHeight = -1;
    double quality = -1;  // 0 to 1
};

inline constexpr const char* kUTTypePNG = "public.png";
inline constexpr const char* kUTTypeJPEG = "public.jpeg";
inline constexpr const char* kUTTypeTIFF = "public.tiff";
inline constexpr const char* kUTTypeHEIC = "public.heic";
inline constexpr const char* kUTTypeJPEG2000 = "public.jpeg-2000";
inline constexpr const char* kUTTypeBMP = "com.microsoft.bmp";

// The encoded file; false for a type without an encoder here (BMP and JPEG
// 2000 among them) and when encoding fails.
bool CGImageDestinationEncode(const char* type, const CGImage& image, const CGImageDestinationProperties& properties,
                              std::vector<unsigned char>& bytes);

}  // namespace platform::imageio
