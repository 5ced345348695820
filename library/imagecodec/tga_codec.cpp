/*
 * Reads and writes TGA images. Loading goes through Process into Load: HeaderLoad parses the
 * 18-byte header, and the image type and depth choose a ReadPixel kind. The ID field and unused
 * colour-map entries are skipped, and up to 256 map entries fill a palette. Raw or run-length
 * pixels then land in B8G8R8 or B8G8R8A8 rows placed by the origin bits. Saving scans colours with
 * GetPalette, keys m_index by the sorted palette and picks the smallest of mapped, true-colour and
 * grey. It tries run-length coding within the raw size, falls back to raw, then writes header,
 * palette and data.
 */
#include "library/imagecodec/tga_codec.h"

#include <algorithm>
#include <cstring>

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"
#include "library/image/format/pixel_types.h"
#include "library/image/iterate/image_iterator.h"
#include "library/imagecodec/codec_progress.h"

namespace {

// One row as packed colours; B8G8R8A8 and B8G8R8 rows are read as they lie.
void ReadRow(const LImageBuffer& image, int y, std::vector<LPixelColour>& colours) {
    const int width = image.GetWidthPixels();
    colours.resize(size_t(width));
    const pixelformat_t format = image.GetPixelFormat();
    // These bytes lie blue, green, red (then alpha), so p[2] is red; three-byte pixels get alpha
    // 255, which keeps GetPalette from marking them transparent.
    if (format == kPixelFormatB8G8R8A8 || format == kPixelFormatB8G8R8) {
        const int pixel = format == kPixelFormatB8G8R8A8 ? 4 : 3;
        const unsigned char* p = image.GetData() + uint64_t(y) * image.GetWidthBytes();
        for (int x = 0; x < width; ++x, p += pixel) {
            colours[size_t(x)] = LPixelColour(p[2], p[1], p[0], pixel == 4 ? p[3] : 255);
        }
        return;
    }
    // Every other format is converted one row at a time by the iterator.
    LImageConstIterator it(image, 0, y, width, 1, kLImageScanRowsTopLeftToRight);
    it.Get(colours.data(), width);
}

}  // namespace

template <class Stream>
LProcessResult LProcessTGALoad<Stream>::HeaderLoad(LCODEC_TGA_Header& h) {
    unsigned char b[18];
    if (m_in.Read(b, 18) != 18) return 2;
    // Header words are little-endian: bytes 0x20 0x03 give 800.
    auto u16 = [&b](int i) { return uint16_t(b[i] | b[i + 1] << 8); };
    h.idLength = b[0];
    h.colourMapType = b[1];
    h.imageType = b[2];
    h.colourMapFirst = u16(3);
    h.colourMapLength = u16(5);
    h.colourMapEntrySize = b[7];
    h.xOrigin = u16(8);
    h.yOrigin = u16(10);
    h.width = u16(12);
    h.height = u16(14);
    h.depth = b[16];
    h.descriptor = b[17];
    // Rejecting types from 16 up leaves Load only the kind in bits 0 to 2 and the run-length flag
    // in bit 3. A zero height would make Load's per-row progress step 1.0 / height divide by zero.
    if (h.imageType >= 16 || h.width == 0 || h.height == 0) return 2;
    return 0;
}

