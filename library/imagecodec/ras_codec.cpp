/*
 * Reads and writes RAS images. Loading reads the eight-word big-endian header, checks the
 * signature, type, depth and colour map, reads the map whole, then decodes each scan line through
 * ReadScanLineData into a line buffer and converts it to B8G8R8, or B8G8R8A8 for depth 32. RLE
 * runs may cross line ends, so ReadLineRLEData keeps the rest of a run in m_owed and m_owedValue
 * between lines, and Process clears both first. Saving writes 24-bit type 1 files from a B8G8R8
 * form of the image.
 */
#include "library/imagecodec/ras_codec.h"

#include <cstring>
#include <vector>

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"
#include "library/imagecodec/codec_byte_reader.h"
#include "library/imagecodec/codec_convert.h"
#include "library/imagecodec/codec_progress.h"

namespace {

// The value the first header word must equal.
constexpr uint32_t kRASMagic = 0x59A66A95;

}  // namespace

template <class Stream>
LProcessResult LProcessRASLoad<Stream>::HeaderLoad(LCODEC_RAS_Header& h) {
    Stream& s = m_stream;
    // Eight 32-bit big-endian words in file order; any short read gives 2.
    const bool ok = s.ReadUInt32BE(h.magic) && s.ReadUInt32BE(h.width) && s.ReadUInt32BE(h.height) &&
                    s.ReadUInt32BE(h.depth) && s.ReadUInt32BE(h.length) && s.ReadUInt32BE(h.type) &&
                    s.ReadUInt32BE(h.mapType) && s.ReadUInt32BE(h.mapLength);
    return ok ? 0 : 2;
}

template <class Stream>
bool LProcessRASLoad<Stream>::ReadScanLineData(uint32_t type, unsigned char* buffer, uint64_t length) {
    // Types 0, 1 and 3 are raw bytes and type 2 is RLE; any other type fails.
    if (type == 0 || type == 1 || type == 3) return m_stream.Read(buffer, length) == length;
    if (type == 2) return ReadLineRLEData(buffer, length);
    return false;
}

template <class Stream>
bool LProcessRASLoad<Stream>::ReadLineRLEData(unsigned char* buffer, uint64_t length) {
    // Pays off a run owed from the previous line first; after that, any byte other than 128 is a
    // literal.
    uint64_t filled = m_owed < length ? m_owed : length;
    memset(buffer, m_owedValue, filled);
    m_owed -= filled;
    while (filled < length) {
        unsigned char byte;
        if (!m_stream.ReadUInt8(byte)) return false;
        if (byte != 128) {
            buffer[filled++] = byte;
            continue;
        }
        unsigned char count;
        if (!m_stream.ReadUInt8(count)) return false;
        // 128 then 0 stands for one byte of 128.
        if (count == 0) {
            buffer[filled++] = 128;
            continue;
        }
        unsigned char value;
        if (!m_stream.ReadUInt8(value)) return false;
        // 128, n, v means n + 1 copies of v. Example: 128 3 7 with two bytes left in the line
        // writes two 7s here and owes two to the next line.
        const uint64_t run = uint64_t(count) + 1;
        const uint64_t here = run < length - filled ? run : length - filled;
        memset(buffer + filled, value, here);
        filled += here;
        m_owed = run - here;
        m_owedValue = value;
    }
    return true;
}

template <class Stream>
bool LProcessRASLoad<Stream>::Map2RGB(const unsigned char* map, uint64_t entries, uint32_t index,
                                      unsigned char* pixel) {
    // The map holds all reds, then all greens, then all blues, each entries long; the pixel is
    // filled blue, green, red, and an index past the map fails the decode.
    if (index >= entries) return false;
    pixel[2] = map[index];
    pixel[1] = map[entries + index];
    pixel[0] = map[2 * entries + index];
    return true;
}

