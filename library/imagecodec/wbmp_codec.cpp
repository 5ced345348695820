/*
 * Reads and writes type-0 wireless bitmaps through a stream held by a job object. Loading parses
 * the header's multi-byte integers and checks that the stream holds every packed row. It then
 * expands each set bit into a white three-byte pixel and each clear bit into a black one. Saving
 * converts the image to B8G8R8 and writes the same header with WriteMultiByteInteger. It then
 * packs each row most significant bit first, choosing each bit from the pixel's luminance, a
 * periodic pattern and random draws.
 */
#include "library/imagecodec/wbmp_codec.h"

#include <cstring>
#include <vector>

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"
#include "library/imagecodec/codec_byte_reader.h"
#include "library/imagecodec/codec_convert.h"
#include "library/imagecodec/codec_progress.h"
#include "library/system/random.h"

template <class Stream>
LProcessResult LProcessWBMPLoad<Stream>::ReadMultiByteInteger(unsigned int& value) {
    // Each byte shifts the value up by seven bits and adds its own low seven; a set top bit means
    // another byte follows. Example: bytes 0x81 0x00 give (1 << 7) | 0 = 128.
    value = 0;
    unsigned char byte;
    // A stream that ends inside the integer, even after its first byte, yields 2.
    if (!m_stream.ReadUInt8(byte)) return 2;
    value |= byte & 0x7F;
    while ((byte & 0x80) != 0) {
        value <<= 7;
        if (!m_stream.ReadUInt8(byte)) return 2;
        value |= byte & 0x7F;
    }
    return 0;
}

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessWBMPLoad<Stream>& job) {
    process.SetStatusF(0, "Decoding %s image", "WBMP");
    unsigned int type, width, height;
    LProcessResult result = job.ReadMultiByteInteger(type);
    if (result != 0) return result;
    unsigned char fixed;
    // Only type 0 followed by a zero fixed-header byte is accepted; anything else returns 2 before
    // width and height are read.
    if (type != 0 || !job.m_stream.ReadUInt8(fixed) || fixed != 0) return 2;
    if ((result = job.ReadMultiByteInteger(width)) != 0 || (result = job.ReadMultiByteInteger(height)) != 0) {
        return result;
    }
    process.SetProgress(0);
    if (process.IsToStop()) return 1;
    // Every row must be there.
    if (LCodecBytesLeft(job.m_stream) < (uint64_t(width) + 7) / 8 * height) return 2;
    LImageBuffer& image = job.m_image;
    image.AllocateNewBuffer(LImageFormat(kPixelFormatB8G8R8, int32_t(width), int32_t(height)));
    if (!image.IsValid() || image.GetData() == nullptr) return 2;
    // Rows are packed to whole bytes: 9 pixels take 2 bytes, and the last 7 bits go unused.
    const size_t rowBytes = (size_t(width) + 7) / 8;
    std::vector<unsigned char> bits(rowBytes);
    LCodecProgress progress(process, 1.0 / height);
    for (unsigned int y = 0; y < height; ++y) {
        if (job.m_stream.Read(bits.data(), rowBytes) != rowBytes) return 2;
        unsigned char* row = image.GetData() + uint64_t(y) * image.GetWidthBytes();
        // Pixel x reads bit 7 - x % 8 of byte x / 8, so the first pixel is the top bit. A set bit
        // fills all three channels with 255.
        for (size_t x = 0; x < width; ++x) memset(row + 3 * x, (bits[x / 8] >> (7 - x % 8) & 1) != 0 ? 255 : 0, 3);
        // On a stop request the partly filled image is left as it is, with result 1.
        if (progress.Advance()) return 1;
    }
    job.m_bitsPerPixel = 2;
    return 0;
}

