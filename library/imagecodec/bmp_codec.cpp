/*
 * Reads and writes BMP files and bare DIBs between a stream and an LImageBuffer. Loading starts in
 * the BMP process, which reads the 14-byte file header and hands the stream to the DIB process at
 * start plus the header's offset. The DIB process reads the info header and colour table, then
 * picks one of three row readers (whole rows, pixel by pixel, or run-length), all writing through
 * PixelRows. Saving mirrors this: the BMP process converts the image if needed, writes a
 * provisional file header, lets the DIB process write its header and bottom-up rows, then seeks
 * back to patch the file size and pixel offset. Results are 0 when done, 1 when the process asks
 * to stop and 2 for malformed input or a failed write.
 */
#include "library/imagecodec/bmp_codec.h"

#include <cstring>
#include <vector>

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"
#include "library/image/iterate/image_iterator.h"
#include "library/imagecodec/codec_byte_reader.h"
#include "library/imagecodec/codec_progress.h"

namespace {

constexpr uint16_t kBMPType = 0x4D42;  // "BM"

// Where decoded pixels go: rows of 3 or 4 bytes a pixel, the file's first
// row at the image's bottom unless the file is stored top-down.
class PixelRows {
public:
    // m_pixel follows the image's format: 4 bytes for B8G8R8A8, else 3, and the DIB loader
    // allocates only these two formats.
    PixelRows(LImageBuffer& image, bool topDown)
        : m_data(image.GetData()),
          m_stride(image.GetWidthBytes()),
          m_height(image.GetHeightPixels()),
          m_pixel(image.GetPixelFormat() == kPixelFormatB8G8R8A8 ? 4 : 3),
          m_topDown(topDown) {}

    // Row y of the file.
    unsigned char* Row(int64_t y) const {
        // Bottom-up files map file row 0 to the last image row; with height 10, file row 2 lands
        // in image row 7.
        return m_data + uint64_t(m_topDown ? y : m_height - 1 - y) * m_stride;
    }
    int Pixel() const { return m_pixel; }
    // colour is packed as 0xAARRGGBB, so bytes go out blue, green, red, then alpha only when rows
    // have four bytes a pixel.
    void Put(unsigned char* row, int64_t x, uint32_t colour) const {
        unsigned char* p = row + x * m_pixel;
        p[0] = uint8_t(colour);
        p[1] = uint8_t(colour >> 8);
        p[2] = uint8_t(colour >> 16);
        if (m_pixel == 4) p[3] = uint8_t(colour >> 24);
    }

private:
    unsigned char* m_data;
    uint64_t m_stride;
    int64_t m_height;
    int m_pixel;
    bool m_topDown;
};

// File rows are padded to a multiple of four bytes: width 5 at 24 bits is 15 bytes, rounded to 16;
// width 3 at 1 bit needs one byte, rounded to 4.
uint64_t PaddedRowBytes(int64_t width, int bits) { return ((uint64_t(width) * bits + 7) / 8 + 3) & ~uint64_t(3); }

struct Masks {
    LCODEC_DIB_MaskCode red, green, blue, alpha;

