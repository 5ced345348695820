/*
 * Reads PSD images with 8 or 16 bits per channel into B8G8R8 or B8G8R8A8 buffers. Process checks
 * the header, takes the palette or skips the colour mode section, picks the pixel format, checks
 * that the stream is long enough, allocates the image, skips two more sections and reads the
 * compression word. LPSDDecoder then yields each used channel's bytes in turn, as one literal run
 * for raw data or packet by packet through Packet. Each channel row goes into its byte of every
 * pixel, and channels past those the format uses are never read.
 */
#include "library/imagecodec/psd_reader.h"

#include <cstring>
#include <vector>

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/imagecodec/codec_progress.h"

template <class Stream>
bool LPSDDecoder<Stream>::Packet(unsigned char& value) {
    for (;;) {
        unsigned char header;
        // The stream ending at any point, in a header or in data, returns false.
        if (!m_stream.Byte(header)) return false;
        // Header bytes are signed: 0 to 127 start a literal run of h + 1 bytes, -1 to -127 repeat
        // the next byte 1 - h times, and -128 is skipped.
        const int h = int8_t(header);
        if (h == -128) continue;
        // m_run keeps the remainder with its sign: a positive value counts literal bytes still to
        // read, a negative one the copies of m_repeat still owed. For example, header 2 leaves 2
        // of 3 bytes and header -3 leaves 3 of 4 copies.
        if (h >= 0) {
            m_run = h;  // this byte and h more
            return m_stream.Byte(value);
        }
        if (!m_stream.Byte(m_repeat)) return false;
        m_run = h;  // 1 - h in all, this one handed out now
        value = m_repeat;
        return true;
    }
}

template <class Stream>
LProcessResult LProcessPSDLoad<Stream>::HeaderLoad(LCODEC_PSD_Header& h) {
    Stream& s = m_stream;
    unsigned short mode;
    // Fields are big-endian and read in file order, height before width.
    if (s.Read(h.signature, 4) != 4 || memcmp(h.signature, "8BPS", 4) != 0) return 2;
    if (!s.ReadUInt16BE(h.version) || h.version != 1) return 2;
    if (s.Read(h.reserved, 6) != 6) return 2;
    // All six reserved bytes must be zero.
    for (unsigned char b : h.reserved) {
        if (b != 0) return 2;
    }
    if (!s.ReadUInt16BE(h.channels) || h.channels < 1 || h.channels > 24) return 2;
    if (!s.ReadUInt32BE(h.height) || h.height < 1 || h.height > 30000) return 2;
    if (!s.ReadUInt32BE(h.width) || h.width < 1 || h.width > 30000) return 2;
    if (!s.ReadUInt16BE(h.depth) || (h.depth != 1 && h.depth != 8 && h.depth != 16)) return 2;
    // The colour mode is stored unchecked; GetPixelFormat decides which modes are accepted.
    if (!s.ReadUInt16BE(mode)) return 2;
    h.colourMode = mode;
    return 0;
}

template <class Stream>
LProcessResult LProcessPSDLoad<Stream>::ReadPalette(LPalette<LPFB8G8R8>& palette) {
    unsigned int length;
    // The palette is planar (256 reds, then 256 greens, then 256 blues), so only a length of 768
    // is accepted.
    if (!m_stream.ReadUInt32BE(length) || length != 768) return 2;
    unsigned char bytes[768];
    if (m_stream.Read(bytes, sizeof bytes) != sizeof bytes) return 2;
    for (int i = 0; i < 256; ++i) {
        palette[size_t(i)].SetR(bytes[i]);
        palette[size_t(i)].SetG(bytes[256 + i]);
        palette[size_t(i)].SetB(bytes[512 + i]);
    }
    return 0;
}

template <class Stream>
void LProcessPSDLoad<Stream>::SkipDataSection() {
    unsigned int length = 0;
    // A failed length read leaves 0, and the seek then moves nothing.
    m_stream.ReadUInt32BE(length);
    m_stream.SeekOffset64(int64_t(length));
}

template <class Stream>
int LProcessPSDLoad<Stream>::GetPixelFormat(int mode, int depth, int channels) {
    // Depth 1 passes the header check but is refused here.
    if (depth != 8 && depth != 16) return -1;
    switch (mode) {
        // Mode 1 with a second channel, and modes 3 and 4 with more than their colour channels,
        // gain an alpha byte; mode 2 needs one 8-bit channel.
        case 1: return channels == 1 ? kPixelFormatB8G8R8 : kPixelFormatB8G8R8A8;
        case 2: return depth == 8 && channels == 1 ? kPixelFormatB8G8R8 : -1;
        case 3: return channels < 3 ? -1 : channels == 3 ? kPixelFormatB8G8R8 : kPixelFormatB8G8R8A8;
        case 4: return channels < 4 ? -1 : channels == 4 ? kPixelFormatB8G8R8 : kPixelFormatB8G8R8A8;
        default: return -1;
    }
}

