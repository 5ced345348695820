/*
 * Implements the LImage operations on LImageBuffer. Loads and saves map the public Encoding to a
 * codec id and go through the installed LImageCodecJobs; with no jobs installed they report 0 or
 * false. Resize allocates a new destination and hands the pixels to the nearest-neighbour or
 * bicubic scaler. Copy clips the requested rectangle against both images in 64-bit Box arithmetic,
 * then moves whole rows with memmove when the formats match, or converts pixel by pixel when they
 * differ. DeleteAlpha converts to B8G8R8A8, then either forces alpha to 255 or lays each pixel
 * over a background colour.
 */
#include "library/image/image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "library/foundation/bounding_box.h"
#include "library/foundation/memory.h"
#include "library/image/buffer/gpu_bridge.h"
#include "library/image/convert/convert_pixel_format.h"
#include "library/image/image_codec_jobs.h"
#include "library/image/iterate/image_iterator.h"
#include "library/image/iterate/image_scanline_iterator.h"
#include "library/image/process/image_copy_per_pixel.h"
#include "library/image/scale/image_scale.h"
#include "library/system/files/file.h"
#include "library/system/files/standard_folders.h"

namespace {

// Capacity of both the folder and the path character buffers in LoadResource.
constexpr size_t kPathSize = 260;

// Edges in 64 bits, so no sum of outside coordinates can wrap.
struct Box {
    // Half-open edges: right and bottom lie one past the last pixel, as Bounds and IsEmpty use
    // them.
    int64_t left, top, right, bottom;

