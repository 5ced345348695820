/*
 * Decodes the six portable anymap variants into B8G8R8 images and encodes an image into the
 * variant its settings name. Load reads the header through the byte reader m_in, checks that the
 * stream holds enough bytes for every sample, allocates the image, then hands off to one pixel
 * reader. The text readers go through ReadText with a per-pixel lambda; the binary greymap and
 * pixmap readers go through ReadBinary, which narrows samples to 8 bits by table or by a fixed
 * multiply and swaps them into B, G, R order. Process runs Load, then Finish on m_in whatever Load
 * returned. Results are 0 when done, 1 when asked to stop and 2 for bad or short input.
 */
#include "library/imagecodec/pnm_codec.h"

#include <cstdio>
#include <cstring>
#include <vector>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"
#include "library/image/iterate/image_iterator.h"
#include "library/image/process/black_and_white.h"
#include "library/imagecodec/codec_byte_reader.h"

namespace {

// Every byte up to 32 separates tokens, not just space, tab and line ends.
bool IsWhitespace(unsigned char c) { return c <= 32; }

// One entry per value of entries; those above maxval count as maxval.
std::vector<unsigned char> ScaleTable(int maxval, size_t entries) {
    // Entries start at 255, so any index past maxval maps to full level. Up to maxval the level is
    // v * 255 / maxval rounded down, e.g. maxval 15 turns 7 into 119. The product is taken in 64
    // bits, and maxval 0 never gets here because Load refuses it.
    std::vector<unsigned char> table(entries, 255);
    for (size_t v = 0; v < entries && v <= size_t(maxval); ++v) table[v] = uint8_t(int64_t(v) * 255 / maxval);
    return table;
}

// Text samples may exceed the table's maxval + 1 entries; such values become 255, like the table's
// own top entries.
unsigned char Scale(const std::vector<unsigned char>& table, uint32_t v) {
    return v < table.size() ? table[v] : 255;
}

// Reports whole blocks of about a hundredth of the rows.
class BlockProgress {
public:
    // A block is ceil(height / 100) rows of pixels, and each block adds its share of the rows. For
    // 250 rows of 10 pixels a block is 3 rows or 30 pixels and adds 0.012, so the last whole block
    // reports 0.996 and the caller sets 1 at the end.
    BlockProgress(LProcessInterface& process, int width, int height)
        : m_process(process),
          m_pixelsPerBlock(uint64_t((height + 99) / 100) * uint64_t(width)),
          m_step(double((height + 99) / 100) / height) {}

    // After each pixel (or n of them); true when asked to stop.
    bool Pixels(uint64_t n) {
        m_pixels += n;
        while (m_pixels >= m_pixelsPerBlock) {
            m_pixels -= m_pixelsPerBlock;
            m_progress += m_step;
            // The stop request is checked before each report, so a stop ends the read at the first
            // block boundary after it.
            if (m_process.IsToStop()) return true;
            m_process.SetProgress(m_progress);
        }
        return false;
    }

private:
    LProcessInterface& m_process;
    uint64_t m_pixelsPerBlock;
    double m_step;
    uint64_t m_pixels = 0;
    double m_progress = 0;
};

// The image is B8G8R8, so a grey level goes into all three bytes.
void PutGrey(unsigned char* p, unsigned char level) { p[0] = p[1] = p[2] = level; }

// R, G, B pixels from in become B, G, R at out.
void CopySwapRedBlueScalar(unsigned char* out, const unsigned char* in, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i, in += 3, out += 3) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
    }
}

#if defined(__x86_64__)
// Four pixels a step: a 16-byte shuffle whose last four bytes are rewritten
// by the next step. Reading one buffer and writing another keeps each load
// clear of the store before it, which would stall the loads if they overlapped.
__attribute__((target("ssse3"))) void CopySwapRedBlueSSSE3(unsigned char* out, const unsigned char* in,
                                                           size_t pixels) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 12, 13, 14, 15);
    size_t i = 0;
    // A step reads and writes 16 bytes from byte 3 * i, which stays inside the 3 * pixels bytes
    // only while i + 6 <= pixels. For 10 pixels the steps run at 0 and 4 (bytes 12 to 27 of 30),
    // and the scalar tail does pixels 8 and 9.
    for (; i + 6 <= pixels; i += 4) {
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * i), _mm_shuffle_epi8(source, order));
    }
    // The tail starts at the first pixel no step finished and covers at most five pixels,
    // rewriting the bytes the last step copied unchanged.
    CopySwapRedBlueScalar(out + 3 * i, in + 3 * i, pixels - i);
}
#endif

