/*
 * Reads and writes PCX images. The loader parses the 128-byte header, checks it, then decodes the
 * byte runs of each row's planes into a B8G8R8 buffer, applying the trailing palette for 8-bit
 * single-plane files. The saver always writes 8-bit, three-plane, run-length data through one
 * LPCXRLEEncoder per colour, each buffering a row before flushing it.
 */
#include "library/imagecodec/pcx_codec.h"

#include <cstring>

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"
#include "library/image/iterate/image_iterator.h"
#include "library/imagecodec/codec_byte_reader.h"
#include "library/imagecodec/codec_progress.h"

// The save passes 2 * bytesPerLine + 1, enough even when every value of a row takes two bytes.
void LPCXRLEEncoder::Init(uint64_t capacity) {
    m_bytes.SetArrayCapacity(capacity);
    m_bytes.SetSize(0);
    m_count = 0;
    m_runValue = 0;
    m_runLength = 0;
}

void LPCXRLEEncoder::AppendValue(unsigned char value) {
    ++m_count;
    if (m_runLength == 0) {
        m_runValue = value;
        m_runLength = 1;
    } else if (value == m_runValue) {
        // A run is flushed at 63, the most the low six bits of a run code can hold; the next equal
        // value starts a new run.
        if (++m_runLength == 63) EncodeRun();
    } else {
        EncodeRun();
        m_runValue = value;
        m_runLength = 1;
    }
}

void LPCXRLEEncoder::EncodeRun() {
    if (m_runLength == 0) return;
    // A lone value below 192 is written as itself; any other run becomes the code 0xC0 | length
    // then the value, since a literal of 192 or more would read back as a run code: a single 200
    // gives 0xC1, 0xC8.
    if (m_runLength == 1 && m_runValue < 192) {
        Put(m_runValue);
    } else {
        Put(uint8_t(0xC0 | m_runLength));
        Put(m_runValue);
    }
    m_runLength = 0;
}

template <class Stream>
LProcessResult LPCXRLEEncoder::WriteRow(Stream& stream) {
    EncodeRun();
    // An odd count means an odd width; one zero pads the row to bytesPerLine, which the save
    // rounds up to even.
    if ((m_count & 1) != 0) Put(0);
    m_count = 0;
    const uint64_t size = m_bytes.GetSize();
    m_bytes.SetSize(0);
    return stream.Write(m_bytes.get(), size) == size ? 0 : 2;
}