template <class Stream>
LProcessResult LProcessTGALoad<Stream>::ReadPixel(int kind, const unsigned int* palette, int count,
                                                  unsigned int& colour) {
    unsigned char b[4];
    // Colours come back packed with blue in the low byte, then green, red and alpha, which is the
    // byte order Load stores.
    switch (kind) {
        case 1:
            // An index at or past the palette count fails: with 16 entries loaded, index 16 gives
            // 2.
            if (!m_in.Byte(b[0]) || b[0] >= count) return 2;
            colour = palette[b[0]];
            return 0;
        case 2:
            if (!m_in.Byte(b[0])) return 2;
            // Multiplying by 0x010101 copies the grey into all three channels: 0x40 gives
            // 0xFF404040.
            colour = 0xFF000000u | uint32_t(b[0]) * 0x010101u;
            return 0;
        case 3:
            if (m_in.Read(b, 2) != 2) return 2;
            // The first byte is grey and the second is alpha.
            colour = uint32_t(b[1]) << 24 | uint32_t(b[0]) * 0x010101u;
            return 0;
        case 4: {
            unsigned short word;
            if (!m_in.ReadUInt16LE(word)) return 2;
            LPFB5G5R5A1 pixel;
            pixel.Set_Raw1555(word);
            // The result always gets alpha 255.
            colour = LPixelColour(pixel.GetR(), pixel.GetG(), pixel.GetB(), 255).GetValue();
            return 0;
        }
        case 5:
            if (m_in.Read(b, 3) != 3) return 2;
            colour = 0xFF000000u | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
            return 0;
        case 6:
            if (!m_in.ReadUInt32LE(colour)) return 2;
            return 0;
        default: return 2;
    }
}

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessTGALoad<Stream>& job) {
    // Finish is called on every outcome, including stop and failure.
    const LProcessResult result = job.Load(process);
    job.m_in.Finish();
    return result;
}