    // Inclusive test, so boxes that only share an edge count as touching. For {0,0,10,10} and
    // {10,0,20,10}, 10>=10 holds, but the cut is {10,0,10,10}, which IsEmpty rejects, so Copy
    // still returns 0.
    bool Touches(const Box& b) const {
        return right >= b.left && b.right >= left && bottom >= b.top && b.bottom >= top;
    }
    // Plain intersection of edges; disjoint inputs give right<left or bottom<top, which IsEmpty
    // reports rather than the box being normalised.
    Box Cut(const Box& b) const {
        return {std::max(left, b.left), std::max(top, b.top), std::min(right, b.right), std::min(bottom, b.bottom)};
    }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    // Called on boxes already cut to an image's bounds, whose edges lie within 0..width or
    // 0..height and so fit in int.
    LBoundingBox2T<int> ToInt() const { return {int(left), int(top), int(right), int(bottom)}; }
};

// The whole image as a half-open box from the origin.
Box Bounds(const LImageBuffer& image) { return {0, 0, image.GetWidthPixels(), image.GetHeightPixels()}; }

// Gives both the resource subfolder and the file extension; any other encoding gives null, which
// LoadResource treats as failure.
const char* ResourceExtension(LImage::Encoding encoding) {
    switch (encoding) {
        case LImage::kEncodingJPEG: return "jpg";
        case LImage::kEncodingBMP: return "bmp";
        case LImage::kEncodingPNG: return "png";
        case LImage::kEncodingTIFF: return "tiff";
        default: return nullptr;
    }
}

// Rows of equal rectangles between images of one pixel format. Within one
// image the rectangles may overlap: rows then move in the order that reads
// each source row before it is written over, and each row as a whole.
void CopyRectangleRows(const LImageBuffer& source, LImageBuffer& destination, const Box& from, const Box& to) {
    const unsigned char* in = source.GetData();
    unsigned char* out = destination.GetData();
    if (in == nullptr || out == nullptr) return;
    // One row's byte count comes from the source box and is used for the destination row too, so
    // both boxes must have the same width.
    const uint64_t pixel = uint64_t(LPixelFormatGetBytesPerPixel(source.GetPixelFormat()));
    const uint64_t bytes = uint64_t(from.right - from.left) * pixel;
    const int64_t rows = from.bottom - from.top;
    // When the destination lies lower in the same buffer, rows go bottom-up so no source row is
    // overwritten before it is read; e.g. from.top 0, to.top 2, 5 rows copies row 4 to row 6
    // first. memmove covers overlap within a row.
    const bool upward = in == out && to.top > from.top;
    for (int64_t i = 0; i < rows; ++i) {
        const int64_t y = upward ? rows - 1 - i : i;
        // Offsets are built in 64 bits so that row times stride cannot overflow int on large
        // images.
        const unsigned char* row = in + uint64_t(from.top + y) * source.GetWidthBytes() + uint64_t(from.left) * pixel;
        memmove(out + uint64_t(to.top + y) * destination.GetWidthBytes() + uint64_t(to.left) * pixel, row, bytes);
    }
}

// Reorders the arguments for LImageCopyPerPixel, passing destination and its box ahead of source
// and its box, with both boxes narrowed to int.
template <class Pixel>
LProcessResult CopyPerPixel(LProcessInterface& process, const LImageBuffer& source, LImageBuffer& destination,
                            const Box& from, const Box& to) {
    return LImageCopyPerPixel<Pixel>(process, destination, source, to.ToInt(), from.ToInt());
}

// The template is picked from the source format alone. Any other source format returns 2, the same
// code Copy uses for unusable images.
LProcessResult CopyConverting(LProcessInterface& process, const LImageBuffer& source, LImageBuffer& destination,
                              const Box& from, const Box& to) {
    switch (source.GetPixelFormat()) {
        case kPixelFormatB8G8R8A8: return CopyPerPixel<LPFB8G8R8A8>(process, source, destination, from, to);
        case kPixelFormatB8G8R8: return CopyPerPixel<LPFB8G8R8>(process, source, destination, from, to);
        case kPixelFormatB5G6R5: return CopyPerPixel<LPFB5G6R5>(process, source, destination, from, to);
        case kPixelFormatB5G5R5A1: return CopyPerPixel<LPFB5G5R5A1>(process, source, destination, from, to);
        case kPixelFormatB5G5R5X1: return CopyPerPixel<LPFB5G5R5X1>(process, source, destination, from, to);
        case kPixelFormatR8G8B8A8: return CopyPerPixel<LPFR8G8B8A8>(process, source, destination, from, to);
        case kPixelFormatR8G8B8: return CopyPerPixel<LPFR8G8B8>(process, source, destination, from, to);
        default: return 2;
    }
}

// Writes byte 3 of every pixel, so it needs four bytes per pixel with alpha last, as B8G8R8A8 has.
// The width is clamped at 0, so a negative width writes nothing.
void SetAlphaOpaque(LImageBuffer& image) {
    const uint64_t width = uint64_t(std::max(image.GetWidthPixels(), 0));
    for (LImageScanlineIterator row(image, 0); row.IsValid(); row.Next()) {
        unsigned char* p = row.Get();
        for (uint64_t x = 0; x < width; ++x) p[4 * x + 3] = 255;
    }
}

// The colour laid over the background by its alpha, rounded towards minus
// infinity as the arithmetic shift does.
unsigned char OverBackground(int colour, int background, int alpha) {
    // Multiplying by 257 and shifting by 16 stands in for dividing by 255. Alpha 255 with colour
    // 255 over 0 gives (16711425+255)>>16 = 255 exactly; alpha 0 gives the background; alpha 128
    // gives (8388480+255)>>16 = 128.
    return static_cast<unsigned char>(background + (((colour - background) * alpha * 257 + 255) >> 16));
}

}  // namespace

// The range check comes before the index, so negative or large values never read outside the
// 15-entry table.
LImageCodecID LImageGetCodecFromEncoding(int32_t encoding) {
    static constexpr LImageCodecID kCodecs[15] = {4, 0, -1, 6, 8, 9, 10, 11, 12, 13, 14, 28, 29, 30, 31};
    return encoding >= 0 && encoding < 15 ? kCodecs[encoding] : kLImageCodecNone;
}

void LImage::New(LImageBuffer& image, int width, int height, pixelformat_t pixelFormat) {
    image.AllocateNewBuffer(LImageFormat(pixelFormat, width, height));
}