template <class Stream>
void LProcessRASLoad<Stream>::ConvertMono2RGB(const unsigned char* bits, unsigned char* pixels, uint64_t count) {
    for (uint64_t x = 0; x < count; ++x) {
        // Bits are taken most significant first; a set bit gives black, a clear bit white.
        memset(pixels + 3 * x, (bits[x / 8] >> (7 - x % 8) & 1) != 0 ? 0 : 255, 3);
    }
}

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessRASLoad<Stream>& job) {
    using Job = LProcessRASLoad<Stream>;
    process.SetStatusF(0, "Decoding %s image", "RAS");
    LCODEC_RAS_Header h;
    const LProcessResult header = job.HeaderLoad(h);
    if (header != 0) return header;
    // No run owed by an earlier decode with this job may carry over.
    job.m_owed = 0;
    job.m_owedValue = 0;
    if (h.magic != kRASMagic || h.type > 3) return 2;
    // Only the depths that have a conversion.
    if (h.depth != 1 && h.depth != 8 && h.depth != 24 && h.depth != 32) return 2;
    // Depths 1 and 8 allow no map or map type 1; depths 24 and 32 allow no map.
    if ((h.depth == 1 || h.depth == 8) && h.mapType > 1) return 2;
    if ((h.depth == 24 || h.depth == 32) && h.mapType != 0) return 2;
    // The map is read whole: never larger than the data that holds it.
    const uint64_t position = job.m_stream.Tell64();
    const uint64_t size = job.m_stream.GetSize();
    // mapLength is checked against the bytes the stream still holds, before the map buffer is
    // allocated.
    if (position > size || h.mapLength > size - position) return 2;
    std::vector<unsigned char> map(h.mapLength);
    if (job.m_stream.Read(map.data(), map.size()) != map.size()) return 2;
    // Three equal parts; bytes beyond a multiple of 3 are not used.
    const uint64_t entries = h.mapLength / 3;

    // Raw lines must all be there; a run of 256 bytes takes 3.
    const uint64_t needed = ((uint64_t(h.width) * h.depth + 7) / 8 + 1) * h.height;
    const uint64_t left = LCodecBytesLeft(job.m_stream);
    if (h.type == 2 ? left < needed / 86 : left < needed - h.height) return 2;
    LImageBuffer& image = job.m_image;
    image.AllocateNewBuffer(LImageFormat(h.depth == 32 ? kPixelFormatB8G8R8A8 : kPixelFormatB8G8R8, int32_t(h.width),
                                         int32_t(h.height)));
    if (!image.IsValid() || image.GetData() == nullptr) return 2;
    const uint64_t width = image.GetWidthPixels();
    const int height = image.GetHeightPixels();
    // Lines are padded to an even byte count: width 5 at depth 24 gives 15 bytes, read as 16.
    uint64_t line = (width * h.depth + 7) / 8;
    line += line & 1;
    std::vector<unsigned char> buffer(line);

    process.SetProgress(0);
    LCodecProgress progress(process, 1.0 / height);
    const bool mapped = h.mapType == 1;
    for (int y = 0; y < height; ++y) {
        if (!job.ReadScanLineData(h.type, buffer.data(), line)) return 2;
        unsigned char* row = image.GetData() + uint64_t(y) * image.GetWidthBytes();
        const unsigned char* in = buffer.data();
        // Types other than 3 store blue, green, red, as the output does, so the line copies
        // straight in.
        if (h.depth == 24 && h.type != 3) {
            memcpy(row, in, width * 3);
        } else if (h.depth == 24 || h.depth == 32) {
            // Depth 32 has a pad byte first; type 3 stores red first.
            const int size = h.depth / 8;
            const int first = size - 3;
            for (uint64_t x = 0; x < width; ++x, in += size) {
                unsigned char* p = row + x * size;
                p[0] = in[h.type == 3 ? first + 2 : first];
                p[1] = in[first + 1];
                p[2] = in[h.type == 3 ? first : first + 2];
                // The pad byte of depth 32 is dropped and alpha set to 255.
                if (size == 4) p[3] = 255;
            }
        } else if (h.depth == 8) {
            for (uint64_t x = 0; x < width; ++x) {
                // Unmapped depth 8 is grey, repeated into all three bytes.
                if (!mapped) memset(row + 3 * x, in[x], 3);
                else if (!Job::Map2RGB(map.data(), entries, in[x], row + 3 * x)) return 2;
            }
        } else if (!mapped) {
            Job::ConvertMono2RGB(in, row, width);
        } else {
            for (uint64_t x = 0; x < width; ++x) {
                // With a map at depth 1, each bit is an index, 0 or 1.
                if (!Job::Map2RGB(map.data(), entries, in[x / 8] >> (7 - x % 8) & 1, row + 3 * x)) return 2;
            }
        }
        // A true from Advance ends the decode with 1, the stopped result.
        if (progress.Advance()) return 1;
    }
    job.m_bitsPerPixel = 24;
    return 0;
}