template <class Stream>
LProcessResult LProcessTGALoad<Stream>::Load(LProcessInterface& process) {
    process.SetStatusF(0, "Decoding %s image", "TGA");
    LCODEC_TGA_Header h;
    const LProcessResult header = HeaderLoad(h);
    if (header != 0) return header;
    // Example: type 10 is kind 2 with bit 3 set, so it is run-length true colour. The low four
    // descriptor bits are the attribute (alpha) bit count.
    const int kind = h.imageType & 7;
    const bool runLength = (h.imageType & 8) != 0;
    const int alphaBits = h.descriptor & 15;
    bool alpha = false;
    int reader = 0;
    // Each accepted kind and depth picks a reader. Mapped images need map type 1, a non-empty map
    // and 8-bit indices, and they carry alpha only with 32-bit entries. 32-bit true colour is
    // taken only with 0 or 8 attribute bits, and only 8 gives alpha.
    if (kind == 1 && h.colourMapType == 1 && h.colourMapLength != 0 && h.depth == 8) {
        alpha = h.colourMapEntrySize == 32;
        reader = 1;
    } else if (kind == 2 && (h.depth == 15 || h.depth == 16)) {
        reader = 4;
    } else if (kind == 2 && h.depth == 24) {
        reader = 5;
    } else if (kind == 2 && h.depth == 32 && (alphaBits == 0 || alphaBits == 8)) {
        alpha = alphaBits == 8;
        reader = 6;
    } else if (kind == 3 && h.depth == 8) {
        reader = 2;
    } else if (kind == 3 && h.depth == 16) {
        alpha = true;
        reader = 3;
    } else {
        return 2;
    }
    for (int i = 0; i < h.idLength; ++i) {
        unsigned char skipped;
        m_in.Byte(skipped);
    }

    unsigned int palette[256] = {};
    int count = 0;
    if (h.colourMapType == 1 && h.colourMapLength > 0) {
        // Entry sizes round up to whole bytes: 15 or 16 bits take 2 bytes, 24 take 3.
        const int entryBytes = (h.colourMapEntrySize + 7) / 8;
        // For mapped images, palette[0] is the entry at colourMapFirst, clamped to the map length.
        // Example: first 2 and length 10 skip 2 entries and load 8. Other kinds skip the whole
        // map.
        const int skipped = kind == 1 ? std::min<int>(h.colourMapFirst, h.colourMapLength) : h.colourMapLength;
        int entryKind = 0;
        if (kind == 1) {
            switch (h.colourMapEntrySize) {
                case 15:
                case 16: entryKind = 4; break;
                case 24: entryKind = 5; break;
                case 32: entryKind = 6; break;
                default: return 2;
            }
        }
        for (int i = 0; i < skipped * entryBytes; ++i) {
            unsigned char b;
            m_in.Byte(b);
        }
        // The palette holds 256 colours; further entries are passed over.
        for (int i = 0; kind == 1 && i < h.colourMapLength - skipped; ++i) {
            unsigned int colour = 0;
            // A failed read ends the palette early; count then holds the entries loaded, and
            // higher indices are rejected by ReadPixel.
            if (ReadPixel(entryKind, nullptr, 0, colour) != 0) break;
            if (count < 256) palette[count++] = colour;
        }
    } else if (h.colourMapType == 0) {
        // Map type 0 must declare no map, and types other than 0 and 1 are rejected.
        if (h.colourMapLength != 0) return 2;
    } else if (h.colourMapType != 1) {
        return 2;
    }

    // Raw pixels must all be there; a run packet of 128 takes a header and one.
    static const int kBytes[7] = {0, 1, 1, 2, 2, 3, 4};
    const uint64_t pixels = uint64_t(h.width) * h.height;
    const uint64_t needed = runLength ? (pixels + 127) / 128 * uint64_t(1 + kBytes[reader]) : pixels * kBytes[reader];
    if (m_in.Left() < needed) return 2;
    LImageBuffer& image = m_image;
    image.AllocateNewBuffer(LImageFormat(alpha ? kPixelFormatB8G8R8A8 : kPixelFormatB8G8R8, h.width, h.height));
    if (!image.IsValid() || image.GetData() == nullptr) return 2;
    // Descriptor bit 5 puts row 0 at the top, otherwise rows are stored bottom-up; bit 4 stores
    // each row right to left.
    const bool top = (h.descriptor & 0x20) != 0;
    const bool right = (h.descriptor & 0x10) != 0;
    const int width = h.width;
    const int height = h.height;
    const int pixel = alpha ? 4 : 3;
    process.SetProgress(0);
    if (process.IsToStop()) return 1;

    LCodecProgress progress(process, 1.0 / height);
    // Packet state lives outside the row loop, so a packet may carry on into the next row.
    int packetLeft = 0;
    bool packetRun = false;
    unsigned int colour = 0;
    for (int y = 0; y < height; ++y) {
        unsigned char* row = image.GetData() + uint64_t(top ? y : height - 1 - y) * image.GetWidthBytes();
        for (int i = 0; i < width; ++i) {
            if (!runLength) {
                if (ReadPixel(reader, palette, count, colour) != 0) return 2;
            } else {
                if (packetLeft == 0) {
                    unsigned char packet;
                    if (!m_in.Byte(packet)) return 2;
                    packetRun = (packet & 0x80) != 0;
                    // The low seven bits hold the length minus one, giving 1 to 128 pixels.
                    // Example: 0x83 repeats one value 4 times, while 0x03 is followed by 4 values.
                    packetLeft = (packet & 0x7F) + 1;
                    // A run reads its single value here and reuses colour for the rest of the
                    // packet.
                    if (packetRun && ReadPixel(reader, palette, count, colour) != 0) return 2;
                }
                if (!packetRun && ReadPixel(reader, palette, count, colour) != 0) return 2;
                --packetLeft;
            }
            unsigned char* p = row + uint64_t(right ? width - 1 - i : i) * pixel;
            p[0] = uint8_t(colour);
            p[1] = uint8_t(colour >> 8);
            p[2] = uint8_t(colour >> 16);
            if (alpha) p[3] = uint8_t(colour >> 24);
        }
        if (progress.Advance()) return 1;
    }
    // Set only on success, this is the file's depth (for example 15), not the depth of the buffer.
    m_bitsPerPixel = h.depth;
    return 0;
}

template <class Stream>
LProcessTGASave<Stream>::IndexTable::IndexTable() {
    // Value -1 marks an empty slot; Find and Insert test the value before reading the key.
    std::fill(std::begin(values), std::end(values), int16_t(-1));
}

template <class Stream>
int LProcessTGASave<Stream>::IndexTable::Find(uint32_t colour) const {
    // The multiplicative hash keeps the top 10 bits of the 32-bit product, giving a slot from 0 to
    // 1023, and probing wraps with & 1023. This file inserts at most 256 colours, so an empty slot
    // always ends the loop.
    for (uint32_t slot = (colour * 2654435761u) >> 22;; slot = (slot + 1) & 1023) {
        if (values[slot] < 0) return -1;
        if (keys[slot] == colour) return values[slot];
    }
}