template <class Stream>
LProcessResult LProcessWBMPSave<Stream>::WriteMultiByteInteger(unsigned int value) {
    unsigned char groups[4];
    // The value is split into four 7-bit groups, least significant first.
    for (int i = 0; i < 4; ++i) groups[i] = uint8_t(value >> (7 * i) & 0x7F);
    int top = 3;
    while (top > 0 && groups[top] == 0) --top;
    for (int i = top; i >= 0; --i) {
        // Every group but the last carries the continuation bit. Example: 300 gives groups 44 and
        // 2, written as 0x82 0x2C.
        if (!m_stream.WriteUInt8(uint8_t(groups[i] | (i > 0 ? 0x80 : 0)))) return 2;
    }
    return 0;
}

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessWBMPSave<Stream>& job) {
    process.SetStatusF(0, "Encoding %s image", "WBMP");
    const int width = job.m_image.GetWidthPixels();
    const int height = job.m_image.GetHeightPixels();
    if (width >= (1 << 28) || height >= (1 << 28)) return 2;
    LImageBuffer converted;
    const LImageBuffer* image = LCodecImageInFormat(job.m_image, kPixelFormatB8G8R8, converted);
    // Null means the image could not be had in B8G8R8; nothing has been written yet.
    if (image == nullptr) return 2;
    LProcessResult result;
    if ((result = job.WriteMultiByteInteger(0)) != 0) return result;
    if (!job.m_stream.WriteUInt8(0)) return 2;
    if ((result = job.WriteMultiByteInteger(uint32_t(width))) != 0) return result;
    if ((result = job.WriteMultiByteInteger(uint32_t(height))) != 0) return result;

    const size_t rowBytes = (size_t(width) + 7) / 8;
    std::vector<unsigned char> bits(rowBytes);
    // n counts pixels over the whole image in row order, so the pattern below runs on across row
    // ends instead of restarting on each row.
    uint64_t n = 0;
    for (int y = 0; y < height; ++y) {
        std::fill(bits.begin(), bits.end(), 0);
        const unsigned char* row = image->GetData() + uint64_t(y) * image->GetWidthBytes();
        for (int x = 0; x < width; ++x, ++n) {
            const unsigned char* p = row + 3 * x;
            // Weights 0.11, 0.59 and 0.3 apply to bytes 0, 1 and 2 of the pixel; the sum lies in 0
            // to 1.
            const double luminance = p[0] / 255.0 * 0.11 + p[1] / 255.0 * 0.59 + p[2] / 255.0 * 0.3;
            const int r = LRandomInt();
            // For a non-negative r, (r % 1000) / 999 spans 0 to 1, so the threshold spans 0.25 to
            // 0.75.
            const double threshold = ((r % 1000) / 999.0 - 0.5) / 2 + 0.5;
            bool white;
            if (luminance <= 0.1) {
                white = false;
            } else if (luminance >= 0.9) {
                white = true;
            } else {
                // A pattern whose white share is the luminance, mixed with noise.
                const double a = luminance < 0.5 ? 1 : luminance / (1 - luminance);
                const double b = luminance < 0.5 ? (1 - luminance) / luminance : 1;
                const double period = a + b;
                const int32_t k = int32_t(uint32_t(uint64_t(double(n) / period)));
                const double position = double(n) - k * period;
                // A coin toss picks, per pixel, either the pattern's verdict or a comparison of
                // luminance with the random threshold.
                white = LRandomCoinToss() ? position < a : luminance > threshold;
            }
            if (white) bits[size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
        }
        // A short write returns 2 after the earlier rows have already reached the stream.
        if (job.m_stream.Write(bits.data(), rowBytes) != rowBytes) return 2;
    }
    return 0;
}

template class LProcessWBMPLoad<LInputStreamBuffer>;
template class LProcessWBMPLoad<LInputStreamFile>;
template class LProcessWBMPSave<LOutputStreamByteArray>;
template class LProcessWBMPSave<LOutputStreamFile>;
template LProcessResult Process(LProcessInterface&, LProcessWBMPLoad<LInputStreamBuffer>&);
template LProcessResult Process(LProcessInterface&, LProcessWBMPLoad<LInputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessWBMPSave<LOutputStreamByteArray>&);
template LProcessResult Process(LProcessInterface&, LProcessWBMPSave<LOutputStreamFile>&);