void CopySwapRedBlue(unsigned char* out, const unsigned char* in, size_t pixels) {
#if defined(__x86_64__)
    // The CPU check runs once, on the first call, and its result is kept in the static.
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3) {
        CopySwapRedBlueSSSE3(out, in, pixels);
        return;
    }
#endif
    CopySwapRedBlueScalar(out, in, pixels);
}

// Big-endian 16-bit samples of maxval 65535 to 8 bits: v * 255 / 65535 is
// v / 257, which (v * 0xFF01) >> 24 gives exactly for every 16-bit v.
void NarrowFullRange16(unsigned char* out, const unsigned char* in, size_t samples) {
    size_t i = 0;
#if defined(__x86_64__)
    // SSE2 is part of every x86-64 CPU, so this path needs no CPU check; the unsigned multiply
    // below reads 0xFF01 by its bit pattern.
    const __m128i magic = _mm_set1_epi16(short(0xFF01));
    auto scaled = [&magic](const unsigned char* at) {
        const __m128i big = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        // Swapping the two bytes of each lane makes the big-endian samples native 16-bit values.
        // The unsigned high multiply gives (v * 0xFF01) >> 16, and the shift by 8 completes the >>
        // 24: 65535 gives 255, 257 gives 1 and 256 gives 0.
        const __m128i value = _mm_or_si128(_mm_slli_epi16(big, 8), _mm_srli_epi16(big, 8));
        return _mm_srli_epi16(_mm_mulhi_epu16(value, magic), 8);
    };
    for (; i + 16 <= samples; i += 16) {
        // Sixteen samples (32 bytes in) make one 16-byte store; each result is at most 255, so the
        // unsigned saturating pack loses nothing.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(scaled(in + 2 * i), scaled(in + 2 * i + 16)));
    }
#endif
    // The same arithmetic one sample at a time, for what the 16-sample steps leave and on other
    // targets.
    for (; i < samples; ++i) out[i] = uint8_t((uint32_t(in[2 * i]) << 8 | in[2 * i + 1]) * 0xFF01u >> 24);
}

void Narrow16(unsigned char* out, const unsigned char* in, size_t samples, const std::vector<unsigned char>& table) {
    // The table has 65536 entries, so every big-endian 16-bit value indexes it directly.
    for (size_t i = 0; i < samples; ++i) out[i] = table[size_t(in[2 * i]) << 8 | in[2 * i + 1]];
}

void Narrow8(unsigned char* out, const unsigned char* in, size_t samples, const std::vector<unsigned char>& table) {
    for (size_t i = 0; i < samples; ++i) out[i] = table[in[i]];
}

}  // namespace


template <class Stream>
bool LProcessPNMLoad<Stream>::ReadFileType(LPNM_FileType& type) {
    unsigned char p, digit;
    if (!m_in.Byte(p) || p != 'P' || !m_in.Byte(digit)) return false;
    // The digits '1' to '6' give 0 to 5; any other byte after 'P' falls outside that range and is
    // refused.
    type = int(digit) - '1';
    return type >= 0 && type <= 5;
}

template <class Stream>
bool LProcessPNMLoad<Stream>::SkipWhitespaceOrComment() {
    unsigned char c;
    // The stream's end outside a comment stops the loop with success; only an end before a
    // comment's line feed fails.
    while (m_in.PeekByte(c) && (IsWhitespace(c) || c == '#')) {
        m_in.Byte(c);
        if (c != '#') continue;
        do {
            if (!m_in.Byte(c)) return false;
        } while (c != '\n');
    }
    return true;
}

template <class Stream>
bool LProcessPNMLoad<Stream>::ReadNumberASCII(int& number) {
    number = 0;
    bool any = false;
    unsigned char c;
    while (m_in.PeekByte(c) && c >= '0' && c <= '9') {
        m_in.Byte(c);
        // The check keeps number * 10 + digit within 2147483647. For 2147483648 the last digit
        // meets 214748364 against (2147483647 - 8) / 10 = 214748363 and fails.
        if (number > (0x7FFFFFFF - (c - '0')) / 10) return false;
        number = number * 10 + (c - '0');
        any = true;
    }
    return any;
}