template <class Stream>
bool LProcessTGASave<Stream>::IndexTable::Insert(uint32_t colour, int index) {
    for (uint32_t slot = (colour * 2654435761u) >> 22;; slot = (slot + 1) & 1023) {
        if (values[slot] < 0) {
            keys[slot] = colour;
            values[slot] = int16_t(index);
            return true;
        }
        // A colour already present keeps its first index.
        if (keys[slot] == colour) return false;
    }
}

template <class Stream>
uint32_t LProcessTGASave<Stream>::GetPalette(const LImageBuffer& image, std::vector<unsigned int>& palette,
                                             bool& alpha, bool& gray) {
    alpha = false;
    gray = true;
    palette.clear();
    bool usable = true;
    IndexTable seen;
    const pixelformat_t format = image.GetPixelFormat();
    // These two formats cannot carry alpha, so there is nothing left to learn about alpha in them.
    const bool mayHaveAlpha = format != kPixelFormatB8G8R8 && format != kPixelFormatB5G6R5;
    uint32_t last = 0;
    bool any = false;
    bool done = false;
    std::vector<LPixelColour> row;
    for (int y = 0; y < image.GetHeightPixels() && !done; ++y) {
        ReadRow(image, y, row);
        for (const LPixelColour c : row) {
            const uint32_t value = c.GetValue();
            // Consecutive repeats, also across rows, add nothing; any keeps the first pixel from
            // matching the starting value 0.
            if (any && value == last) continue;  // nothing new in a repeat
            any = true;
            last = value;
            if (c.GetAlpha() < 255) alpha = true;
            if (c.GetRed() != c.GetGreen() || c.GetGreen() != c.GetBlue()) gray = false;
            if (usable && seen.Find(value) < 0) {
                // A 257th distinct colour makes a palette impossible, and lookups stop from then
                // on.
                if (palette.size() == 256) {
                    usable = false;
                } else {
                    seen.Insert(value, int(palette.size()));
                    palette.push_back(value);
                }
            }
            // Once the image is known to be neither grey nor mappable, only alpha can still
            // change. The scan stops when alpha is already found or cannot exist.
            if (!gray && !usable && (alpha || !mayHaveAlpha)) {
                done = true;
                break;
            }
        }
    }
    if (!usable) {
        palette.clear();
        return 0xFFFFFFFFu;
    }
    // The sort invalidates the indices in seen, so Process rebuilds m_index from the sorted order.
    std::sort(palette.begin(), palette.end());
    return uint32_t(palette.size());
}

template <class Stream>
int LProcessTGASave<Stream>::GetPixelsInPacket(bool& run, const LPixelColour* pixels, int count) {
    int start = -1;
    // Only three equal pixels in a row start a run; pairs stay in a literal packet.
    for (int i = 0; i + 2 < count; ++i) {
        if (pixels[i].GetValue() == pixels[i + 1].GetValue() && pixels[i].GetValue() == pixels[i + 2].GetValue()) {
            start = i;
            break;
        }
    }
    // run is true only when the triple starts at the first pixel. A triple further on ends a
    // literal packet just before it: A B C C C gives a literal of 2.
    run = start == 0;
    if (start < 0) return count;
    if (start > 0) return start;
    int length = 1;
    while (length < count && pixels[length].GetValue() == pixels[0].GetValue()) ++length;
    return length - 1;
}

template <class Stream>
size_t LProcessTGASave<Stream>::PutValue(unsigned char* out, LPixelColour colour, ImageType type,
                                         bool alpha) const {
    switch (type) {
        // m_index must already hold the palette; Process fills it before any data is made.
        case kColourMapped: out[0] = uint8_t(m_index.Find(colour.GetValue())); return 1;
        case kTrueColour:
            out[0] = colour.GetBlue();
            out[1] = colour.GetGreen();
            out[2] = colour.GetRed();
            if (!alpha) return 3;
            out[3] = colour.GetAlpha();
            return 4;
        default:
            // Grey is chosen only when red, green and blue are equal, so red alone stands for the
            // grey.
            out[0] = colour.GetRed();
            if (!alpha) return 1;
            out[1] = colour.GetAlpha();
            return 2;
    }
}


template <class Stream>
void LProcessTGASave<Stream>::Row(int y, std::vector<LPixelColour>& colours) const {
    ReadRow(m_image, y, colours);
}