template <class Stream>
LProcessResult LProcessPCXLoad<Stream>::HeaderLoad(LCODEC_PCX_Header& h) {
    Stream& s = m_stream;
    if (!s.ReadUInt8(h.manufacturer) || !s.ReadUInt8(h.version) || !s.ReadUInt8(h.encoding) ||
        !s.ReadUInt8(h.bitsPerPixel) || !s.ReadUInt16LE(h.xmin) || !s.ReadUInt16LE(h.ymin) ||
        !s.ReadUInt16LE(h.xmax) || !s.ReadUInt16LE(h.ymax) || !s.ReadUInt16LE(h.horizontalDpi) ||
        !s.ReadUInt16LE(h.verticalDpi)) {
        return 2;
    }
    // Skips the 48 bytes and 1 byte that HeaderSave writes between verticalDpi and planes; the
    // later 60 reach the end of the 128-byte header.
    s.SeekOffset(49);
    if (!s.ReadUInt8(h.planes) || !s.ReadUInt16LE(h.bytesPerLine)) return 2;
    s.SeekOffset(60);
    return 0;
}

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessPCXLoad<Stream>& job) {
    process.SetStatusF(0, "Decoding %s image", "PCX");
    LCODEC_PCX_Header h;
    const LProcessResult header = job.HeaderLoad(h);
    if (header != 0) return header;
    // Versions 0 and 2 to 5 pass; 1 bpp must be one plane, 8 bpp one or three planes.
    if (h.version == 1 || h.version > 5) return 2;
    if (h.bitsPerPixel != 1 && h.bitsPerPixel != 8) return 2;
    if (h.bitsPerPixel == 1 && h.planes != 1) return 2;
    if (h.planes != 1 && h.planes != 3) return 2;
    if (h.xmin > h.xmax || h.ymin > h.ymax) return 2;
    // Inclusive bounds: xmin 0 and xmax 639 give width 640; up to 65536 in each direction.
    const int width = h.xmax - h.xmin + 1;
    const int height = h.ymax - h.ymin + 1;
    if (h.bitsPerPixel == 1 && h.bytesPerLine < (width + 7) / 8) return 2;
    if (h.bitsPerPixel == 8 && h.bytesPerLine < width) return 2;

    LImageFormat format(kPixelFormatB8G8R8, width, height);
    // Dots per inch divided by 0.0254 give dots per metre, so 72 dpi is stored as 2834.
    format.SetHorizontalResolution(uint32_t(h.horizontalDpi / 0.0254));
    format.SetVerticalResolution(uint32_t(h.verticalDpi / 0.0254));
    if (h.horizontalDpi > 0 && h.verticalDpi > 0) format.PixelAspectRatioSet(LRational(h.verticalDpi, h.horizontalDpi));
    // Raw lines must all be there; a run of 63 takes 2 bytes.
    const uint64_t bytes = uint64_t(h.bytesPerLine) * h.planes * uint64_t(height);
    const uint64_t left = LCodecBytesLeft(job.m_stream);
    // For bytesPerLine 100, 3 planes and 10 rows, raw data needs 3000 bytes left and run-length
    // data at least 3000 / 32 = 93, checked before allocating.
    if (h.encoding == 0 ? left < bytes : left < bytes / 32) return 2;
    LImageBuffer& image = job.m_image;
    image.AllocateNewBuffer(format);
    if (image.GetData() == nullptr) return 2;

    process.SetProgress(0);
    if (process.IsToStop()) return 1;
    LCodecByteReader<Stream> in(job.m_stream);
    // These outlive the loops because a run may carry into the next plane or row.
    unsigned int run = 0;
    unsigned char value = 0;
    LCodecProgress progress(process, 0);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = image.GetData() + uint64_t(y) * image.GetWidthBytes();
        for (int plane = 0; plane < h.planes; ++plane) {
            for (int i = 0; i < h.bytesPerLine; ++i) {
                while (run == 0) {
                    unsigned char code;
                    if (!in.Byte(code)) return 2;
                    // In raw data every byte is a literal, even 192 and above. A code of 0xC0
                    // gives a run of 0, so the loop reads another code.
                    if (h.encoding != 0 && code >= 192) {
                        run = code & 63;
                        if (!in.Byte(value)) return 2;
                    } else {
                        value = code;
                        run = 1;
                    }
                }
                --run;
                if (h.bitsPerPixel == 1) {
                    // Each bit becomes black or white in all three bytes; padding bits past the
                    // width are skipped.
                    for (int bit = 0; bit < 8 && 8 * i + bit < width; ++bit) {
                        const unsigned char level = (value >> (7 - bit) & 1) != 0 ? 255 : 0;
                        memset(row + 3 * (8 * i + bit), level, 3);
                    }
                } else if (i < width) {
                    // Planes red, green, blue go to bytes 2, 1, 0; an index waits in red.
                    row[3 * i + (h.planes == 3 ? 2 - plane : 2)] = value;
                }
            }
        }
        if (progress.AdvanceTo(double(y + 1) / height)) return 1;
    }
    if (run != 0) return 2;
    // An index image must end with the byte 12 and a 768-byte palette; a short palette leaves the
    // rest zero.
    if (h.planes == 1 && h.bitsPerPixel == 8) {
        unsigned char marker;
        if (!in.Byte(marker) || marker != 12) return 2;
        unsigned char palette[768] = {};
        in.Read(palette, sizeof palette);
        for (int y = 0; y < height; ++y) {
            unsigned char* p = image.GetData() + uint64_t(y) * image.GetWidthBytes();
            for (int x = 0; x < width; ++x, p += 3) {
                // The index held in byte 2 picks its entry, whose first byte goes to byte 2 and
                // third to byte 0.
                const unsigned char* entry = palette + 3 * p[2];
                p[0] = entry[2];
                p[1] = entry[1];
                p[2] = entry[0];
            }
        }
    }
    job.m_bitsPerPixel = h.planes * h.bitsPerPixel;
    return 0;
}