template <class Stream>
bool LProcessPNMLoad<Stream>::SkipSingleWhitespace() {
    unsigned char c;
    // Binary rasters begin right after the one byte that ends the header, so any further
    // whitespace is read as pixel data.
    return m_in.Byte(c) && IsWhitespace(c);
}

// The text readers: sample(reader, pixel) reads one pixel's samples; after
// each pixel the whitespace or comment that follows is skipped.
template <class Stream>
template <class Sample>
LProcessResult LProcessPNMLoad<Stream>::ReadText(LProcessInterface& process, LImageBuffer& image, int, Sample sample) {
    // The sample count is not used here; each lambda reads its own samples.
    process.SetProgress(0);
    if (process.IsToStop()) return 1;
    if (!image.IsValid()) return 0;
    const int width = image.GetWidthPixels();
    const int height = image.GetHeightPixels();
    BlockProgress progress(process, width, height);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = image.GetData() + uint64_t(y) * image.GetWidthBytes();
        for (int x = 0; x < width; ++x) {
            // A sample that is missing or not a number ends the read with 2.
            if (!sample(row + 3 * x)) return 2;
            // Skipping fails only when the stream ends inside a comment. That is accepted after
            // the last pixel only, so a final comment without a line feed still leaves a complete
            // image.
            if (!SkipWhitespaceOrComment()) return y == height - 1 && x == width - 1 ? 0 : 2;
            if (progress.Pixels(1)) return 1;
        }
    }
    process.SetProgress(1);
    return 0;
}

template <class Stream>
LProcessResult LProcessPNMLoad<Stream>::ReadPixelsPBMASCII(LProcessInterface& process, LImageBuffer& image) {
    return ReadText(process, image, 1, [this](unsigned char* p) {
        // One byte is one pixel, so plain bitmap digits may also be packed with no whitespace
        // between them; 1 is black and 0 white.
        unsigned char c;
        if (!m_in.Byte(c) || (c != '0' && c != '1')) return false;
        PutGrey(p, c == '0' ? 255 : 0);
        return true;
    });
}

template <class Stream>
LProcessResult LProcessPNMLoad<Stream>::ReadPixelsPGMASCII(LProcessInterface& process, LImageBuffer& image,
                                                          int maxval) {
    // maxval + 1 entries cover every allowed value; Scale handles larger ones.
    const std::vector<unsigned char> table = ScaleTable(maxval, size_t(maxval) + 1);
    return ReadText(process, image, 1, [this, &table](unsigned char* p) {
        int v;
        if (!ReadNumberASCII(v)) return false;
        PutGrey(p, Scale(table, uint32_t(v)));
        return true;
    });
}

template <class Stream>
LProcessResult LProcessPNMLoad<Stream>::ReadPixelsPPMASCII(LProcessInterface& process, LImageBuffer& image,
                                                          int maxval) {
    const std::vector<unsigned char> table = ScaleTable(maxval, size_t(maxval) + 1);
    return ReadText(process, image, 3, [this, &table](unsigned char* p) {
        int r, g, b;
        if (!ReadNumberASCII(r) || !SkipWhitespaceOrComment() || !ReadNumberASCII(g) ||
            !SkipWhitespaceOrComment() || !ReadNumberASCII(b)) {
            return false;
        }
        // Samples arrive red, green, blue and are stored blue first to match B8G8R8; ReadText
        // skips what follows the blue.
        p[0] = Scale(table, uint32_t(b));
        p[1] = Scale(table, uint32_t(g));
        p[2] = Scale(table, uint32_t(r));
        return true;
    });
}