template <class Stream>
LProcessResult LProcessTGASave<Stream>::GetImageDataRunLengthEncoded(LProcessInterface& process, ImageType type,
                                                                     bool alpha, std::vector<unsigned char>& data,
                                                                     size_t limit, size_t& size) {
    size = 0;
    const int width = m_image.GetWidthPixels();
    const int height = m_image.GetHeightPixels();
    std::vector<LPixelColour> colours;
    for (int y = 0; y < height; ++y) {
        Row(y, colours);
        for (int x = 0; x < width;) {
            // Packets never cross a row, and each holds at most 128 pixels.
            const int n = std::min(128, width - x);
            bool run;
            const int count = GetPixelsInPacket(run, colours.data() + x, n);
            // Room for a header and a literal packet of 128 four-byte values.
            unsigned char packet[1 + 128 * 4];
            size_t bytes = 1;
            packet[0] = uint8_t((count - 1) | (run ? 0x80 : 0));
            for (int i = 0; i < (run ? 1 : count); ++i) bytes += PutValue(packet + bytes, colours[size_t(x + i)], type, alpha);
            // limit is the size of the raw data, so reaching it means run-length coding saves
            // nothing. The 2 returned here tells Process to write raw data, and the check also
            // keeps memcpy inside data.
            if (size + bytes >= limit) return 2;
            memcpy(data.data() + size, packet, bytes);
            size += bytes;
            x += count;
        }
        process.SetProgress(double(y) / height);
        if (process.IsToStop()) return 1;
    }
    return 0;
}

template <class Stream>
LProcessResult LProcessTGASave<Stream>::GetImageDataUncompressed(LProcessInterface& process, ImageType type,
                                                                 bool alpha, std::vector<unsigned char>& data,
                                                                 size_t& size) {
    size = 0;
    const int height = m_image.GetHeightPixels();
    std::vector<LPixelColour> colours;
    for (int y = 0; y < height; ++y) {
        Row(y, colours);
        // data must hold one value per pixel; Process sizes it to exactly that.
        for (const LPixelColour& c : colours) size += PutValue(data.data() + size, c, type, alpha);
        process.SetProgress(double(y + 1) / height);
        if (process.IsToStop()) return 1;
    }
    return 0;
}

template <class Stream>
LProcessResult LProcessTGASave<Stream>::HeaderSave(const LCODEC_TGA_Header& h) {
    // The same 18-byte little-endian layout HeaderLoad reads.
    const unsigned char b[18] = {h.idLength,
                                 h.colourMapType,
                                 h.imageType,
                                 uint8_t(h.colourMapFirst),
                                 uint8_t(h.colourMapFirst >> 8),
                                 uint8_t(h.colourMapLength),
                                 uint8_t(h.colourMapLength >> 8),
                                 h.colourMapEntrySize,
                                 uint8_t(h.xOrigin),
                                 uint8_t(h.xOrigin >> 8),
                                 uint8_t(h.yOrigin),
                                 uint8_t(h.yOrigin >> 8),
                                 uint8_t(h.width),
                                 uint8_t(h.width >> 8),
                                 uint8_t(h.height),
                                 uint8_t(h.height >> 8),
                                 h.depth,
                                 h.descriptor};
    return m_stream.Write(b, sizeof b) == sizeof b ? 0 : 2;
}