template <class Stream>
LProcessResult LProcessRASSave<Stream>::HeaderSave(const LCODEC_RAS_Header& h) {
    Stream& s = m_stream;
    const bool ok = s.WriteUInt32BE(h.magic) && s.WriteUInt32BE(h.width) && s.WriteUInt32BE(h.height) &&
                    s.WriteUInt32BE(h.depth) && s.WriteUInt32BE(h.length) && s.WriteUInt32BE(h.type) &&
                    s.WriteUInt32BE(h.mapType) && s.WriteUInt32BE(h.mapLength);
    return ok ? 0 : 2;
}

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessRASSave<Stream>& job) {
    process.SetStatusF(0, "Encoding %s image", "RAS");
    LImageBuffer converted;
    // converted holds a copy when the image is in another format; a null answer gives 2.
    const LImageBuffer* image = LCodecImageInFormat(job.m_image, kPixelFormatB8G8R8, converted);
    if (image == nullptr) return 2;
    LCODEC_RAS_Header h;
    h.magic = kRASMagic;
    h.width = uint32_t(image->GetWidthPixels());
    h.height = uint32_t(image->GetHeightPixels());
    h.depth = 24;
    // Type 1 is read back blue, green, red, the order B8G8R8 rows already have.
    h.type = 1;
    const uint64_t bytes = uint64_t(h.width) * 3;
    // Lines are padded to an even count: width 3 gives 9 bytes, stored as 10.
    const uint64_t line = bytes + (bytes & 1);
    // Standard files name their data's length; readers refuse 0 there.
    const uint64_t length = line * h.height;
    if (length > 0xFFFFFFFFu) return 2;
    h.length = uint32_t(length);
    const LProcessResult header = job.HeaderSave(h);
    if (header != 0) return header;
    // Zero-filled once; each memcpy covers only the pixel bytes, so the pad byte stays 0 on every
    // line.
    std::vector<unsigned char> buffer(line, 0);
    for (uint32_t y = 0; y < h.height; ++y) {
        memcpy(buffer.data(), image->GetData() + uint64_t(y) * image->GetWidthBytes(), bytes);
        if (job.m_stream.Write(buffer.data(), line) != line) return 2;
    }
    return 0;
}

// Instantiations for the buffer and file input streams and the byte-array and file output streams.
template class LProcessRASLoad<LInputStreamBuffer>;
template class LProcessRASLoad<LInputStreamFile>;
template class LProcessRASSave<LOutputStreamByteArray>;
template class LProcessRASSave<LOutputStreamFile>;
template LProcessResult Process(LProcessInterface&, LProcessRASLoad<LInputStreamBuffer>&);
template LProcessResult Process(LProcessInterface&, LProcessRASLoad<LInputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessRASSave<LOutputStreamByteArray>&);
template LProcessResult Process(LProcessInterface&, LProcessRASSave<LOutputStreamFile>&);