template <class Stream>
LProcessResult LProcessPCXSave<Stream>::HeaderSave(const LCODEC_PCX_Header& h) {
    Stream& s = m_stream;
    static const unsigned char kZeros[58] = {};
    const bool ok = s.WriteUInt8(10) && s.WriteUInt8(5) && s.WriteUInt8(h.encoding) && s.WriteUInt8(h.bitsPerPixel) &&
                    s.WriteUInt16LE(h.xmin) && s.WriteUInt16LE(h.ymin) && s.WriteUInt16LE(h.xmax) &&
                    s.WriteUInt16LE(h.ymax) && s.WriteUInt16LE(h.horizontalDpi) && s.WriteUInt16LE(h.verticalDpi) &&
                    s.Write(kZeros, 48) == 48 && s.WriteUInt8(0) && s.WriteUInt8(h.planes) &&
                    s.WriteUInt16LE(h.bytesPerLine) && s.WriteUInt16LE(1) && s.Write(kZeros, 58) == 58;
    return ok ? 0 : 2;
}

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessPCXSave<Stream>& job) {
    process.SetStatusF(0, "Encoding %s image", "PCX");
    const LImageBuffer& image = job.m_image;
    const int width = image.GetWidthPixels();
    const int height = image.GetHeightPixels();
    // Keeps xmax and bytesPerLine, the width rounded up to even, within 16 bits.
    if (width > 65534 || height > 65536) return 2;
    const double vertical = image.GetFormat().GetVerticalResolution();
    const LRational aspect = image.GetFormat().PixelAspectRatioGet();
    LCODEC_PCX_Header h;
    h.encoding = 1;
    h.bitsPerPixel = 8;
    h.xmax = uint16_t(width - 1);
    h.ymax = uint16_t(height - 1);
    // Back to dots per inch; the horizontal comes from the aspect, so 300 dpi with aspect 2 gives
    // 150.
    h.verticalDpi = uint16_t(uint32_t(vertical * 0.0254));
    h.horizontalDpi = uint16_t(uint32_t(vertical * 0.0254 / aspect.ToDouble()));
    h.planes = 3;
    h.bytesPerLine = uint16_t(width + (width & 1));
    const LProcessResult header = job.HeaderSave(h);
    if (header != 0) return header;

    LPCXRLEEncoder red, green, blue;
    // Each row goes out as its red, green and blue planes, the order the loader maps to bytes 2,
    // 1, 0.
    red.Init(2 * uint64_t(h.bytesPerLine) + 1);
    green.Init(2 * uint64_t(h.bytesPerLine) + 1);
    blue.Init(2 * uint64_t(h.bytesPerLine) + 1);
    LImageConstIterator it(image, kLImageScanRowsTopLeftToRight);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, it.Next()) {
            const LPixelColour c = it.Read();
            red.AppendValue(c.GetRed());
            green.AppendValue(c.GetGreen());
            blue.AppendValue(c.GetBlue());
        }
        if (red.WriteRow(job.m_stream) != 0 || green.WriteRow(job.m_stream) != 0 ||
            blue.WriteRow(job.m_stream) != 0) {
            return 2;
        }
        process.SetProgress(double(y + 1) / height);
        if (process.IsToStop()) return 1;
    }
    return 0;
}

// Explicit instantiations, since the template bodies live only here.
template LProcessResult LPCXRLEEncoder::WriteRow(LOutputStreamByteArray&);
template LProcessResult LPCXRLEEncoder::WriteRow(LOutputStreamFile&);
template class LProcessPCXLoad<LInputStreamBuffer>;
template class LProcessPCXLoad<LInputStreamFile>;
template class LProcessPCXSave<LOutputStreamByteArray>;
template class LProcessPCXSave<LOutputStreamFile>;
template LProcessResult Process(LProcessInterface&, LProcessPCXLoad<LInputStreamBuffer>&);
template LProcessResult Process(LProcessInterface&, LProcessPCXLoad<LInputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessPCXSave<LOutputStreamByteArray>&);
template LProcessResult Process(LProcessInterface&, LProcessPCXSave<LOutputStreamFile>&);