    // The colour of a bit-field value: opaque black where no mask reads.
    uint32_t Colour(uint32_t value) const {
        uint32_t c = 0xFF000000u;
        // Each mask that exists replaces one byte of the start value, so an image without an alpha
        // mask keeps alpha 255.
        if (blue.Exists()) c = (c & 0xFFFFFF00u) | blue.Read(value);
        if (green.Exists()) c = (c & 0xFFFF00FFu) | uint32_t(green.Read(value)) << 8;
        if (red.Exists()) c = (c & 0xFF00FFFFu) | uint32_t(red.Read(value)) << 16;
        if (alpha.Exists()) c = (c & 0x00FFFFFFu) | uint32_t(alpha.Read(value)) << 24;
        return c;
    }
};

// Bit fields that put each channel in its own byte, in the order of the
// image's pixels.
bool IsByteMasks(const LCODEC_DIB_Header& h) {
    // Only this layout matches B8G8R8A8 byte for byte, which lets the caller copy rows raw; with
    // alphaMask 0 the fourth byte is set to 255 afterwards.
    return h.compression == 3 && h.bitCount == 32 && h.redMask == 0x00FF0000 && h.greenMask == 0x0000FF00 &&
           h.blueMask == 0x000000FF && (h.alphaMask == 0xFF000000 || h.alphaMask == 0);
}

// Uncompressed 24 and 32 bits: each padded file row is an image row.
template <class Stream>
LProcessResult ReadRowsWhole(LProcessInterface& process, Stream& stream, const PixelRows& rows, int64_t width,
                             int64_t height, int bits) {
    const uint64_t rowBytes = PaddedRowBytes(width, bits);
    // Progress advances by 1/height a row; Advance returning true means stop, reported as 1.
    LCodecProgress progress(process, 1.0 / double(height));
    for (int64_t y = 0; y < height; ++y) {
        // A short file leaves the rest of the cleared image black.
        if (stream.Read(rows.Row(y), rowBytes) < rowBytes) return 0;
        if (progress.Advance()) return 1;
    }
    return 0;
}

template <class Stream>
LProcessResult ReadPixelwise(LProcessInterface& process, Stream& stream, const PixelRows& rows,
                             const LCODEC_DIB_Header& header, int64_t width, int64_t height,
                             const uint32_t* table, const Masks& masks) {
    // used counts the row's bytes consumed so the padding up to rowBytes can be skipped after the
    // pixels.
    LCodecByteReader<Stream> in(stream);
    const int bits = header.bitCount;
    const uint64_t rowBytes = PaddedRowBytes(width, bits);
    LCodecProgress progress(process, 1.0 / double(height));
    for (int64_t y = 0; y < height; ++y) {
        unsigned char* row = rows.Row(y);
        uint64_t used = 0;
        if (bits >= 16) {
            // 16- or 32-bit little-endian values; the zeroed buffer leaves the upper bytes 0 for
            // 16 bits.
            const int size = bits / 8;
            for (int64_t x = 0; x < width; ++x) {
                unsigned char b[4] = {};
                if (in.Read(b, size) < size_t(size)) return 0;  // the rest stays black
                const uint32_t value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
                rows.Put(row, x, masks.Colour(value));
            }
            used = uint64_t(width) * size;
        } else {
            unsigned char byte = 0;
            int left = 0;
            for (int64_t x = 0; x < width; ++x) {
                if (left == 0) {
                    if (!in.Byte(byte)) return 0;  // the rest stays black
                    ++used;
                    left = 8;
                }
                // Indices are packed from the most significant bit: at 4 bits the byte 0xAB gives
                // 0xA, then 0xB, as the left shift brings each next index to the top.
                const uint32_t index = uint32_t(byte >> (8 - bits)) & ((1u << bits) - 1);
                byte = uint8_t(byte << bits);
                left -= bits;
                // An index past the colour table ends with 2; colorsUsed is at most 256, so table
                // reads stay inside the array.
                if (index >= header.colorsUsed) return 2;
                rows.Put(row, x, table[index]);
            }
        }
        for (uint64_t pad = used; pad < rowBytes; ++pad) {
            unsigned char skipped;
            if (!in.Byte(skipped)) return 0;
        }
        if (progress.Advance()) return 1;
    }
    return 0;
}

// Run-length coded 8 (or 4) bits, bottom-up only.
template <class Stream>
LProcessResult ReadRunLength(LProcessInterface& process, Stream& stream, const PixelRows& rows,
                             const LCODEC_DIB_Header& header, int64_t width, int64_t height, const uint32_t* table) {
    LCodecByteReader<Stream> in(stream);
    // Compression 2 is 4-bit run length, 1 is 8-bit.
    const bool four = header.compression == 2;
    int64_t x = 0;
    int64_t y = 0;
    bool end = false;
    LCodecProgress progress(process, 0);
    // put refuses pixels outside the image and indices past the colour table, so a corrupt stream
    // ends with 2 instead of writing out of bounds.
    auto put = [&](uint32_t index) {
        if (index >= header.colorsUsed || x >= width || y >= height) return false;
        rows.Put(rows.Row(y), x++, table[index]);
        return true;
    };
    while (y <= height && x <= width && !end) {
        unsigned char count, value;
        if (!in.Byte(count) || !in.Byte(value)) return 2;
        // Encoded mode repeats one byte count times; at 4 bits its nibbles alternate, so count 3
        // with 0x12 gives indices 1, 2, 1.
        if (count > 0) {
            for (int i = 0; i < count; ++i) {
                const uint32_t index = four ? ((i & 1) == 0 ? value >> 4 : value & 15) : value;
                if (!put(index)) return 2;
            }
        } else if (value == 0) {
            // End of line is accepted only after a full row.
            if (x != width) return 2;
            x = 0;
            ++y;
        } else if (value == 1) {
            // End of bitmap is accepted only once the position has reached width*height pixels, so
            // every pixel was written.
            if (y * width + x != width * height) return 2;
            end = true;
        } else if (value == 2) {
            // Delta jumps are not supported.
            return 2;
        } else {
            // Absolute mode: value literal pixels follow in bytes padded to an even count; at 4
            // bits, value 5 takes 3 bytes, so one pad byte is skipped.
            const int bytes = four ? (value + 1) / 2 : value;
            unsigned char byte = 0;
            for (int i = 0; i < value; ++i) {
                if (!four || (i & 1) == 0) {
                    if (!in.Byte(byte)) return 2;
                }
                const uint32_t index = four ? ((i & 1) == 0 ? byte >> 4 : byte & 15) : byte;
                if (!put(index)) return 2;
            }
            if ((bytes & 1) != 0 && !in.Byte(byte)) return 2;
        }
        // Progress is the share of rows finished.
        if (progress.AdvanceTo(double(y) / double(height))) return 1;
    }
    // Running out of rows without an end-of-bitmap marker counts as malformed.
    return end ? 0 : 2;
}

}  // namespace

