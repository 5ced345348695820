#pragma once
// Per-pixel image processes: a process class turns one source pixel into one
// destination pixel for each pixel type, ProcessImagePixelEffect runs it over
// every row, and LApplyImageProcess picks the pixel type from the format.

#include <cstdint>

#include "library/image/buffer/image_buffer.h"
#include "library/image/format/pixel_types.h"
#include "library/image/iterate/image_scanline_iterator.h"
#include "library/system/threads/process_interface.h"

// In place. 0 done, 2 failed.
template <class Pixel, class Effect>
LProcessResult ProcessImagePixelEffect(const Effect& effect, LImageBuffer& image) {
    if (!image.IsValid()) return 2;
    LImageScanlineIterator row(image, 0);
    if (!row.IsValid()) return 2;
    const int width = image.GetWidthPixels();
    for (; row.IsValid(); row.Next()) {
        Pixel* pixels = reinterpret_cast<Pixel*>(row.Get());
        for (int i = 0; i < width; ++i) effect.LPixApplyEffect(pixels[i], pixels[i]);
    }
    return 0;
}

// From a source into a destination of the same pixel format and size; an
// invalid destination is allocated for its own format first. 2 when the
// sizes or the pixel formats differ or nothing can be walked.
template <class Pixel, class Effect>
LProcessResult ProcessImagePixelEffect(const Effect& effect, LImageBuffer& destination, const LImageBuffer& source) {
    if (!source.IsValid() || !source.GetFormat().IsSameSize(destination.GetFormat())) return 2;
    if (!source.GetFormat().IsSamePixelFormat(destination.GetFormat())) return 2;
    if (!destination.IsValid()) destination.AllocateNewBuffer(destination.GetFormat());
    if (!destination.IsValid()) return 2;
    LImageScanlineConstIterator from(source, 0);
    LImageScanlineIterator to(destination, 0);
    if (!from.IsValid() || !to.IsValid()) return 2;
    const int width = source.GetWidthPixels();
    for (; from.IsValid() && to.IsValid(); from.Next(), to.Next()) {
        const Pixel* in = reinterpret_cast<const Pixel*>(from.Get());
        Pixel* out = reinterpret_cast<Pixel*>(to.Get());
        for (int i = 0; i < width; ++i) effect.LPixApplyEffect(in[i], out[i]);
    }
    return 0;
}

// In place, by the image's format: B8G8R8A8, B8G8R8, the three 16-bit
// formats and R8G8B8A8; any other format is left as it is.
template <class Process>
void LApplyImageProcess(LImageBuffer& image, Process& process) {
    switch (image.GetPixelFormat()) {
        case kPixelFormatB8G8R8A8: process.template ProcessImage<LPFB8G8R8A8>(image); break;
        case kPixelFormatB8G8R8: process.template ProcessImage<LPFB8G8R8>(image); break;
        case kPixelFormatB5G6R5: process.template ProcessImage<LPFB5G6R5>(image); break;
        case kPixelFormatB5G5R5A1: process.template ProcessImage<LPFB5G5R5A1>(image); break;
        case kPixelFormatB5G5R5X1: process.template ProcessImage<LPFB5G5R5X1>(image); break;
        case kPixelFormatR8G8B8A8: process.template ProcessImage<LPFR8G8B8A8>(image); break;
        default: break;
    }
}

// From the source into the destination, by the source's format; nothing
// unless both buffers are valid.
template <class Process>
void LApplyImageProcess(LImageBuffer& destination, const LImageBuffer& source, Process& process) {
    if (!destination.IsValid() || !source.IsValid()) return;
    switch (source.GetPixelFormat()) {
        case kPixelFormatB8G8R8A8: process.template ProcessImage<LPFB8G8R8A8>(destination, source); break;
        case kPixelFormatB8G8R8: process.template ProcessImage<LPFB8G8R8>(destination, source); break;
        case kPixelFormatB5G6R5: process.template ProcessImage<LPFB5G6R5>(destination, source); break;
        case kPixelFormatB5G5R5A1: process.template ProcessImage<LPFB5G5R5A1>(destination, source); break;
        case kPixelFormatB5G5R5X1: process.template ProcessImage<LPFB5G5R5X1>(destination, source); break;
        case kPixelFormatR8G8B8A8: process.template ProcessImage<LPFR8G8B8A8>(destination, source); break;
        default: break;
    }
}

// The form of the processes that take a process interface and report a
// result: 2 for any other source format.
template <class Process>
LProcessResult LApplyImageProcess(LImageBuffer& destination, const LImageBuffer& source, const Process& process,
                                  LProcessInterface& interface) {
    switch (source.GetPixelFormat()) {
        case kPixelFormatB8G8R8A8: return process.template ProcessImage<LPFB8G8R8A8>(interface, destination, source);
        case kPixelFormatB8G8R8: return process.template ProcessImage<LPFB8G8R8>(interface, destination, source);
        case kPixelFormatB5G6R5: return process.template ProcessImage<LPFB5G6R5>(interface, destination, source);
        case kPixelFormatB5G5R5A1: return process.template ProcessImage<LPFB5G5R5A1>(interface, destination, source);
        case kPixelFormatB5G5R5X1: return process.template ProcessImage<LPFB5G5R5X1>(interface, destination, source);
        case kPixelFormatR8G8B8A8: return process.template ProcessImage<LPFR8G8B8A8>(interface, destination, source);
        default: return 2;
    }
}