template <class Stream>
LProcessResult LProcessPNMLoad<Stream>::ReadPixelsPBMRaw(LProcessInterface& process, LImageBuffer& image) {
    process.SetProgress(0);
    if (process.IsToStop()) return 1;
    if (!image.IsValid()) return 0;
    const int width = image.GetWidthPixels();
    const int height = image.GetHeightPixels();
    // Each row is padded to a whole byte: a width of 10 takes 2 bytes, with the last 6 bits
    // unused.
    const size_t rowBytes = size_t(width) / 8 + (width % 8 != 0 ? 1 : 0);
    std::vector<unsigned char> bits(rowBytes);
    double progress = 0;
    double reported = 0;
    for (int y = 0; y < height; ++y) {
        if (m_in.Read(bits.data(), rowBytes) != rowBytes) return 2;
        unsigned char* row = image.GetData() + uint64_t(y) * image.GetWidthBytes();
        // Bits are taken from the most significant down, and a set bit is black.
        for (int x = 0; x < width; ++x) PutGrey(row + 3 * x, (bits[size_t(x) / 8] >> (7 - x % 8) & 1) != 0 ? 0 : 255);
        // Progress is reported only after it has grown by a hundredth since the last report, and
        // the stop request is checked only then.
        progress += 1.0 / height;
        if (progress - reported >= 0.01) {
            if (process.IsToStop()) return 1;
            process.SetProgress(progress);
            reported = progress;
        }
    }
    return 0;
}

// Each row is taken whole (where it lies, when it can be), its samples
// brought to 8 bits, then laid out as B, G, R pixels.
template <class Stream>
LProcessResult LProcessPNMLoad<Stream>::ReadBinary(LProcessInterface& process, LImageBuffer& image, int maxval,
                                                  int samples, int bytes) {
    process.SetProgress(0);
    if (process.IsToStop()) return 1;
    if (!image.IsValid()) return 0;
    const int width = image.GetWidthPixels();
    const int height = image.GetHeightPixels();
    // One file row: for example, a 100-pixel pixmap row with 2-byte samples is 300 samples in 600
    // bytes.
    const size_t rowSamples = size_t(width) * samples;
    const size_t rowBytes = rowSamples * bytes;
    // Only 8-bit samples with maximum 255 are used as read. 16-bit samples with maximum 65535 use
    // the fixed multiply, and every other case goes through a 256- or 65536-entry table.
    const bool identity = bytes == 1 && maxval == 255;
    const bool fullRange16 = bytes == 2 && maxval == 65535;
    const std::vector<unsigned char> table =
        identity || fullRange16 ? std::vector<unsigned char>() : ScaleTable(maxval, bytes == 1 ? 256 : 65536);
    std::vector<unsigned char> line(rowBytes);
    // No narrowed copy is needed when the bytes are already 8-bit levels.
    std::vector<unsigned char> narrowed(identity ? 0 : rowSamples);
    BlockProgress progress(process, width, height);
    for (int y = 0; y < height; ++y) {
        // Take returns a pointer to the row, either where it lies or copied into line; null means
        // the stream ran short, and the load fails with 2.
        const unsigned char* in = m_in.Take(rowBytes, line.data());
        if (in == nullptr) return 2;
        if (fullRange16) {
            NarrowFullRange16(narrowed.data(), in, rowSamples);
        } else if (bytes == 2) {
            Narrow16(narrowed.data(), in, rowSamples, table);
        } else if (!identity) {
            Narrow8(narrowed.data(), in, rowSamples, table);
        }
        const unsigned char* eight = identity ? in : narrowed.data();
        unsigned char* row = image.GetData() + uint64_t(y) * image.GetWidthBytes();
        if (samples == 3) {
            CopySwapRedBlue(row, eight, size_t(width));
        } else {
            // Greymap levels are spread into all three bytes of each pixel.
            for (int x = 0; x < width; ++x) PutGrey(row + 3 * x, eight[x]);
        }
        if (progress.Pixels(uint64_t(width))) return 1;
    }
    process.SetProgress(1);
    return 0;
}

template <class Stream>
LProcessResult LProcessPNMLoad<Stream>::ReadPixelsPGMRaw8bpp(LProcessInterface& process, LImageBuffer& image,
                                                            int maxval) {
    // The last two arguments are samples per pixel and bytes per sample.
    return ReadBinary(process, image, maxval, 1, 1);
}

template <class Stream>
LProcessResult LProcessPNMLoad<Stream>::ReadPixelsPGMRaw16bpp(LProcessInterface& process, LImageBuffer& image,
                                                             int maxval) {
    return ReadBinary(process, image, maxval, 1, 2);
}

template <class Stream>
LProcessResult LProcessPNMLoad<Stream>::ReadPixelsPPMRaw24bpp(LProcessInterface& process, LImageBuffer& image,
                                                             int maxval) {
    return ReadBinary(process, image, maxval, 3, 1);
}