// Caches the mask's position: m_lowest stays 33 for an empty mask and m_maximum is the largest
// field value; 0x7C00 gives lowest 10, highest 14, maximum 31, contiguous.
LCODEC_DIB_MaskCode& LCODEC_DIB_MaskCode::operator=(uint32_t mask) {
    m_mask = mask;
    m_lowest = 33;
    m_highest = 0;
    int bits = 0;
    for (int i = 0; i < 32; ++i) {
        if ((mask >> i & 1) == 0) continue;
        if (m_lowest == 33) m_lowest = i;
        m_highest = i;
        ++bits;
    }
    m_maximum = bits == 0 ? 0 : (uint64_t(1) << bits) - 1;
    m_contiguous = bits == 0 || bits == m_highest - m_lowest + 1;
    return *this;
}

unsigned char LCODEC_DIB_MaskCode::Read(uint32_t value) const {
    if (m_mask == 0) return 0;
    uint64_t v = 0;
    // Contiguous masks shift down in one step; others gather their set bits, lowest first, into a
    // packed value.
    if (m_contiguous) {
        v = (value & m_mask) >> m_lowest;
    } else {
        int shift = 0;
        for (int i = m_lowest; i <= m_highest; ++i) {
            if ((m_mask >> i & 1) == 0) continue;
            v |= uint64_t(value >> i & 1) << shift++;
        }
    }
    // Scales the field to 0..255 with rounding: a 5-bit value 16 gives (16*255+15)/31 = 132, and
    // 31 gives 255.
    return static_cast<unsigned char>((v * 255 + m_maximum / 2) / m_maximum);
}

