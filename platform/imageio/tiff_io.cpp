/*
 * Decodes and encodes TIFF with libtiff through client procedures, so no file is opened. Decoding
 * wraps the DataReader in a ReadHandle that libtiff reads and seeks, reads tags for size, layout
 * and resolution, and asks the sink for rows only when libtiff's RGBA reader accepts the image. It
 * then chooses a direct scanline copy for 8-bit contiguous grey or RGB strips, or the RGBA reader
 * for everything else. Encoding writes uncompressed 8-bit RGB or RGBA strips into a ByteBlock
 * behind a WriteHandle, with its own seek and read-back procedures. SilenceOnce runs before both,
 * because libtiff's handlers are process-wide.
 */
#include "platform/imageio/tiff_io.h"

#include <tiffio.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform::imageio {
namespace {

// libtiff's messages go to standard error by default; results tell enough.
void Quiet(const char*, const char*, va_list) {}

// call_once installs the handlers a single time, even when decodes start on several threads at
// once.
void SilenceOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(Quiet);
        TIFFSetWarningHandler(Quiet);
    });
}

struct ReadHandle {
    DataReader* reader;
};

// Reads from the reader's current position, which SeekProc moves.
tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
    auto* h = static_cast<ReadHandle*>(handle);
    return tmsize_t(h->reader->Read(buffer, size_t(size)));
}
tmsize_t NoWrite(thandle_t, void*, tmsize_t) { return 0; }
toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    auto* h = static_cast<ReadHandle*>(handle);
    // SEEK_CUR and SEEK_END offset from the position or the size; SEEK_SET, and any other whence,
    // from 0. The answer is wherever the reader ends up.
    uint64_t base = whence == SEEK_CUR ? h->reader->Position() : whence == SEEK_END ? h->reader->Size() : 0;
    h->reader->Seek(base + offset);
    return h->reader->Position();
}
int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t handle) { return static_cast<ReadHandle*>(handle)->reader->Size(); }
// Mapping always fails, so libtiff reads through ReadProc; the "m" in the open modes also turns
// mapping off.
int NoMap(thandle_t, void**, toff_t*) { return 0; }
void NoUnmap(thandle_t, void*, toff_t) {}

int WholeDpi(TIFF* tiff, ttag_t tag, uint16_t unit) {
    float value = 0;
    // 0 when there is no unit, no tag, a value of 0 or less, a NaN (it fails value > 0), or
    // anything above 1e6.
    if (unit == RESUNIT_NONE || TIFFGetField(tiff, tag, &value) != 1 || !(value > 0) || value > 1e6f) return 0;
    // Centimetres convert to inches: 118.11 * 2.54 = 300.0 gives 300. Inches only round: 71.6
    // gives 72.
    return int((unit == RESUNIT_CENTIMETER ? value * 2.54f : value) + 0.5f);
}

// Associated alpha divided out, so the rows hold straight alpha.
void Unpremultiply(unsigned char* p, uint32_t width) {
    for (uint32_t x = 0; x < width; ++x, p += 4) {
        const unsigned a = p[3];
        // Zero alpha would divide by zero, and full alpha leaves the values unchanged, so both are
        // skipped.
        if (a == 0 || a == 255) continue;
        for (int i = 0; i < 3; ++i) {
            // Rounded division: colour 64 at alpha 128 gives (16320 + 64) / 128 = 128. The result
            // is clamped at 255 for colours above alpha.
            const unsigned v = (p[i] * 255u + a / 2) / a;
            p[i] = static_cast<unsigned char>(v > 255 ? 255 : v);
        }
    }
}

// 8-bit grey or RGB in strips, read row by row: alpha stays as stored.
bool ReadPlainRows(TIFF* tiff, unsigned char* rows, size_t stride, uint32_t width, uint32_t height, uint16_t samples,
                   bool associated) {
    // The scanline must hold at least width * samples bytes, so the copy below never reads past
    // the line.
    const tmsize_t size = TIFFScanlineSize(tiff);
    if (size < tmsize_t(width) * samples) return false;
    auto* line = static_cast<unsigned char*>(std::malloc(size_t(size)));
    if (line == nullptr) return false;
    bool ok = true;
    for (uint32_t y = 0; y < height && ok; ++y) {
        // A failed read ends both loops; the row being read is not copied.
        ok = TIFFReadScanline(tiff, line, y, 0) == 1;
        unsigned char* out = rows + size_t(y) * stride;
        const unsigned char* in = line;
        for (uint32_t x = 0; ok && x < width; ++x, in += samples, out += 4) {
            const bool grey = samples <= 2;
            out[2] = in[0];
            out[1] = grey ? in[0] : in[1];
            out[0] = grey ? in[0] : in[2];
            // Two samples are grey plus alpha, four are RGB plus alpha taken from the fourth, and
            // one or three are opaque.
            out[3] = samples == 2 ? in[1] : samples == 4 ? in[3] : 255;
        }
        if (ok && associated) Unpremultiply(rows + size_t(y) * stride, width);
    }
    std::free(line);
    return ok;
}