template <class Stream>
LProcessResult LProcessTGASave<Stream>::WritePalette(const std::vector<unsigned int>& palette, size_t count,
                                                     bool alpha) {
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i < count; ++i) {
        const LPixelColour c(palette[i]);
        // Entries go blue, green, red, then alpha, matching the 24 or 32 bit entry size in the
        // header.
        bytes.push_back(c.GetBlue());
        bytes.push_back(c.GetGreen());
        bytes.push_back(c.GetRed());
        if (alpha) bytes.push_back(c.GetAlpha());
    }
    return m_stream.Write(bytes.data(), bytes.size()) == bytes.size() ? 0 : 2;
}

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessTGASave<Stream>& job) {
    using Job = LProcessTGASave<Stream>;
    process.SetStatusF(0, "Encoding %s image", "TGA");
    const LImageBuffer& image = job.m_image;
    const int width = image.GetWidthPixels();
    const int height = image.GetHeightPixels();
    // The header's width and height fields are 16 bits.
    if (width > 65535 || height > 65535) return 2;
    std::vector<unsigned int> palette;
    bool alpha, gray;
    const uint32_t count = Job::GetPalette(image, palette, alpha, gray);
    const bool mapped = count != 0xFFFFFFFFu;
    // Keying m_index by the sorted order makes each written index match its place in the palette
    // written later.
    for (uint32_t i = 0; mapped && i < count; ++i) job.m_index.Insert(palette[i], int(i));

    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    typename Job::ImageType type = Job::kTrueColour;
    uint64_t size = pixels * (alpha ? 4 : 3);
    if (mapped) {
        // A palette pays off when it is no larger than true colour. Example: 100 by 100 with 200
        // opaque colours gives 30000 bytes true colour and 10600 mapped. Grey then wins only when
        // strictly smaller, here 10000.
        const uint64_t mappedSize = uint64_t(count) * (alpha ? 4 : 3) + pixels;
        if (mappedSize <= size) {
            type = Job::kColourMapped;
            size = mappedSize;
        }
    }
    if (gray && pixels * (alpha ? 2 : 1) < size) {
        type = Job::kGrey;
        size = pixels * (alpha ? 2 : 1);
    }
    std::vector<unsigned char> data;
    try {
        data.resize(size);
    } catch (const std::bad_alloc&) {
        return 2;
    }
    size_t written = 0;
    bool runLength = true;
    {
        LProcessInterfaceSubProcess sub(process, 0, 0.333);
        const LProcessResult rle = job.GetImageDataRunLengthEncoded(sub, type, alpha, data, size, written);
        if (rle == 1) return 1;
        // Result 2 here only means the coded data did not fit within the raw size.
        runLength = rle == 0;
    }
    if (!runLength) {
        LProcessInterfaceSubProcess sub(process, 0.333, 0.333);
        // Raw data overwrites the buffer from the start and resets written.
        const LProcessResult raw = job.GetImageDataUncompressed(sub, type, alpha, data, written);
        if (raw != 0) return raw;
    }
    LCODEC_TGA_Header h;
    h.colourMapType = type == Job::kColourMapped ? 1 : 0;
    // Image type is the kind plus 8 for run-length, so grey run-length gives 11.
    h.imageType = uint8_t(type + (runLength ? 8 : 0));
    h.colourMapLength = type == Job::kColourMapped ? uint16_t(count) : 0;
    h.colourMapEntrySize = type == Job::kColourMapped ? (alpha ? 32 : 24) : 0;
    h.width = uint16_t(width);
    h.height = uint16_t(height);
    h.depth = type == Job::kColourMapped ? 8 : type == Job::kTrueColour ? (alpha ? 32 : 24) : (alpha ? 16 : 8);
    // Bit 5 marks a top-left origin, matching the top-down rows written; 8 attribute bits go with
    // alpha.
    h.descriptor = uint8_t((alpha ? 8 : 0) | 0x20);
    if (job.HeaderSave(h) != 0) return 2;
    if (type == Job::kColourMapped && job.WritePalette(palette, count, alpha) != 0) return 2;
    LProcessInterfaceSubProcess sub(process, 0.666, 0.333);
    // When run-length coding succeeded, progress jumps from 0.333 straight to this last step.
    return job.m_stream.Write(sub, data.data(), written);
}

// Only these stream types are compiled for the templates above.
template class LProcessTGALoad<LInputStreamBuffer>;
template class LProcessTGALoad<LInputStreamFile>;
template class LProcessTGASave<LOutputStreamByteArray>;
template class LProcessTGASave<LOutputStreamFile>;
template LProcessResult Process(LProcessInterface&, LProcessTGALoad<LInputStreamBuffer>&);
template LProcessResult Process(LProcessInterface&, LProcessTGALoad<LInputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessTGASave<LOutputStreamByteArray>&);
template LProcessResult Process(LProcessInterface&, LProcessTGASave<LOutputStreamFile>&);