template <class Stream>
LProcessResult LProcessBMPLoad<Stream>::HeaderLoad(LCODEC_BMP_Header& header) {
    // The four reserved bytes are read and dropped.
    unsigned int reserved;
    if (!m_stream.ReadUInt16LE(header.type) || !m_stream.ReadUInt32LE(header.fileSize) ||
        !m_stream.ReadUInt32LE(reserved) || !m_stream.ReadUInt32LE(header.offset)) {
        return 2;
    }
    return 0;
}

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessBMPLoad<Stream>& job) {
    process.SetStatusF(0, "Decoding %s image", "BMP");
    // The file header's pixel offset counts from the type field, so the position before it is
    // kept.
    const uint64_t start = job.m_stream.Tell64();
    LCODEC_BMP_Header header;
    if (job.HeaderLoad(header) != 0 || header.type != kBMPType) return 2;
    // The DIB decoding reports over the whole progress range.
    LProcessInterfaceSubProcess sub(process, 0, 1);
    LProcessDIBLoad<Stream> dib(job.m_stream, start + header.offset, job.m_image);
    const LProcessResult result = Process(sub, dib);
    if (result == 0) job.m_bitsPerPixel = dib.GetBitsPerPixel();
    return result;
}

template <class Stream>
LProcessResult LProcessDIBLoad<Stream>::HeaderLoad(LCODEC_DIB_Header& h) {
    Stream& s = m_stream;
    if (!s.ReadUInt32LE(h.headerSize)) return 2;
    // A 12-byte core header has 16-bit unsigned sizes and no compression, resolution or
    // colour-count fields; a full 2^bits table is assumed.
    const bool core = h.headerSize == 12;
    if (core) {
        unsigned short width, height;
        if (!s.ReadUInt16LE(width) || !s.ReadUInt16LE(height)) return 2;
        h.width = width;
        h.height = height;
    } else {
        unsigned int width, height;
        if (!s.ReadUInt32LE(width) || !s.ReadUInt32LE(height)) return 2;
        h.width = int32_t(width);
        h.height = int32_t(height);
    }
    if (!s.ReadUInt16LE(h.planes) || !s.ReadUInt16LE(h.bitCount)) return 2;
    if (core) {
        h.colorsUsed = h.bitCount <= 8 ? 1u << h.bitCount : 0;
    } else {
        unsigned int x, y;
        if (!s.ReadUInt32LE(h.compression) || !s.ReadUInt32LE(h.imageSize) || !s.ReadUInt32LE(x) ||
            !s.ReadUInt32LE(y) || !s.ReadUInt32LE(h.colorsUsed) || !s.ReadUInt32LE(h.colorsImportant)) {
            return 2;
        }
        h.xPelsPerMeter = int32_t(x);
        h.yPelsPerMeter = int32_t(y);
        // colorsUsed 0 means a full table for palette depths.
        if (h.colorsUsed == 0 && h.bitCount <= 8) h.colorsUsed = 1u << h.bitCount;
    }
    // Headers under 56 bytes hold no masks; a 40-byte bit-field header has three masks right after
    // it, and the seek skips what the header holds beyond the 12 or 40 bytes read.
    if (h.headerSize < 56) {
        if (h.headerSize == 40 && h.compression == 3) {
            if (!s.ReadUInt32LE(h.redMask) || !s.ReadUInt32LE(h.greenMask) || !s.ReadUInt32LE(h.blueMask)) return 2;
        }
        s.SeekOffset64(int64_t(h.headerSize) - (core ? 12 : 40));
    } else {
        if (!s.ReadUInt32LE(h.redMask) || !s.ReadUInt32LE(h.greenMask) || !s.ReadUInt32LE(h.blueMask) ||
            !s.ReadUInt32LE(h.alphaMask)) {
            return 2;
        }
        // A 124-byte header skips its last 68 bytes after the 56 read.
        s.SeekOffset64(int64_t(h.headerSize) - 56);
    }
    return 0;
}

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessDIBLoad<Stream>& job) {
    process.SetStatusF(0, "Decoding %s image", "DIB");
    LCODEC_DIB_Header h;
    if (job.HeaderLoad(h) != 0) return 2;
    const int bits = h.bitCount;
    // Accepts compression 0 (plain), 1 (8-bit run length), 2 (4-bit run length) and 3 (bit
    // fields), each only with its own depths, and at most 256 table entries.
    if (h.compression >= 4 || h.colorsUsed > 256) return 2;
    if ((h.compression == 1 && bits != 8) || (h.compression == 2 && bits != 4)) return 2;
    if (h.compression == 3 && bits != 16 && bits != 32) return 2;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return 2;

    Masks masks;
    if (h.compression == 3) {
        const uint32_t m[4] = {h.redMask, h.greenMask, h.blueMask, h.alphaMask};
        for (int i = 0; i < 4; ++i) {
            // Masks must not overlap, and for 16 bits must fit the low half.
            if (bits == 16 && m[i] >= 0x10000) return 2;
            for (int j = i + 1; j < 4; ++j) {
                if ((m[i] & m[j]) != 0) return 2;
            }
        }
        masks.red = h.redMask;
        masks.green = h.greenMask;
        masks.blue = h.blueMask;
        masks.alpha = h.alphaMask;
    } else if (h.compression == 0 && bits == 16) {
        masks.red = 0x7C00;
        masks.green = 0x03E0;
        masks.blue = 0x001F;
    }

    // A negative height marks a top-down file.
    const bool topDown = h.height < 0;
    const int64_t height = topDown ? -int64_t(h.height) : int64_t(h.height);
    const int64_t width = h.width;
    if (topDown && (h.compression == 1 || h.compression == 2)) return 2;
    // Only the negation of the smallest int32 is this large; it would not fit the image's int
    // height.
    if (height > 0x7FFFFFFF) return 2;

    // Entries past colorsUsed stay zero, and every reader rejects indices that reach them.
    uint32_t table[256] = {};
    for (uint32_t i = 0; i < h.colorsUsed; ++i) {
        if (!job.m_stream.ReadUInt32LE(table[i])) return 2;
    }
    // m_pixelPosition, when set, is where the pixels start: a header and table that run past it
    // are malformed, and any gap before it is skipped.
    if (job.m_pixelPosition != 0) {
        const uint64_t at = job.m_stream.Tell64();
        if (at > job.m_pixelPosition) return 2;
        if (at < job.m_pixelPosition) job.m_stream.Seek64(job.m_pixelPosition);
    }

    LImageBuffer& image = job.m_image;
    // 16-bit and palette images decode to three bytes a pixel; only 32 bits keep alpha.
    image.AllocateNewBuffer(LImageFormat(bits == 32 ? kPixelFormatB8G8R8A8 : kPixelFormatB8G8R8, int(width),
                                         int(height)));
    if (!image.IsValid() || image.GetData() == nullptr) return 2;
    // Pixels a short file does not reach stay black, never old memory.
    memset(image.GetData(), 0, size_t(image.CalculateBufferSize64()));
    const PixelRows rows(image, topDown);

    process.SetProgress(0);
    if (process.IsToStop()) return 1;
    LProcessResult result;
    if (h.compression == 1 || h.compression == 2) {
        result = ReadRunLength(process, job.m_stream, rows, h, width, height, table);
    } else if ((h.compression == 0 && (bits == 24 || bits == 32)) || IsByteMasks(h)) {
        // The usual 32-bit masks read as they stand; without an alpha mask
        // every pixel is opaque.
        result = ReadRowsWhole(process, job.m_stream, rows, width, height, bits);
        // The raw copy keeps the fourth byte as read; with no alpha mask it is made opaque.
        if (result == 0 && h.compression == 3 && h.alphaMask == 0) {
            for (int64_t y = 0; y < height; ++y) {
                unsigned char* row = rows.Row(y);
                for (int64_t x = 0; x < width; ++x) row[4 * x + 3] = 255;
            }
        }
    } else {
        result = ReadPixelwise(process, job.m_stream, rows, h, width, height, table, masks);
    }
    if (result != 0) return result;

    // Pels per metre go to the image as stored; aspect is y over x, so 3780 and 7560 give
    // 3780/7560.
    image.SetHorizontalResolution(uint32_t(h.xPelsPerMeter));
    image.SetVerticalResolution(uint32_t(h.yPelsPerMeter));
    if (h.xPelsPerMeter != 0 && h.yPelsPerMeter != 0) {
        image.PixelAspectRatioSet(LRational(h.yPelsPerMeter, h.xPelsPerMeter));
    }
    // A 32-bit file whose alpha bytes are all zero is taken as having no alpha and made opaque
    // rather than fully transparent.
    if (bits == 32) {
        bool anyAlpha = false;
        for (int64_t y = 0; y < height && !anyAlpha; ++y) {
            const unsigned char* row = rows.Row(y);
            for (int64_t x = 0; x < width; ++x) {
                if (row[4 * x + 3] != 0) {
                    anyAlpha = true;
                    break;
                }
            }
        }
        if (!anyAlpha) {
            for (int64_t y = 0; y < height; ++y) {
                unsigned char* row = rows.Row(y);
                for (int64_t x = 0; x < width; ++x) row[4 * x + 3] = 255;
            }
        }
    }
    job.m_bitsPerPixel = bits;
    return 0;
}

