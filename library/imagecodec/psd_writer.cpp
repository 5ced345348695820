/*
 * Writes layered PSD files of 8-bit RGB with alpha, compressing each image twice. Reserving a
 * layer compresses its planes only to learn their stored sizes. The first WriteLayer then runs
 * WriteHeaderInfo, which writes the header and every layer record with exact lengths. Each
 * WriteLayer compresses its image again and must reach the same sizes, and WriteFinalRender
 * appends the composite last. SplitPlanes turns pixels into four separate planes, CompressChannel
 * packs one or more planes with PackBits behind a 16-bit byte count per row, and PopulateChannels
 * falls back to raw bytes for any plane that does not shrink.
 */
#include "library/imagecodec/psd_writer.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"
#include "library/foundation/string_helpers.h"
#include "library/image/iterate/image_iterator.h"
#include "library/system/text_encodings.h"

namespace {

// The formats SplitPlanes takes: the two B8G8R8 ones are read byte by byte, the other four through
// the colour iterator.
bool Accepted(pixelformat_t format) {
    switch (format) {
        case kPixelFormatB8G8R8A8:
        case kPixelFormatB8G8R8:
        case kPixelFormatB5G6R5:
        case kPixelFormatB5G5R5A1:
        case kPixelFormatR8G8B8A8:
        case kPixelFormatR8G8B8: return true;
        default: return false;
    }
}

// Turns an allocation failure or an oversized request into false instead of an exception, so the
// callers can answer 2.
bool Allocate(std::vector<unsigned char>& bytes, uint64_t size) {
    try {
        bytes.resize(size);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

// The UTF-16 units of a name, at most 260.
int Units(const char* name, unsigned short* units) {
    // The conversion is held to 260 units; the count stops at the first zero unit, or at 260 when
    // the loop finds none.
    LCopyUnicodeFromUTF8(units, name, 260);
    int u = 0;
    while (u < 260 && units[u] != 0) ++u;
    return u;
}

// Zero bytes that follow a Pascal name (one length byte and n bytes) to make it a multiple of 4: n
// = 5 gives 6 bytes, so 2 more; n = 3 gives 4, so none.
int NamePad(int n) { return (4 - (n + 1) % 4) % 4; }

// Put16 and Put32 keep only the low 16 or 32 bits of value, written big-endian.
template <class Stream>
bool Put16(Stream& s, unsigned value) {
    return s.WriteUInt16BE(uint16_t(value));
}
template <class Stream>
bool Put32(Stream& s, uint64_t value) {
    return s.WriteUInt32BE(uint32_t(value));
}
template <class Stream>
bool PutText(Stream& s, const char* text) {
    const size_t n = strlen(text);
    return s.Write(reinterpret_cast<const unsigned char*>(text), n) == n;
}

}  // namespace

template <class Stream>
LProcessResult LLayeredPSDSave<Stream>::SplitPlanes(LProcessInterface& process, const LImageBuffer& image,
                                                    std::vector<unsigned char>& planes) {
    // Fails with 2 on an invalid image or a format outside Accepted, before anything is allocated.
    if (!image.IsValid() || !Accepted(image.GetPixelFormat())) return 2;
    const uint64_t width = image.GetWidthPixels();
    const uint64_t height = image.GetHeightPixels();
    const uint64_t area = width * height;
    // One buffer holds four planes of width × height bytes, in the order red, green, blue, alpha;
    // area is a 64-bit product.
    if (!Allocate(planes, 4 * area)) return 2;
    unsigned char* r = planes.data();
    unsigned char* g = r + area;
    unsigned char* b = g + area;
    unsigned char* a = b + area;
    const pixelformat_t format = image.GetPixelFormat();
    // Rows are stepped by GetWidthBytes, so any row padding is skipped; a three-byte pixel gets
    // alpha 255.
    if (format == kPixelFormatB8G8R8A8 || format == kPixelFormatB8G8R8) {
        const int pixel = format == kPixelFormatB8G8R8A8 ? 4 : 3;
        for (uint64_t y = 0; y < height; ++y) {
            const unsigned char* p = image.GetData() + y * image.GetWidthBytes();
            for (uint64_t x = 0; x < width; ++x, p += pixel) {
                b[y * width + x] = p[0];
                g[y * width + x] = p[1];
                r[y * width + x] = p[2];
                a[y * width + x] = pixel == 4 ? p[3] : 255;
            }
        }
    } else {
        // The iterator runs top-left, row by row, so i walks the planes in the same row-major
        // order as the direct path.
        LImageConstIterator it(image, kLImageScanRowsTopLeftToRight);
        for (uint64_t i = 0; it.IsValid(); it.Next(), ++i) {
            const LPixelColour c = it.Read();
            r[i] = c.GetRed();
            g[i] = c.GetGreen();
            b[i] = c.GetBlue();
            a[i] = c.GetAlpha();
        }
    }
    process.SetProgress(1);
    return 0;
}

template <class Stream>
LProcessResult LLayeredPSDSave<Stream>::PopulateChannels(LProcessInterface& process, const LImageBuffer& image,
                                                         std::vector<unsigned char>& planes,
                                                         std::vector<unsigned char>& packed, int& s0, int& s1,
                                                         int& s2, int& s3) {
    // Splitting takes the first fifth of the progress, then each of the four channels another
    // fifth.
    process.SetProgress(0);
    {
        LProcessInterfaceSubProcess sub(process, 0, 0.2);
        const LProcessResult split = SplitPlanes(sub, image, planes);
        if (split != 0) return split;
    }
    // Channel k is packed at the same offset, k × area, as its plane, so either stored form can
    // later be written from packed.
    if (!Allocate(packed, planes.size())) return 2;
    const int width = image.GetWidthPixels();
    const int height = image.GetHeightPixels();
    const uint64_t area = uint64_t(width) * uint64_t(height);
    int* sizes[4] = {&s0, &s1, &s2, &s3};
    for (int k = 0; k < 4; ++k) {
        LProcessInterfaceSubProcess sub(process, 0.2 + 0.2 * k, 0.2);
        const LProcessResult result =
            CompressChannel(sub, planes.data() + k * area, width, height, packed.data() + k * area, *sizes[k]);
        // A stop ends at once; a 2 means the plane does not pack smaller, so its raw bytes are
        // copied in and its size becomes area, which WriteLayer reads as not packed.
        if (result == 1) return 1;
        if (result == 2) {
            memcpy(packed.data() + k * area, planes.data() + k * area, area);
            *sizes[k] = int(area);
        }
    }
    process.SetProgress(1);
    return 0;
}

// Output is a table of one 16-bit big-endian byte count per row, then the packed rows. budget is
// the raw size less that table, so a result is taken only when smaller than raw. Example: width 8,
// one row AAAAAAAB: budget 6; the run of seven costs 2 and the literal B costs 2, leaving 2, so
// size is 8 − 2 = 6.
template <class Stream>
LProcessResult LLayeredPSDSave<Stream>::CompressChannel(LProcessInterface& process, const unsigned char* source,
                                                        int width, int rows, unsigned char* destination, int& size) {
    process.SetProgress(0);
    // Rows of four bytes or fewer are never packed.
    if (width <= 4) return 2;
    int64_t budget = int64_t(width - 2) * rows;
    unsigned char* out = destination + 2 * int64_t(rows);
    // The loop also ends once the budget is used up; packedSize then equals the raw size and the
    // call answers 2.
    for (int row = 0; row < rows && budget > 0; ++row) {
        const unsigned char* in = source + int64_t(row) * width;
        int64_t count = 0;
        int x = 0;
        while (x < width) {
            int same = 1;
            while (same < 128 && x + same < width && in[x + same] == in[x]) ++same;
            if (same >= 2) {
                if (budget <= 2) return 2;
                budget -= 2;
                count += 2;
                *out++ = uint8_t(1 - same);
                *out++ = in[x];
                x += same;
                continue;
            }
            // A literal grows up to 128 bytes but stops before three equal bytes, so they can open
            // a repeat; a lone pair stays in the literal.
            int c = 1;
            while (x + c < width && c < 128 &&
                   !(x + c + 2 < width && in[x + c] == in[x + c + 1] && in[x + c] == in[x + c + 2])) {
                ++c;
            }
            // A literal costs c + 1 bytes, header and data; c ≥ budget means it would overrun.
            if (c >= budget) return 2;
            budget -= c + 1;
            count += c + 1;
            *out++ = uint8_t(c - 1);
            memcpy(out, in + x, size_t(c));
            out += c;
            x += c;
        }
        // The table holds 16 bits a row.
        if (count > 0xFFFF) return 2;
        destination[2 * row] = uint8_t(count >> 8);
        destination[2 * row + 1] = uint8_t(count);
        process.SetProgress(double(row) / rows);
        if (process.IsToStop()) return 1;
    }
    // Bytes spent, table and packets together, as the raw size less what is left of the budget.
    const int64_t packedSize = int64_t(width) * rows - budget;
    if (packedSize >= int64_t(width) * rows) return 2;
    size = int(packedSize);
    process.SetProgress(1);
    return 0;
}

template <class Stream>
LProcessResult LLayeredPSDSave<Stream>::ReserveFinalRender(LProcessInterface& process, const LImageBuffer& image) {
    // Only one final render can be reserved; −1 marks none yet. Only its size is kept here.
    if (m_finalWidth != -1) return 2;
    m_finalWidth = image.GetWidthPixels();
    m_finalHeight = image.GetHeightPixels();
    process.SetProgress(1);
    return 0;
}

template <class Stream>
LProcessResult LLayeredPSDSave<Stream>::ReserveLayer(LProcessInterface& process, const LImageBuffer& image,
                                                     const char* name) {
    // Layers can be reserved only until the header is out, since it carries every layer's record
    // and lengths.
    if (m_headerWritten || !image.IsValid()) return 2;
    LReservedPSDLayer layer;
    std::vector<unsigned char> planes, packed;
    {
        // The planes are compressed here only to learn the four stored sizes; the buffers go when
        // the call returns.
        LProcessInterfaceSubProcess sub(process, 0, 0.9);
        const LProcessResult result = PopulateChannels(sub, image, planes, packed, layer.sizes[0], layer.sizes[1],
                                                       layer.sizes[2], layer.sizes[3]);
        if (result != 0) return result;
    }
    layer.width = image.GetWidthPixels();
    layer.height = image.GetHeightPixels();
    // Unnamed layers are numbered by the count of layers reserved so far, from 0.
    if (name == nullptr) {
        snprintf(layer.name, sizeof layer.name, "Layer %d", int(m_layers.size()));
    } else {
        unsigned short units[260];
        // The round trip through UTF-16 bounds the name to 260 units and to the buffer, and yields
        // the same units Units later writes into the luni block.
        LCopyUnicodeFromUTF8(units, name, 260);
        LCopyUTF8FromUnicode(layer.name, units, sizeof layer.name);
        // The name's length is one byte: cut at 255, never inside a character.
        size_t n = strlen(layer.name);
        if (n > 255) {
            n = 255;
            while (n > 0 && (uint8_t(layer.name[n]) & 0xC0) == 0x80) --n;
            layer.name[n] = 0;
        }
    }
    m_layers.push_back(layer);
    process.SetProgress(1);
    return 0;
}

template <class Stream>
LProcessResult LLayeredPSDSave<Stream>::HeaderSave(const LCODEC_PSD_Header& h) {
    Stream& s = m_stream;
    // Fields go out in header order, big-endian, with colourMode as 16 bits; any failed write
    // gives 2.
    const bool ok = s.Write(h.signature, 4) == 4 && Put16(s, h.version) && s.Write(h.reserved, 6) == 6 &&
                    Put16(s, h.channels) && Put32(s, h.height) && Put32(s, h.width) && Put16(s, h.depth) &&
                    Put16(s, h.colourMode);
    return ok ? 0 : 2;
}

template <class Stream>
LProcessResult LLayeredPSDSave<Stream>::WriteHeaderInfo(LProcessInterface& process) {
    process.SetProgress(0);
    process.SetStatusF(0, "Encoding %s image", "PSD");
    // Four channels in colour mode 3, RGB, at the size reserved for the final render.
    LCODEC_PSD_Header h;
    memcpy(h.signature, "8BPS", 4);
    h.version = 1;
    h.channels = 4;
    h.height = uint32_t(m_finalHeight);
    h.width = uint32_t(m_finalWidth);
    h.depth = 8;
    h.colourMode = 3;
    Stream& s = m_stream;
    // The colour mode data and image resources sections follow the header, both empty, each a zero
    // length.
    if (HeaderSave(h) != 0 || !Put32(s, 0) || !Put32(s, 0)) return 2;
    // length counts what follows its own field: the 4-byte layer info length and 2-byte layer
    // count, then per layer a fixed 103-byte record part, the name, pad and UTF-16 units, 8 bytes
    // of compression fields and the stored channel bytes; 103 + 8 = 111.
    uint64_t length = 6;
    for (const LReservedPSDLayer& layer : m_layers) {
        unsigned short units[260];
        const int n = int(strlen(layer.name));
        length += 111 + uint64_t(n + NamePad(n) + 2 * Units(layer.name, units));
        for (int size : layer.sizes) length += uint64_t(size);
    }
    // The section's length field holds 32 bits.
    if (length > 0x7FFFFFFF) return 2;
    // The layer info length is the same less its own 4-byte field.
    if (!Put32(s, length) || !Put32(s, length - 4) || !Put16(s, unsigned(m_layers.size()))) return 2;
    static const unsigned char kZeros[8] = {};
    for (const LReservedPSDLayer& layer : m_layers) {
        unsigned short units[260];
        const int n = int(strlen(layer.name));
        const int pad = NamePad(n);
        const int u = Units(layer.name, units);
        // Bounds top 0, left 0, bottom height, right width, then 4 channels.
        bool ok = Put32(s, 0) && Put32(s, 0) && Put32(s, uint32_t(layer.height)) && Put32(s, uint32_t(layer.width)) &&
                  Put16(s, 4);
        // 65535 is −1 in 16 bits, the transparency channel's id; each channel length includes its
        // 2-byte compression field.
        const unsigned ids[4] = {0, 1, 2, 65535};
        for (int k = 0; k < 4 && ok; ++k) ok = Put16(s, ids[k]) && Put32(s, uint64_t(layer.sizes[k]) + 2);
        // Normal blending, opacity 255, clipping, flags and filler zero. The extra data length
        // counts the two empty mask and blending lengths (8), the name byte (1), the luni block's
        // 12 fixed bytes and the lclr block's 20: 45 plus name, pad and 2 per unit.
        ok = ok && PutText(s, "8BIMnorm") && s.WriteUInt8(255) && s.WriteUInt8(0) && s.WriteUInt8(0) &&
             s.WriteUInt8(0) && Put32(s, uint64_t(n + pad + 2 * u + 45)) && Put32(s, 0) && Put32(s, 0) &&
             s.WriteUInt8(uint8_t(n)) && s.Write(reinterpret_cast<const unsigned char*>(layer.name), size_t(n)) == size_t(n) &&
             s.Write(kZeros, size_t(pad)) == size_t(pad) && PutText(s, "8BIMluni") && Put32(s, uint64_t(2 * u + 4)) &&
             Put32(s, uint64_t(u));
        for (int i = 0; i < u && ok; ++i) ok = Put16(s, units[i]);
        // The lclr block holds 8 zero bytes.
        ok = ok && PutText(s, "8BIMlclr") && Put32(s, 8) && s.Write(kZeros, 8) == 8;
        if (!ok) return 2;
    }
    // From here on ReserveLayer answers 2.
    m_headerWritten = true;
    process.SetProgress(1);
    return 0;
}

template <class Stream>
LProcessResult LLayeredPSDSave<Stream>::WriteLayer(LProcessInterface& process, const LImageBuffer& image) {
    // Layers are matched to reservations by call order; with none left to write the call fails.
    if (m_layers.empty() || m_written >= m_layers.size() || !image.IsValid()) return 2;
    // The first WriteLayer writes the header and every layer record before any channel data.
    if (!m_headerWritten) {
        LProcessInterfaceSubProcess sub(process, 0, 0.1);
        const LProcessResult header = WriteHeaderInfo(sub);
        if (header != 0) return header;
        if (process.IsToStop()) return 1;
    }
    const LReservedPSDLayer& layer = m_layers[m_written];
    std::vector<unsigned char> planes, packed;
    int sizes[4];
    {
        LProcessInterfaceSubProcess sub(process, 0.1, 0.8);
        const LProcessResult result = PopulateChannels(sub, image, planes, packed, sizes[0], sizes[1], sizes[2], sizes[3]);
        if (result != 0) return result;
        if (process.IsToStop()) return 1;
    }
    // The lengths are already in the file, so the image must compress to exactly the reserved
    // sizes at the reserved width and height.
    if (memcmp(sizes, layer.sizes, sizeof sizes) != 0 || image.GetWidthPixels() != layer.width ||
        image.GetHeightPixels() != layer.height) {
        return 2;
    }
    const uint64_t area = uint64_t(layer.width) * uint64_t(layer.height);
    for (int k = 0; k < 4; ++k) {
        // The raw fallback sets the size to area, so only a smaller size means PackBits.
        const bool isPacked = uint64_t(sizes[k]) < area;
        if (!Put16(m_stream, isPacked ? 1 : 0)) return 2;
        if (m_stream.Write(packed.data() + k * area, size_t(sizes[k])) != size_t(sizes[k])) return 2;
    }
    ++m_written;
    process.SetProgress(1);
    return 0;
}

template <class Stream>
LProcessResult LLayeredPSDSave<Stream>::WriteFinalRender(LProcessInterface& process, const LImageBuffer& image) {
    // Allowed once, and only after every reserved layer is written, since the composite follows
    // the last layer's channel data.
    if (m_finalWritten || m_written != m_layers.size() || !image.IsValid()) return 2;
    if (image.GetWidthPixels() != m_finalWidth || image.GetHeightPixels() != m_finalHeight) return 2;
    std::vector<unsigned char> planes;
    {
        LProcessInterfaceSubProcess sub(process, 0, 0.4);
        const LProcessResult split = SplitPlanes(sub, image, planes);
        if (split != 0) return split;
        if (process.IsToStop()) return 1;
    }
    std::vector<unsigned char> packed;
    if (!Allocate(packed, planes.size())) return 2;
    int size = 0;
    LProcessResult result;
    {
        LProcessInterfaceSubProcess sub(process, 0.4, 0.6);
        // The four planes are packed as one image of 4 × height rows, giving a single row table
        // and a single compression flag for all channels.
        result = CompressChannel(sub, planes.data(), m_finalWidth, 4 * m_finalHeight, packed.data(), size);
    }
    if (result == 1) return 1;
    // A 2 here means not smaller, so the raw planes go out with flag 0.
    const bool isPacked = result == 0;
    const unsigned char* data = isPacked ? packed.data() : planes.data();
    const size_t bytes = isPacked ? size_t(size) : planes.size();
    if (!Put16(m_stream, isPacked ? 1 : 0) || m_stream.Write(data, bytes) != bytes) return 2;
    m_finalWritten = true;
    process.SetProgress(1);
    return 0;
}

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessPSDSave<Stream>& job) {
    LLayeredPSDSave<Stream> writer(job.m_stream);
    LProcessResult result;
    {
        LProcessInterfaceSubProcess sub(process, 0, 0.1);
        result = writer.ReserveFinalRender(sub, job.m_image);
    }
    if (result != 0) return result;
    if (process.IsToStop()) return 1;
    {
        LProcessInterfaceSubProcess sub(process, 0.1, 0.3);
        result = writer.ReserveLayer(sub, job.m_image, nullptr);
    }
    if (result != 0) return result;
    if (process.IsToStop()) return 1;
    {
        LProcessInterfaceSubProcess sub(process, 0.4, 0.3);
        result = writer.WriteLayer(sub, job.m_image);
    }
    if (result != 0) return result;
    if (process.IsToStop()) return 1;
    {
        LProcessInterfaceSubProcess sub(process, 0.7, 0.3);
        result = writer.WriteFinalRender(sub, job.m_image);
    }
    if (result != 0) return result;
    return process.IsToStop() ? 1 : 0;
}

// Instantiations for the byte-array and file output streams.
template class LLayeredPSDSave<LOutputStreamByteArray>;
template class LLayeredPSDSave<LOutputStreamFile>;
template class LProcessPSDSave<LOutputStreamByteArray>;
template class LProcessPSDSave<LOutputStreamFile>;
template LProcessResult Process(LProcessInterface&, LProcessPSDSave<LOutputStreamByteArray>&);
template LProcessResult Process(LProcessInterface&, LProcessPSDSave<LOutputStreamFile>&);