int LImage::LoadResource(LImageBuffer& image, int id, Encoding encoding) {
    const char* extension = ResourceExtension(encoding);
    if (extension == nullptr) return 0;
    char folder[kPathSize];
    LGetBundleResourcesFolder(folder, sizeof folder);
    char path[kPathSize];
    // A path cut to the buffer would name another file: refused instead.
    const int length = snprintf(path, sizeof path, "%s/resources/%s/%d.%s", folder, extension, id, extension);
    if (length < 0 || size_t(length) >= sizeof path) return 0;
    if (!LFile::TestFileExists(path)) return 0;
    // The file is read into one temporary allocation of its exact size, and that allocation is
    // freed whether or not the read or the decode succeeded. Load's result is returned only when
    // the read worked.
    const uint64_t size = LFile::GetFileSizeBytes64(path);
    unsigned char* bytes = LMemoryLargeArrayNew(size);
    if (bytes == nullptr) return 0;
    int result = 0;
    if (LFile::LoadFile(path, bytes, size)) result = Load(image, bytes, size, encoding);
    LMemoryLargeArrayDelete(bytes);
    return result;
}

// Decodes from memory through a read-only stream over the caller's bytes. It returns 0 for an
// encoding without codec, a stream that fails to open, no installed jobs or any nonzero job
// result; otherwise it returns the loader's bits per pixel.
int LImage::Load(LImageBuffer& image, const unsigned char* bytes, size_t size, Encoding encoding) {
    const LImageCodecID codec = LImageGetCodecFromEncoding(encoding);
    if (codec == kLImageCodecNone) return 0;
    LInputStreamBuffer stream;
    if (!stream.Open(bytes, size)) return 0;
    LImageCodecJobs* jobs = LImageGetCodecJobs();
    if (jobs == nullptr) return 0;
    // The overloads without a process argument pass a local LProcessInterfaceVoid to the job.
    LProcessInterfaceVoid process;
    int bitsPerPixel = 0;
    if (jobs->LoadStream(process, stream, codec, image, bitsPerPixel) != 0) return 0;
    return bitsPerPixel;
}

int LImage::Load(LImageBuffer& image, const char* path, unsigned int wait) {
    LProcessInterfaceVoid process;
    return Load(process, image, path, wait);
}

// wait is handed to LoadFile unchanged; a null path returns 0 before any job runs.
int LImage::Load(LProcessInterface& process, LImageBuffer& image, const char* path, unsigned int wait) {
    LImageCodecJobs* jobs = LImageGetCodecJobs();
    if (jobs == nullptr || path == nullptr) return 0;
    int bitsPerPixel = 0;
    if (jobs->LoadFile(process, path, wait, image, bitsPerPixel) != 0) return 0;
    return bitsPerPixel;
}

// Runs with default encoder settings and a wait of 3000.
bool LImage::Save(const LImageBuffer& image, const char* path) { return Save(image, path, LImageEncodeSettings(), 3000); }

bool LImage::Save(const LImageBuffer& image, const char* path, const LImageEncodeSettings& settings,
                  unsigned int wait) {
    LImageCodecJobs* jobs = LImageGetCodecJobs();
    if (jobs == nullptr || path == nullptr) return false;
    LProcessInterfaceVoid process;
    return jobs->SaveFile(process, image, path, settings, wait) == 0;
}

void LImage::Save(const LImageBuffer& image, LSizedArray<unsigned char>& bytes, Encoding encoding) {
    Save(image, bytes, encoding, LImageEncodeSettings());
}

void LImage::Save(const LImageBuffer& image, LSizedArray<unsigned char>& bytes, Encoding encoding,
                  const LImageEncodeSettings& settings) {
    const LImageCodecID codec = LImageGetCodecFromEncoding(encoding);
    if (codec == kLImageCodecNone) return;
    // Once the codec is known, the stream is opened on the array and closed even when no jobs are
    // installed. The job's result is not reported to the caller.
    LOutputStreamByteArray stream;
    stream.Open(bytes);
    LImageCodecJobs* jobs = LImageGetCodecJobs();
    LProcessInterfaceVoid process;
    if (jobs != nullptr) jobs->SaveStream(process, image, codec, settings, stream);
    stream.Close();
}

