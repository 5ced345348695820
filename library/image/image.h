#pragma once
// The image operations the rest of the system calls by name: make an image,
// load a picture of the application's resources, load and save files and
// bytes through the codecs, resize, copy a rectangle, remove the alpha.

#include <cstddef>
#include <cstdint>

#include "library/foundation/sized_array.h"
#include "library/image/buffer/image_buffer.h"
#include "library/image/image_encode_settings.h"
#include "library/system/threads/process_interface.h"

class LImage {
public:
    // A file type; 2 and any value outside 0..14 have no codec and fail.
    enum Encoding : int32_t {
        kEncodingJPEG = 0,
        kEncodingBMP = 1,
        kEncodingNone = 2,
        kEncodingPCX = 3,
        kEncodingPNG = 4,
        kEncodingPNM = 5,
        kEncodingPBM = 6,
        kEncodingPGM = 7,
        kEncodingPPM = 8,
        kEncodingPSD = 9,
        kEncodingRAS = 10,
        kEncodingSVG = 11,
        kEncodingTGA = 12,
        kEncodingTIFF = 13,
        kEncodingWBMP = 14,
    };
    enum ResizeFilter : int32_t { kResizeNearestNeighbour = 0, kResizeBicubic = 1 };

    // The image is invalid afterwards when the allocation failed.
    static void New(LImageBuffer& image, int width, int height, pixelformat_t pixelFormat);

    // "<resources>/resources/<ext>/<id>.<ext>" for JPEG, BMP, PNG and TIFF;
    // 0 for any other encoding, a missing file or a failed load, else what the
    // format's loader reports.
    static int LoadResource(LImageBuffer& image, int id, Encoding encoding);
    static int Load(LImageBuffer& image, const unsigned char* bytes, size_t size, Encoding encoding);
    static int Load(LImageBuffer& image, const char* path, unsigned int wait);
    static int Load(LProcessInterface& process, LImageBuffer& image, const char* path, unsigned int wait);

    // The codec follows the file name; true when the whole image was saved.
    static bool Save(const LImageBuffer& image, const char* path);
    static bool Save(const LImageBuffer& image, const char* path, const LImageEncodeSettings& settings,
                     unsigned int wait);
    // Empties the array and writes the encoded image into it; nothing at all
    // happens for an encoding without codec.
    static void Save(const LImageBuffer& image, LSizedArray<unsigned char>& bytes, Encoding encoding);
    static void Save(const LImageBuffer& image, LSizedArray<unsigned char>& bytes, Encoding encoding,
                     const LImageEncodeSettings& settings);

    // The destination becomes the source scaled to width x height (or fitted
    // inside it, keeping the aspect), with the source's resolutions and
    // pixel aspect ratio; empty when the size comes out below 1.
    static void Resize(const LImageBuffer& source, LImageBuffer& destination, int width, int height,
                       bool keepAspect, ResizeFilter filter);

    // Copies the source rectangle at (sourceX, sourceY) to (destinationX,
    // destinationY), pixels replacing pixels, cut to both images. 0 done or
    // nothing to copy, 1 stopped, 2 invalid or non-RGB images.
    static LProcessResult Copy(const LImageBuffer& source, LImageBuffer& destination, int destinationX,
                               int destinationY, int sourceX, int sourceY, int width, int height);
    static LProcessResult Copy(LProcessInterface& process, const LImageBuffer& source, LImageBuffer& destination,
                               int destinationX, int destinationY, int sourceX, int sourceY, int width, int height);

    // The destination becomes a B8G8R8A8 copy with every alpha 255: with
    // background -1 the colours stay; otherwise each pixel is laid over the
    // background 0x00RRGGBB.
    static bool DeleteAlpha(const LImageBuffer& source, LImageBuffer& destination, int32_t background);
};

// The codec of an encoding; -1 for 2 and every value outside 0..14.
LImageCodecID LImageGetCodecFromEncoding(int32_t encoding);