template <class Stream>
LProcessResult LProcessBMPSave<Stream>::HeaderSave(const LCODEC_BMP_Header& header) {
    if (!m_stream.WriteUInt16LE(header.type) || !m_stream.WriteUInt32LE(header.fileSize) ||
        !m_stream.WriteUInt32LE(0) || !m_stream.WriteUInt32LE(header.offset)) {
        return 2;
    }
    return 0;
}

namespace {

// Into B8G8R8A8 a pixel only becomes opaque; into the formats without alpha
// it is laid over the background first.
bool ConvertForBMP(const LImageBuffer& source, LImageBuffer& converted, pixelformat_t format,
                   LPixelColour background) {
    LImageFormat layout = source.GetFormat();  // resolutions and aspect travel along
    layout.Set(format, source.GetWidthPixels(), source.GetHeightPixels());
    converted.AllocateNewBuffer(layout);
    if (!converted.IsValid() || converted.GetData() == nullptr) return false;
    LImageConstIterator from(source, kLImageScanRowsTopLeftToRight);
    LImageIterator to(converted, kLImageScanRowsTopLeftToRight);
    for (; from.IsValid() && to.IsValid(); from.Next(), to.Next()) {
        const LPixelColour c = from.Read();
        const unsigned a = c.GetAlpha();
        if (format == kPixelFormatB8G8R8A8) {
            to.Write(LPixelColour(c.GetValue() | 0xFF000000u));
        } else if (a < 255) {
            // Blends with the background and shifts down by 8: alpha 128 over black turns 255 into
            // 127.
            auto over = [a](unsigned channel, unsigned back) {
                return static_cast<unsigned char>((channel * a + back * (255 - a)) >> 8);
            };
            to.Write(LPixelColour(over(c.GetRed(), background.GetRed()), over(c.GetGreen(), background.GetGreen()),
                                  over(c.GetBlue(), background.GetBlue()), 255));
        } else {
            to.Write(c);
        }
    }
    return true;
}

}  // namespace

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessBMPSave<Stream>& job) {
    process.SetStatusF(0, "Encoding %s image", "BMP");
    Stream& s = job.m_stream;
    const uint64_t start = s.Tell64();
    pixelformat_t format = kPixelFormatNone;
    // Setting 0 asks for B5G6R5, 1 for B8G8R8, 2 for B8G8R8A8; any other value leaves the format
    // None.
    switch (job.m_settings.GetPixelFormat()) {
        case 0: format = kPixelFormatB5G6R5; break;
        case 1: format = kPixelFormatB8G8R8; break;
        case 2: format = kPixelFormatB8G8R8A8; break;
        default: break;
    }
    LImageBuffer converted;
    const LImageBuffer* written = &job.m_image;
    // Conversion runs only when a format is chosen and differs; otherwise the image is passed on
    // as it is.
    if (format != kPixelFormatNone && format != job.m_image.GetPixelFormat()) {
        if (!ConvertForBMP(job.m_image, converted, format, job.m_settings.GetBackgroundColour())) return 2;
        written = &converted;
    }
    // The file size and offset written here are provisional; both are patched once the DIB is
    // written.
    LCODEC_BMP_Header header;
    header.type = kBMPType;
    if (job.HeaderSave(header) != 0) return 2;
    LProcessDIBSave<Stream> dib(*written, s, format);
    const LProcessResult result = Process(process, dib);
    if (result != 0) return result;
    // Frees the converted copy before the header is patched.
    converted.Destroy();
    const uint64_t end = s.Tell64();
    // The 14-byte file header and 40-byte info header make 54; the 124-byte alpha header adds 84;
    // then 4 bytes per table entry, of which the DIB save writes none.
    const uint32_t offset = 54 + (format == kPixelFormatB8G8R8A8 ? 84 : 0) + 4 * dib.GetColourTableEntries();
    // The file size sits 2 bytes in, after the type; the offset sits at 10, after the reserved
    // bytes.
    s.Seek64(start + 2);
    if (!s.WriteUInt32LE(uint32_t(end - start))) return 2;
    s.Seek64(start + 10);
    if (!s.WriteUInt32LE(offset)) return 2;
    s.Seek64(end);
    return 0;
}