void LImage::Resize(const LImageBuffer& source, LImageBuffer& destination, int width, int height, bool keepAspect,
                    ResizeFilter filter) {
    const int w = source.GetWidthPixels();
    const int h = source.GetHeightPixels();
    // A box of no pixels holds no image, whatever the aspect would make of it.
    if (width < 1 || height < 1) {
        destination.Destroy();
        return;
    }
    if (keepAspect) {
        if (w < 1 || h < 1) {
            destination.Destroy();
            return;
        }
        // Fits inside the box because the smaller ratio wins: 400x200 into 100x100 gives scale
        // 0.25 and so 100x50. The +0.5 rounds, and the cap at INT_MAX keeps the cast defined.
        const double scale = std::min(double(width) / w, double(height) / h);
        width = int(std::min(w * scale + 0.5, 2147483647.0));
        height = int(std::min(h * scale + 0.5, 2147483647.0));
        // A very thin source can round one side to 0. That side becomes 1 and the other becomes
        // the integer ratio of the source sides. Trace for 1000x1 into 10x10: scale 0.01, width
        // 10, height int(0.51)=0, so height becomes 1 and width becomes 1000/1=1000.
        if (width == 0) {
            width = 1;
            height = h / w;
        }
        if (height == 0) {
            height = 1;
            width = w / h;
        }
    }
    // Final guard before allocating: any path that leaves a side below 1 empties the destination.
    if (width < 1 || height < 1) {
        destination.Destroy();
        return;
    }
    New(destination, width, height, source.GetPixelFormat());
    // A failed allocation leaves the destination invalid, and nothing is scaled.
    if (!destination.IsValid()) return;
    destination.SetHorizontalResolution(source.GetFormat().GetHorizontalResolution());
    destination.SetVerticalResolution(source.GetFormat().GetVerticalResolution());
    destination.PixelAspectRatioSet(source.GetFormat().PixelAspectRatioGet());
    // A filter value other than these two leaves the new buffer as allocated.
    if (filter == kResizeNearestNeighbour) {
        LImageScaleNearestNeighbor(destination, source);
    } else if (filter == kResizeBicubic) {
        LImageScaleBicubic(destination, source);
    }
}

LProcessResult LImage::Copy(const LImageBuffer& source, LImageBuffer& destination, int destinationX, int destinationY,
                            int sourceX, int sourceY, int width, int height) {
    LProcessInterfaceVoid process;
    return Copy(process, source, destination, destinationX, destinationY, sourceX, sourceY, width, height);
}