// Any other layout through libtiff's RGBA reader, top row first.
bool ReadAnyRows(TIFF* tiff, unsigned char* rows, size_t stride, uint32_t width, uint32_t height) {
    const size_t rowBytes = size_t(width) * 4;
    // Packed rows are filled in place, others through a raster of their own.
    unsigned char* raster = stride == rowBytes ? rows : static_cast<unsigned char*>(std::malloc(rowBytes * height));
    if (raster == nullptr) return false;
    // libtiff answers with rows already turned top row first.
    const bool read = TIFFReadRGBAImageOriented(tiff, width, height, reinterpret_cast<uint32_t*>(raster),
                                                ORIENTATION_TOPLEFT, 0) == 1;
    for (uint32_t y = 0; read && y < height; ++y) {
        const unsigned char* in = raster + size_t(y) * rowBytes;
        unsigned char* out = rows + size_t(y) * stride;
        for (uint32_t x = 0; x < width; ++x, in += 4, out += 4) {
            // All four bytes are read into locals before any is written, which keeps the in-place
            // swap correct.
            const unsigned char r = in[0], g = in[1], b = in[2], a = in[3];
            out[0] = b;
            out[1] = g;
            out[2] = r;
            out[3] = a;
        }
        // Every row on this path is divided by alpha, so the RGBA reader's output is always
        // treated as premultiplied.
        Unpremultiply(rows + size_t(y) * stride, width);
    }
    if (raster != rows) std::free(raster);
    return read;
}

}  // namespace

CGImageResult DecodeTIFF(DataReader& reader, CGImageSink& sink, CGImageProperties& properties) {
    SilenceOnce();
    ReadHandle handle{&reader};
    // libtiff starts from the first byte whatever position the reader was left at.
    reader.Seek(0);
    TIFF* tiff = TIFFClientOpen("data", "rm", &handle, ReadProc, NoWrite, SeekProc, CloseProc, SizeProc, NoMap, NoUnmap);
    if (tiff == nullptr) return CGImageResult::kNoImage;
    uint32_t width = 0, height = 0;
    // Defaults stand in where the file has no tag. Width and height stay 0 when absent, and the
    // dimension check then rejects the image.
    uint16_t bits = 1, samples = 1, photometric = 0, planar = PLANARCONFIG_CONTIG, unit = RESUNIT_INCH;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    // Without a stored photometric tag the plain path is never taken.
    const bool hasPhotometric = TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) == 1;
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    // Only the first extra sample decides whether plain rows are unpremultiplied.
    const bool associated = extraCount > 0 && extra != nullptr && extra[0] == EXTRASAMPLE_ASSOCALPHA;
    properties.dpiWidth = WholeDpi(tiff, TIFFTAG_XRESOLUTION, unit);
    properties.dpiHeight = WholeDpi(tiff, TIFFTAG_YRESOLUTION, unit);

    CGImageResult result = CGImageResult::kNoImage;
    char message[1024];
    // Dimensions must fit an int for Begin. TIFFRGBAImageOK gates both read paths, so libtiff
    // rejects a layout before the sink gives rows.
    if (width > 0 && height > 0 && width <= 0x7FFFFFFF && height <= 0x7FFFFFFF && TIFFRGBAImageOK(tiff, message)) {
        size_t stride = 0;
        // Stored bits per pixel: 16-bit RGB gives 3 * 16 = 48.
        unsigned char* rows = sink.Begin(int(width), int(height), samples * bits, stride);
        if (rows == nullptr) {
            result = CGImageResult::kRefused;
        } else {
            // Only 8-bit, contiguous, strip-organised grey (with optional alpha) or RGB (with
            // optional alpha) is copied row by row. Palette, tiled, planar, other depths and other
            // colour spaces use ReadAnyRows.
            const bool plain = hasPhotometric && bits == 8 && planar == PLANARCONFIG_CONTIG && !TIFFIsTiled(tiff) &&
                               ((photometric == PHOTOMETRIC_MINISBLACK && (samples == 1 || samples == 2)) ||
                                (photometric == PHOTOMETRIC_RGB && (samples == 3 || samples == 4)));
            const bool read = plain ? ReadPlainRows(tiff, rows, stride, width, height, samples, associated)
                                    : ReadAnyRows(tiff, rows, stride, width, height);
            // A failed read after Begin is kNoImage, not kRefused, even though the sink already
            // handed out rows.
            result = read ? CGImageResult::kDecoded : CGImageResult::kNoImage;
        }
    }
    TIFFClose(tiff);
    return result;
}