template <class Stream>
LProcessResult LProcessDIBSave<Stream>::HeaderSave(const LCODEC_DIB_Header& h) {
    Stream& s = m_stream;
    bool ok = s.WriteUInt32LE(h.headerSize) && s.WriteUInt32LE(uint32_t(h.width)) &&
              s.WriteUInt32LE(uint32_t(h.height)) && s.WriteUInt16LE(h.planes) && s.WriteUInt16LE(h.bitCount) &&
              s.WriteUInt32LE(h.compression) && s.WriteUInt32LE(h.imageSize) &&
              s.WriteUInt32LE(uint32_t(h.xPelsPerMeter)) && s.WriteUInt32LE(uint32_t(h.yPelsPerMeter)) &&
              s.WriteUInt32LE(h.colorsUsed) && s.WriteUInt32LE(h.colorsImportant);
    // For 32 bits the header reaches 124 bytes: the 40 written above, 16 of masks, 4 of colour
    // space and 64 zeros.
    if (ok && h.bitCount == 32) {
        ok = s.WriteUInt32LE(h.redMask) && s.WriteUInt32LE(h.greenMask) && s.WriteUInt32LE(h.blueMask) &&
             s.WriteUInt32LE(h.alphaMask) && s.WriteUInt32LE(0x73524742);  // sRGB
        const unsigned char zeros[64] = {};
        ok = ok && s.Write(zeros, sizeof zeros) == sizeof zeros;
    }
    return ok ? 0 : 2;
}

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessDIBSave<Stream>& job) {
    process.SetStatusF(0, "Encoding %s image", "DIB");
    Stream& s = job.m_stream;
    const uint64_t headerStart = s.Tell64();
    const pixelformat_t format = job.m_pixelFormat;
    if (format != kPixelFormatB8G8R8A8 && format != kPixelFormatB8G8R8 && format != kPixelFormatB5G6R5) return 2;
    const LImageBuffer& image = job.m_image;
    const bool alpha = format == kPixelFormatB8G8R8A8;
    const int width = image.GetWidthPixels();
    const int height = image.GetHeightPixels();

    LCODEC_DIB_Header h;
    // Only the alpha format gets a 124-byte bit-field header; B8G8R8 and B5G6R5 are both written
    // as plain 24-bit.
    h.headerSize = alpha ? 124 : 40;
    h.width = width;
    h.height = height;
    h.planes = 1;
    h.bitCount = alpha ? 32 : 24;
    h.compression = alpha ? 3 : 0;
    const LRational aspect = image.GetFormat().PixelAspectRatioGet();
    const uint32_t vertical = image.GetFormat().GetVerticalResolution();
    h.yPelsPerMeter = int32_t(vertical);
    // Horizontal resolution comes from the vertical one and the aspect, inverse to loading: 3780
    // with aspect 1/2 gives 7560.
    h.xPelsPerMeter = int32_t(double(vertical) * aspect.denominator / aspect.numerator + 0.5);
    if (alpha) {
        h.redMask = 0x00FF0000;
        h.greenMask = 0x0000FF00;
        h.blueMask = 0x000000FF;
        h.alphaMask = 0xFF000000;
    }
    if (job.HeaderSave(h) != 0) return 2;

    const uint64_t pixelStart = s.Tell64();
    // Pixel rows report within 0.2 to 0.8 of the progress.
    LProcessInterfaceSubProcess sub(process, 0.2, 0.8);
    const int pixel = alpha ? 4 : 3;
    const uint64_t rowBytes = PaddedRowBytes(width, pixel * 8);
    // Zero-filled once; each row overwrites only its pixel bytes, so the padding stays zero.
    std::vector<unsigned char> row(rowBytes, 0);
    // Rows are copied raw only when the image already has the target layout; B5G6R5 is always
    // expanded to three bytes through the iterator.
    const bool direct = image.GetPixelFormat() == format && format != kPixelFormatB5G6R5;
    // The iterator walks the bottom row first, left to right, the order rows are written in; only
    // the converting path advances it.
    LImageConstIterator it(image, kLImageScanRowsBottomLeftToRight);
    for (int done = 0; done < height; ++done) {
        if (direct) {
            // Bottom-up: the first row written is the image's last.
            memcpy(row.data(), image.GetData() + uint64_t(height - 1 - done) * image.GetWidthBytes(),
                   uint64_t(width) * pixel);
        } else {
            for (int x = 0; x < width; ++x, it.Next()) {
                const LPixelColour c = it.Read();
                unsigned char* p = row.data() + uint64_t(x) * pixel;
                p[0] = c.GetBlue();
                p[1] = c.GetGreen();
                p[2] = c.GetRed();
                if (alpha) p[3] = c.GetAlpha();
            }
        }
        if (s.Write(row.data(), rowBytes) != rowBytes) return 2;
        sub.SetProgress(double(done + 1) / height);
        if (sub.IsToStop()) return 1;
    }
    job.m_colourTableEntries = 0;
    const uint64_t end = s.Tell64();
    // The image-size field lies 20 bytes into the info header; it gets the pixel bytes written,
    // then the stream returns to the end.
    s.Seek64(headerStart + 20);
    if (!s.WriteUInt32LE(uint32_t(end - pixelStart))) return 2;
    s.Seek64(end);
    return 0;
}

// The template bodies live here, so these stream pairings are the ones other files can link
// against.
template class LProcessBMPLoad<LInputStreamBuffer>;
template class LProcessBMPLoad<LInputStreamFile>;
template class LProcessDIBLoad<LInputStreamBuffer>;
template class LProcessDIBLoad<LInputStreamFile>;
template class LProcessBMPSave<LOutputStreamByteArray>;
template class LProcessBMPSave<LOutputStreamFile>;
template class LProcessDIBSave<LOutputStreamByteArray>;
template class LProcessDIBSave<LOutputStreamFile>;
template LProcessResult Process(LProcessInterface&, LProcessBMPLoad<LInputStreamBuffer>&);
template LProcessResult Process(LProcessInterface&, LProcessBMPLoad<LInputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessDIBLoad<LInputStreamBuffer>&);
template LProcessResult Process(LProcessInterface&, LProcessDIBLoad<LInputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessBMPSave<LOutputStreamByteArray>&);
template LProcessResult Process(LProcessInterface&, LProcessBMPSave<LOutputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessDIBSave<LOutputStreamByteArray>&);
template LProcessResult Process(LProcessInterface&, LProcessDIBSave<LOutputStreamFile>&);