LProcessResult LImage::Copy(LProcessInterface& process, const LImageBuffer& source, LImageBuffer& destination,
                            int destinationX, int destinationY, int sourceX, int sourceY, int width, int height) {
    if (!source.IsValid() || !destination.IsValid()) return 2;
    if (!LPixelFormatIsRGB(source.GetPixelFormat()) || !LPixelFormatIsRGB(destination.GetPixelFormat())) return 2;
    // The shift maps destination coordinates to source ones (source = destination + shift). It is
    // kept in 64 bits with the boxes, so no sum of int edges wraps.
    const int64_t shiftX = int64_t(sourceX) - destinationX;
    const int64_t shiftY = int64_t(sourceY) - destinationY;
    const Box sourceBounds = Bounds(source);
    const Box destinationBounds = Bounds(destination);
    const Box wanted = {sourceX, sourceY, int64_t(sourceX) + width, int64_t(sourceY) + height};
    if (!wanted.Touches(sourceBounds)) return 0;
    // from is the wanted rectangle cut to the source and to the destination's bounds moved into
    // source coordinates; to is the mirror of it in destination coordinates. Example with 100x100
    // images, source (90,0), destination (0,0), size 20x20: the shift is 90, from becomes
    // {90,0,100,20} and to becomes {0,0,10,20}.
    const Box from = wanted.Cut(sourceBounds).Cut({destinationBounds.left + shiftX, destinationBounds.top + shiftY,
                                                   destinationBounds.right + shiftX,
                                                   destinationBounds.bottom + shiftY});
    // Stop requests are checked between the clipping steps and before a converting copy; a stop
    // returns 1 with nothing written.
    if (process.IsToStop()) return 1;
    if (from.IsEmpty()) return 0;
    const Box target = {destinationX, destinationY, int64_t(destinationX) + width, int64_t(destinationY) + height};
    if (!target.Touches(destinationBounds)) return 0;
    const Box to = target.Cut(destinationBounds).Cut({sourceBounds.left - shiftX, sourceBounds.top - shiftY,
                                                      sourceBounds.right - shiftX, sourceBounds.bottom - shiftY});
    if (process.IsToStop()) return 1;
    if (to.IsEmpty()) return 0;

    const pixelformat_t format = source.GetPixelFormat();
    // This is the only branch that checks GPU storage. The source is read back into a temporary
    // system buffer, and the destination is moved to the CPU, before raw rows are copied.
    if (format == kPixelFormatB8G8R8A8 && destination.GetPixelFormat() == kPixelFormatB8G8R8A8) {
        const LImageBuffer* pixels = &source;
        LImageBuffer readBack;
        if (source.IsGPUStore()) {
            LImageGPUBridge* bridge = LImageGetGPUBridge();
            // After a read-back, pixels and destination are different buffers, so
            // CopyRectangleRows sees no same-buffer overlap for a GPU source.
            if (bridge == nullptr || !bridge->CopyToSystemBuffer(readBack, source)) return 2;
            pixels = &readBack;
        }
        if (destination.IsGPUStore() && !destination.StoreMoveToCPU()) return 2;
        if (pixels->GetData() == nullptr || destination.GetData() == nullptr) return 2;
        CopyRectangleRows(*pixels, destination, from, to);
        return 0;
    }
    // Same format other than B8G8R8A8: raw rows with no GPU handling; a null data pointer on
    // either side returns 2.
    if (format == destination.GetPixelFormat()) {
        if (source.GetData() == nullptr || destination.GetData() == nullptr) return 2;
        CopyRectangleRows(source, destination, from, to);
        return 0;
    }
    if (process.IsToStop()) return 1;
    // The formats differ, so each pixel is converted through the source format's template.
    return CopyConverting(process, source, destination, from, to);
}

bool LImage::DeleteAlpha(const LImageBuffer& source, LImageBuffer& destination, int32_t background) {
    New(destination, source.GetWidthPixels(), source.GetHeightPixels(), kPixelFormatB8G8R8A8);
    if (!destination.IsValid()) return false;
    destination.SetHorizontalResolution(source.GetFormat().GetHorizontalResolution());
    destination.SetVerticalResolution(source.GetFormat().GetVerticalResolution());
    destination.PixelAspectRatioSet(source.GetFormat().PixelAspectRatioGet());
    // The conversion fills the destination first. The loop below rereads the source rather than
    // the converted copy, so the blend uses the source's own alpha.
    LConvertPixelFormat(destination, source);
    if (background == -1) {
        SetAlphaOpaque(destination);
        return true;
    }
    // Only the low 24 bits are used; the top byte of any background other than -1 is ignored.
    const int red = (background >> 16) & 0xFF;
    const int green = (background >> 8) & 0xFF;
    const int blue = background & 0xFF;
    LImageConstIterator from(source, kLImageScanRowsTopLeftToRight);
    LImageIterator to(destination, kLImageScanRowsTopLeftToRight);
    // Both iterators walk the same order over images of the same size, so the pixels pair up; the
    // loop ends as soon as either iterator runs out.
    for (; from.IsValid() && to.IsValid(); from.Next(), to.Next()) {
        const LPixelColour c = from.Read();
        const int alpha = c.GetAlpha();
        to.Write(LPixelColour(OverBackground(c.GetRed(), red, alpha), OverBackground(c.GetGreen(), green, alpha),
                              OverBackground(c.GetBlue(), blue, alpha), 255));
    }
    return true;
}