namespace {

// A section of 2^31 bytes or more cannot be skipped by a 32-bit offset.
template <class Stream>
bool PeekSectionFits(Stream& stream) {
    unsigned char length[4];
    if (stream.Peek(length, 4) != 4) return true;
    // Only the first, most significant byte is checked, so 0x80 00 00 00 is refused. A stream too
    // short to peek is left to the reads that follow.
    return length[0] < 0x80;
}

}  // namespace

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessPSDLoad<Stream>& job) {
    process.SetStatusF(0, "Decoding %s image", "PSD");
    LCODEC_PSD_Header h;
    const LProcessResult header = job.HeaderLoad(h);
    if (header != 0) return header;
    LPalette<LPFB8G8R8> palette(256);
    if (h.colourMode == 2) {
        if (job.ReadPalette(palette) != 0) return 2;
    } else {
        if (!PeekSectionFits(job.m_stream)) return 2;
        job.SkipDataSection();
    }
    const int format = LProcessPSDLoad<Stream>::GetPixelFormat(int(h.colourMode), h.depth, h.channels);
    if (format < 0) return 2;
    const int mode = int(h.colourMode);
    // used counts the channels read: the colour ones plus at most one for alpha. Any further
    // channels are never read.
    const int used = mode == 1 ? (h.channels == 1 ? 1 : 2) : mode == 2 ? 1 : mode == 3 ? (h.channels == 3 ? 3 : 4)
                                                                                       : (h.channels == 4 ? 4 : 5);
    // Raw samples must all be there; PackBits gives at most 128 bytes for 2.
    const uint64_t samples = (uint64_t(h.width) * h.depth + 7) / 8 * h.height * used;
    // At most 128 bytes out of 2 means the stream must hold a 64th of the raw size: 1000 by 1000
    // at 8 bits with 3 channels needs 46875 bytes.
    if (LCodecBytesLeft(job.m_stream) < samples / 64) return 2;
    LImageBuffer& image = job.m_image;
    image.AllocateNewBuffer(LImageFormat(pixelformat_t(format), int(h.width), int(h.height)));
    // A failed allocation leaves no data and ends the load with 2.
    if (image.GetData() == nullptr) return 2;
    for (int section = 0; section < 2; ++section) {
        if (!PeekSectionFits(job.m_stream)) return 2;
        job.SkipDataSection();
    }

    unsigned short compression;
    // 0 is raw and 1 is PackBits; anything else is refused.
    if (!job.m_stream.ReadUInt16BE(compression) || compression > 1) return 2;
    LCodecByteReader<Stream> in(job.m_stream);
    LPSDDecoder<Stream> decoder(in, h.depth == 16);
    const uint64_t width = h.width;
    const uint64_t height = h.height;
    if (compression == 0) {
        // Raw data is handed out as one literal run covering every used channel's rows.
        decoder.m_run = int64_t((width * h.depth + 7) / 8 * height * used);
    } else {
        // PackBits data starts with two bytes for each row of every channel in the file, not just
        // the used ones. They are read and dropped because the decoder takes packets in order.
        for (uint64_t i = 0; i < height * h.channels * 2; ++i) {
            unsigned char skipped;
            if (!in.Byte(skipped)) return 2;
        }
    }

    process.SetProgress(0);
    if (process.IsToStop()) return 1;
    // Each row of each used channel advances by one step, so the steps add up to 1.
    LCodecProgress progress(process, 1.0 / double(height * used));
    const int pixel = format == kPixelFormatB8G8R8A8 ? 4 : 3;
    // Channels 0 to 2 go to bytes 2, 1 and 0, which puts red, green and blue in B8G8R8 order; a
    // fourth or fifth channel placed by this table goes to the alpha byte 3.
    static const int kPlacement[5] = {2, 1, 0, 3, 3};
    // One row of one channel at a time: its samples, then into the pixels.
    const size_t sampleBytes = h.depth == 16 ? 2 : 1;
    std::vector<unsigned char> row(width * sampleBytes);
    for (int channel = 0; channel < used; ++channel) {
        for (uint64_t y = 0; y < height; ++y) {
            if (!decoder.Read(row.data(), row.size())) return 2;
            const unsigned char* v = row.data();  // the high byte of a 16-bit sample comes first
            unsigned char* p = image.GetData() + y * image.GetWidthBytes();
            if (mode == 1 && channel == 0) {
                // At a 16-bit depth v steps two bytes, so only each sample's high byte is kept.
                for (uint64_t x = 0; x < width; ++x, p += pixel, v += sampleBytes) p[0] = p[1] = p[2] = *v;
            } else if (mode == 2) {
                for (uint64_t x = 0; x < width; ++x, p += pixel, v += sampleBytes) {
                    const LPFB8G8R8& entry = palette[*v];
                    p[0] = entry.GetB();
                    p[1] = entry.GetG();
                    p[2] = entry.GetR();
                }
            } else if (mode == 4 && channel == 3) {
                for (uint64_t x = 0; x < width; ++x, p += pixel, v += sampleBytes) {
                    // This runs after channels 0 to 2 have filled the pixel, and it scales them by
                    // the channel: (p * v * 257 + 255) >> 16 is about p * v / 255, so 255 with 255
                    // gives 255 and 128 with 128 gives 64.
                    for (int i = 0; i < 3; ++i) p[i] = uint8_t((uint32_t(p[i]) * *v * 257 + 255) >> 16);
                }
            } else {
                const int at = mode == 1 ? 3 : kPlacement[channel];
                for (uint64_t x = 0; x < width; ++x, p += pixel, v += sampleBytes) p[at] = *v;
            }
            if (progress.Advance()) return 1;
        }
    }
    // Set only on success, from the file's channel count rather than the channels read.
    job.m_bitsPerPixel = h.channels * h.depth;
    return 0;
}

template class LPSDDecoder<LInputStreamBuffer>;
template class LPSDDecoder<LInputStreamFile>;
template class LProcessPSDLoad<LInputStreamBuffer>;
template class LProcessPSDLoad<LInputStreamFile>;
template LProcessResult Process(LProcessInterface&, LProcessPSDLoad<LInputStreamBuffer>&);
template LProcessResult Process(LProcessInterface&, LProcessPSDLoad<LInputStreamFile>&);