namespace {

// position is where libtiff's next read or write happens; it may lie past block.size after a seek.
struct WriteHandle {
    ByteBlock block;
    size_t position = 0;
};

tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t size) {
    auto* h = static_cast<WriteHandle*>(handle);
    // A failed write answers 0, which libtiff treats as a write error.
    if (!h->block.WriteAt(h->position, buffer, size_t(size))) return 0;
    h->position += size_t(size);
    return size;
}
tmsize_t ReadBackProc(thandle_t handle, void* buffer, tmsize_t size) {
    auto* h = static_cast<WriteHandle*>(handle);
    // libtiff may read back what it wrote; past the end nothing is copied, and 0 is answered.
    const size_t left = h->position < h->block.size ? h->block.size - h->position : 0;
    const size_t n = size_t(size) < left ? size_t(size) : left;
    memcpy(buffer, h->block.data + h->position, n);
    h->position += n;
    return tmsize_t(n);
}
toff_t WriteSeekProc(thandle_t handle, toff_t offset, int whence) {
    auto* h = static_cast<WriteHandle*>(handle);
    const size_t base = whence == SEEK_CUR ? h->position : whence == SEEK_END ? h->block.size : 0;
    // The position may move past the data's end; the next WriteAt starts there.
    h->position = base + size_t(offset);
    return h->position;
}
toff_t WriteSizeProc(thandle_t handle) { return static_cast<WriteHandle*>(handle)->block.size; }

}  // namespace

bool EncodeTIFF(const CGImage& image, const CGImageDestinationProperties& properties, std::vector<unsigned char>& bytes) {
    SilenceOnce();
    WriteHandle handle;
    TIFF* tiff = TIFFClientOpen("data", "wm", &handle, ReadBackProc, WriteProc, WriteSeekProc, CloseProc,
                                WriteSizeProc, NoMap, NoUnmap);
    if (tiff == nullptr) return false;
    // With ignoreAlpha the fourth byte of each pixel is dropped and 3 samples are written.
    const int samples = image.ignoreAlpha ? 3 : 4;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(image.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(image.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    // With 0, libtiff chooses the rows per strip from the scanline size.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    if (samples == 4) {
        // Unassociated alpha matches the straight alpha of the rows, so nothing is premultiplied.
        const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    if (properties.dpiWidth > 0 && properties.dpiHeight > 0) {
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, properties.dpiWidth);
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, properties.dpiHeight);
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }
    // width * 4 bytes hold a converted row of either 3 or 4 samples.
    auto* line = static_cast<unsigned char*>(std::malloc(size_t(image.width) * 4));
    bool ok = line != nullptr;
    for (int y = 0; ok && y < image.height; ++y) {
        const unsigned char* in = image.data + size_t(y) * image.stride;
        unsigned char* out = line;
        // B, G, R, A input becomes R, G, B and, with alpha, A: in[2] goes first.
        for (int x = 0; x < image.width; ++x, in += 4, out += samples) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            if (samples == 4) out[3] = in[3];
        }
        ok = TIFFWriteScanline(tiff, line, uint32_t(y), 0) == 1;
    }
    std::free(line);
    // The directory is written after all rows and skipped once a row has failed; TIFFClose still
    // runs on every path.
    ok = ok && TIFFWriteDirectory(tiff) == 1;
    TIFFClose(tiff);
    // Bytes are copied only on success; the block is freed either way.
    if (ok) bytes.assign(handle.block.data, handle.block.data + handle.block.size);
    handle.block.Free();
    return ok;
}

}  // namespace platform::imageio