template <class Stream>
LProcessResult LProcessPNMLoad<Stream>::ReadPixelsPPMRaw48bpp(LProcessInterface& process, LImageBuffer& image,
                                                             int maxval) {
    return ReadBinary(process, image, maxval, 3, 2);
}

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessPNMLoad<Stream>& job) {
    // Finish runs whatever Load returned, so the stream gets back what m_in read ahead after a
    // failure or stop as well.
    const LProcessResult result = job.Load(process);
    job.m_in.Finish();
    return result;
}

template <class Stream>
LProcessResult LProcessPNMLoad<Stream>::Load(LProcessInterface& process) {
    LProcessPNMLoad<Stream>& job = *this;
    process.SetStatusF(0, "Decoding %s image", "PNM");
    LPNM_FileType type;
    int width, height;
    // Bitmaps have no maximum in the header; a value of 1 keeps wide false for them.
    int maxval = 1;
    if (!job.ReadFileType(type) || !job.SkipWhitespaceOrComment() || !job.ReadNumberASCII(width) ||
        !job.SkipWhitespaceOrComment() || !job.ReadNumberASCII(height)) {
        return 2;
    }
    // Types 0 and 3 are the bitmaps.
    const bool bitmap = type == 0 || type == 3;
    if (!bitmap) {
        // A maximum of 0 scales nothing.
        if (!job.SkipWhitespaceOrComment() || !job.ReadNumberASCII(maxval) || maxval > 65535 || maxval == 0) return 2;
    }
    // Binary types take exactly one whitespace byte before the raster; text types may have any
    // whitespace and comments there.
    if (type >= 3 ? !job.SkipSingleWhitespace() : !job.SkipWhitespaceOrComment()) return 2;
    const bool wide = maxval >= 256;
    switch (type) {
        case 0:
        case 3: job.m_bitsPerPixel = 1; break;
        case 1:
        // A maximum of 256 or more means two bytes per sample in the binary variants, and the
        // reported depth becomes 16 or 48.
        case 4: job.m_bitsPerPixel = wide ? 16 : 8; break;
        default: job.m_bitsPerPixel = wide ? 48 : 24; break;
    }
    // Every sample must be there: a byte at least, in text.
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    const uint64_t samples = type == 0 ? pixels : type == 3 ? (uint64_t(width) + 7) / 8 * uint64_t(height)
                                                            : pixels * (type == 1 || type == 4 ? 1 : 3);
    // Only binary samples double for two bytes. For example, a binary pixmap of 100 by 50 with
    // maximum 1000 needs 30000 bytes, while the same text pixmap needs 15000.
    const uint64_t bytes = type >= 4 && wide ? 2 * samples : samples;
    // The check comes before the allocation, so a short stream naming a huge image allocates
    // nothing.
    if (job.m_in.Left() < bytes) return 2;
    LImageBuffer& image = job.m_image;
    image.AllocateNewBuffer(LImageFormat(kPixelFormatB8G8R8, width, height));
    switch (type) {
        case 0: return job.ReadPixelsPBMASCII(process, image);
        case 1: return job.ReadPixelsPGMASCII(process, image, maxval);
        case 2: return job.ReadPixelsPPMASCII(process, image, maxval);
        case 3: return job.ReadPixelsPBMRaw(process, image);
        case 4: return wide ? job.ReadPixelsPGMRaw16bpp(process, image, maxval)
                            : job.ReadPixelsPGMRaw8bpp(process, image, maxval);
        default: return wide ? job.ReadPixelsPPMRaw48bpp(process, image, maxval)
                             : job.ReadPixelsPPMRaw24bpp(process, image, maxval);
    }
}

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessPNMSave<Stream>& job) {
    // Types 0 to 5 give the magic digits 1 to 6; any other type fails before anything is written.
    const int t = job.m_settings.GetPNMType();
    if (t < 0 || t > 5) return 2;
    const int magic = t + 1;
    const bool bitmap = magic == 1 || magic == 4;
    const bool greymap = magic == 2 || magic == 5;
    const bool text = t < 3;
    process.SetStatusF(0, "Encoding %s image", "PNM");
    const LImageBuffer& source = job.m_image;
    const int width = source.GetWidthPixels();
    const int height = source.GetHeightPixels();
    Stream& s = job.m_stream;
    char header[64];
    // Bitmaps have no maximum line; all other variants declare 255 because samples are written
    // with 8 bits.
    const int length = bitmap ? snprintf(header, sizeof header, "P%d\n%d %d\n", magic, width, height)
                              : snprintf(header, sizeof header, "P%d\n%d %d\n255\n", magic, width, height);
    if (s.Write(reinterpret_cast<const unsigned char*>(header), size_t(length)) != size_t(length)) return 2;

    LImageBuffer grey;
    const LImageBuffer* samples = &source;
    // Bitmaps and greymaps take their levels from a copy run through the black-and-white process,
    // leaving the source unchanged. Only the red component of that copy is used.
    if (bitmap || greymap) {
        grey.AllocateNewBuffer(source.GetFormat());
        if (!grey.IsValid() || !LImageBufferCopy(grey, source)) return 2;
        LImageProcessBlackAndWhite blackAndWhite;
        LApplyImageProcess(grey, blackAndWhite);
        samples = &grey;
    }
    const int perPixel = bitmap || greymap ? 1 : 3;
    const int threshold = job.m_settings.GetBinaryThreshold();
    std::vector<unsigned char> row(size_t(width) * perPixel);
    std::vector<unsigned char> out;
    const pixelformat_t format = samples->GetPixelFormat();
    // B8G8R8 and B8G8R8A8 rows are read directly with a stride of 3 or 4 bytes; any other format
    // goes through the iterator, which is advanced only in that case.
    const bool bytes = format == kPixelFormatB8G8R8 || format == kPixelFormatB8G8R8A8;
    const int pixel = format == kPixelFormatB8G8R8A8 ? 4 : 3;
    LImageConstIterator it(*samples, kLImageScanRowsTopLeftToRight);
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = samples->GetData() + uint64_t(y) * samples->GetWidthBytes();
        for (int x = 0; x < width; ++x) {
            unsigned char r, g, b;
            if (bytes) {
                b = in[pixel * x];
                g = in[pixel * x + 1];
                r = in[pixel * x + 2];
            } else {
                const LPixelColour c = it.Read();
                it.Next();
                r = c.GetRed();
                g = c.GetGreen();
                b = c.GetBlue();
            }
            if (perPixel == 3) {
                row[3 * size_t(x)] = r;
                row[3 * size_t(x) + 1] = g;
                row[3 * size_t(x) + 2] = b;
            } else {
                // A bitmap bit is 1 (black) when the level is below the threshold: with threshold
                // 128, level 127 writes 1 and level 128 writes 0.
                row[size_t(x)] = bitmap ? (r < threshold ? 1 : 0) : r;
            }
        }
        out.clear();
        if (text) {
            // Each value is at most 255, so " 255" and its terminator fit the 8-byte buffer.
            // Values are separated by spaces, and each image row ends with one line feed.
            char number[8];
            for (size_t i = 0; i < row.size(); ++i) {
                const int n = snprintf(number, sizeof number, i == 0 ? "%d" : " %d", row[i]);
                out.insert(out.end(), number, number + n);
            }
            out.push_back('\n');
        } else if (bitmap) {
            // Binary bitmap rows are padded to whole bytes with zero bits, most significant bit
            // first, matching the reader.
            out.assign((size_t(width) + 7) / 8, 0);
            for (int x = 0; x < width; ++x) out[size_t(x) / 8] |= uint8_t(row[size_t(x)] << (7 - x % 8));
        } else {
            out = row;
        }
        if (s.Write(out.data(), out.size()) != out.size()) return 2;
        // Progress is set after each row is written and the stop request is checked after that, so
        // a stop leaves the output ending at a row boundary.
        process.SetProgress(double(y + 1) / height);
        if (process.IsToStop()) return 1;
    }
    return 0;
}

// The template definitions live in this file, so only these stream types can be used with the
// loaders, savers and Process functions.
template class LProcessPNMLoad<LInputStreamBuffer>;
template class LProcessPNMLoad<LInputStreamFile>;
template class LProcessPNMSave<LOutputStreamByteArray>;
template class LProcessPNMSave<LOutputStreamFile>;
template LProcessResult Process(LProcessInterface&, LProcessPNMLoad<LInputStreamBuffer>&);
template LProcessResult Process(LProcessInterface&, LProcessPNMLoad<LInputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessPNMSave<LOutputStreamByteArray>&);
template LProcessResult Process(LProcessInterface&, LProcessPNMSave<LOutputStreamFile>&);
