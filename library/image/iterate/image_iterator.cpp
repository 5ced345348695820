/*
 * Implements the pixel iterators. Init turns one of eight scan orders into a pixel step, a line
 * step and a line length, so Next and Prev walk any row or column order by additions alone. Reads
 * and writes go through function pointers chosen per pixel format, which convert each layout to
 * and from LPixelColour; the 16-bit formats are widened through compile-time tables.
 * LImageIterator reuses the const walk and adds writers, and it keeps a nonzero count only when
 * its buffer's data is the pointer being walked.
 */
#include "library/image/iterate/image_iterator.h"

#include <cstdlib>

#include "library/image/buffer/image_buffer.h"

namespace {

// 5- and 6-bit fields widened to the nearest of v x 255 / 31 (or / 63):
// bit replication with its few off-by-one results put right.
struct WideningTables {
    unsigned char five[32];
    unsigned char six[64];
};

// Example: 5-bit 31 gives (31<<3)|(31>>2) = 248|7 = 255 and 0 gives 0, so both ends are exact; the
// adjustments then move only the listed results by one.
constexpr WideningTables MakeWideningTables() {
    WideningTables t{};
    for (int c = 0; c < 32; ++c) {
        int v = (c << 3) | (c >> 2);
        if (v == 24 || v == 57) v += 1;
        if (v == 198 || v == 231) v -= 1;
        t.five[c] = static_cast<unsigned char>(v);
    }
    for (int c = 0; c < 64; ++c) {
        int v = (c << 2) | (c >> 4);
        if (v >= 44 && v <= 60) v += 1;
        if (v >= 195 && v <= 211) v -= 1;
        t.six[c] = static_cast<unsigned char>(v);
    }
    return t;
}

constexpr WideningTables kWiden = MakeWideningTables();

// Little-endian 16-bit read, whatever the host byte order.
unsigned int Word(const unsigned char* p) { return p[0] | (p[1] << 8); }

void PutWord(unsigned char* p, unsigned int word) {
    p[0] = static_cast<unsigned char>(word);
    p[1] = static_cast<unsigned char>(word >> 8);
}

LPixelColour ReadB8G8R8A8(const LImageConstIterator& it) {
    const unsigned char* p = it.Address();
    return LPixelColour(p[2], p[1], p[0], p[3]);
}

LPixelColour ReadR8G8B8A8(const LImageConstIterator& it) {
    const unsigned char* p = it.Address();
    return LPixelColour(p[0], p[1], p[2], p[3]);
}

LPixelColour ReadB8G8R8(const LImageConstIterator& it) {
    const unsigned char* p = it.Address();
    return LPixelColour(p[2], p[1], p[0]);
}

LPixelColour ReadR8G8B8(const LImageConstIterator& it) {
    const unsigned char* p = it.Address();
    return LPixelColour(p[0], p[1], p[2]);
}

LPixelColour ReadB5G6R5(const LImageConstIterator& it) {
    const unsigned int w = Word(it.Address());
    // Red sits in bits 11..15, green in 5..10 and blue in 0..4.
    return LPixelColour(kWiden.five[(w >> 11) & 0x1F], kWiden.six[(w >> 5) & 0x3F], kWiden.five[w & 0x1F]);
}

// Red sits in bits 10..14, green in 5..9 and blue in 0..4; the callers decide the alpha from bit
// 15.
LPixelColour Read1555(unsigned int w, unsigned char alpha) {
    return LPixelColour(kWiden.five[(w >> 10) & 0x1F], kWiden.five[(w >> 5) & 0x1F], kWiden.five[w & 0x1F], alpha);
}

LPixelColour ReadB5G5R5A1(const LImageConstIterator& it) {
    const unsigned int w = Word(it.Address());
    return Read1555(w, (w & 0x8000) != 0 ? 255 : 0);
}

LPixelColour ReadB5G5R5X1(const LImageConstIterator& it) { return Read1555(Word(it.Address()), 255); }

// The byte as the packed value: blue, with green, red and alpha 0.
LPixelColour ReadI8(const LImageConstIterator& it) { return LPixelColour(uint32_t(*it.Address())); }

// Installed for unknown formats and by the default constructors; it never touches memory.
LPixelColour ReadInvalid(const LImageConstIterator&) { return LPixelColour(255, 0, 255, 255); }

void WriteB8G8R8A8(LImageIterator& it, LPixelColour c) {
    unsigned char* p = it.WritableAddress();
    p[0] = c.GetBlue();
    p[1] = c.GetGreen();
    p[2] = c.GetRed();
    p[3] = c.GetAlpha();
}

void WriteR8G8B8A8(LImageIterator& it, LPixelColour c) {
    unsigned char* p = it.WritableAddress();
    p[0] = c.GetRed();
    p[1] = c.GetGreen();
    p[2] = c.GetBlue();
    p[3] = c.GetAlpha();
}

void WriteB8G8R8(LImageIterator& it, LPixelColour c) {
    unsigned char* p = it.WritableAddress();
    p[0] = c.GetBlue();
    p[1] = c.GetGreen();
    p[2] = c.GetRed();
}

void WriteR8G8B8(LImageIterator& it, LPixelColour c) {
    unsigned char* p = it.WritableAddress();
    p[0] = c.GetRed();
    p[1] = c.GetGreen();
    p[2] = c.GetBlue();
}

void WriteB5G6R5(LImageIterator& it, LPixelColour c) {
    // Keeps the top 5, 6 and 5 bits of red, green and blue, truncating rather than rounding; e.g.
    // green 0xFF becomes 0x3F in bits 5..10.
    PutWord(it.WritableAddress(), ((c.GetRed() & 0xF8u) << 8) | ((c.GetGreen() & 0xFCu) << 3) | (c.GetBlue() >> 3));
}

// Bit 15 takes the alpha's top bit, in both 1-5-5-5 layouts.
void Write1555(LImageIterator& it, LPixelColour c) {
    PutWord(it.WritableAddress(), ((c.GetAlpha() & 0x80u) << 8) | ((c.GetRed() & 0xF8u) << 7) |
                                      ((c.GetGreen() & 0xF8u) << 2) | (c.GetBlue() >> 3));
}

// Stores blue only, the inverse of ReadI8.
void WriteI8(LImageIterator& it, LPixelColour c) { *it.WritableAddress() = c.GetBlue(); }

// Writes to unknown formats are dropped.
void WriteInvalid(LImageIterator&, LPixelColour) {}

// The order indexes Init's eight-entry walk table, so values outside 0..7 are rejected first.
bool IsKnownOrder(LImageScanOrder order) { return order >= 0 && order <= 7; }

}  // namespace

LImageConstIterator::LImageConstIterator() : m_reader(ReadInvalid) {}

LImageConstIterator::LImageConstIterator(const LImageBuffer& buffer, LImageScanOrder order) : m_reader(ReadInvalid) {
    InitFromBuffer(buffer, 0, 0, 0, 0, true, order);
}

LImageConstIterator::LImageConstIterator(const LImageBuffer& buffer, int left, int top, int width, int height,
                                         LImageScanOrder order)
    : m_reader(ReadInvalid) {
    InitFromBuffer(buffer, left, top, width, height, false, order);
}

// Returns false without setting up a walk when the buffer or order is unusable; the constructors
// ignore the result. With whole set, left, top, width and height are not used.
bool LImageConstIterator::InitFromBuffer(const LImageBuffer& buffer, int left, int top, int width, int height,
                                         bool whole, LImageScanOrder order) {
    if (!buffer.IsValid() || !IsKnownOrder(order)) return false;
    const unsigned char* data = buffer.GetData();
    if (data == nullptr || buffer.GetWidthBytes() >= 2147483647u || !buffer.IsStdIntAddressable()) return false;
    const int64_t stride = int64_t(buffer.GetWidthBytes());
    if (whole) {
        Init(data, buffer.GetPixelFormat(), stride, buffer.GetWidthPixels(), buffer.GetHeightPixels(), order);
        return true;
    }
    // A sub-rectangle must lie wholly inside the image; one that is partly outside is refused, not
    // clipped.
    if (width < 1 || height < 1 || left < 0 || top < 0) return false;
    if (int64_t(left) + width > buffer.GetWidthPixels() || int64_t(top) + height > buffer.GetHeightPixels()) {
        return false;
    }
    const int64_t pixelSize = GetPixelSizeForFormat(buffer.GetPixelFormat());
    Init(data, buffer.GetPixelFormat(), stride, width, height, order);
    // Every later offset is relative to the start, so moving the start moves the whole walk to the
    // sub-rectangle; e.g. left 2, top 1, 4-byte pixels, stride 40 adds 8+40=48.
    m_startOffset += left * pixelSize + top * stride;
    m_offset = m_startOffset;
    return true;
}

void LImageConstIterator::Init(const unsigned char* data, pixelformat_t pixelFormat, int64_t stride, int width,
                               int height, LImageScanOrder order) {
    // A zero dimension or an unknown order gives an empty walk with count 0.
    if (stride == 0 || width == 0 || height == 0 || !IsKnownOrder(order)) {
        m_count = 0;
        return;
    }
    // Signs are dropped, so direction comes only from the scan order.
    const int64_t w = std::llabs(width);
    const int64_t h = std::llabs(height);
    const int64_t s = std::llabs(stride);
    const int64_t p = GetPixelSizeForFormat(pixelFormat);
    struct Walk {
        bool columns;  // lines are columns
        bool fromRight;
        bool fromBottom;
    };
    // Indexed by scan order; columns means each line runs vertically.
    static constexpr Walk kWalks[8] = {
        {false, false, false}, {true, true, false}, {false, true, true}, {true, false, true},
        {true, false, false},  {false, false, true}, {true, true, true}, {false, true, false},
    };
    const Walk walk = kWalks[order];
    const int64_t across = walk.fromRight ? -p : p;
    const int64_t down = walk.fromBottom ? -s : s;
    m_pixelStep = walk.columns ? down : across;
    m_lineStep = walk.columns ? across : down;
    m_lineLength = int32_t(walk.columns ? h : w);
    // Added after the last pixel of a line to undo its pixel steps and take one line step. For a
    // 4x3 image with 4-byte pixels and stride 16, rows give 16-4*4=0. Columns give a pixel step of
    // 16, a line step of 4 and 3 pixels per line, so 4-48=-44, which takes offset 48 back to 4,
    // the top of the next column.
    m_lineAdjustment = m_lineStep - m_lineLength * m_pixelStep;
    m_count = uint32_t(w * h);
    m_data = data;
    // The walk starts at the far end of each reversed axis; e.g. fromRight with width 4 and 4-byte
    // pixels starts at 12.
    m_startOffset = (walk.fromRight ? (w - 1) * p : 0) + (walk.fromBottom ? (h - 1) * s : 0);
    m_offset = m_startOffset;
    m_index = 0;
    m_position = 0;
    SetPixelAccessorFunctionsForFormat(pixelFormat);
}

int LImageConstIterator::GetPixelSizeForFormat(pixelformat_t pixelFormat) {
    switch (pixelFormat) {
        case kPixelFormatB8G8R8A8:
        case kPixelFormatR8G8B8A8:
            return 4;
        case kPixelFormatB8G8R8:
        case kPixelFormatR8G8B8:
            return 3;
        case kPixelFormatB5G6R5:
        case kPixelFormatB5G5R5A1:
        case kPixelFormatB5G5R5X1:
            return 2;
        default:
            return 1;
    }
}

void LImageConstIterator::SetPixelAccessorFunctionsForFormat(pixelformat_t pixelFormat) {
    switch (pixelFormat) {
        case kPixelFormatB8G8R8A8: m_reader = ReadB8G8R8A8; break;
        case kPixelFormatR8G8B8A8: m_reader = ReadR8G8B8A8; break;
        case kPixelFormatB8G8R8: m_reader = ReadB8G8R8; break;
        case kPixelFormatR8G8B8: m_reader = ReadR8G8B8; break;
        case kPixelFormatB5G6R5: m_reader = ReadB5G6R5; break;
        case kPixelFormatB5G5R5A1: m_reader = ReadB5G5R5A1; break;
        case kPixelFormatB5G5R5X1: m_reader = ReadB5G5R5X1; break;
        case kPixelFormatI8: m_reader = ReadI8; break;
        default: m_reader = ReadInvalid; break;
    }
}

// Once the index reaches the count, further calls change nothing.
void LImageConstIterator::Next() {
    if (m_index >= m_count) return;
    m_offset += m_pixelStep;
    ++m_index;
    if (++m_position == m_lineLength) {
        m_position = 0;
        m_offset += m_lineAdjustment;
    }
}

// Stepping back from the first pixel stores 0xFFFFFFFF as a before-first marker; while that
// exceeds m_count, the next check makes later calls do nothing.
void LImageConstIterator::Prev() {
    if (m_index == 0) {
        m_index = 0xFFFFFFFFu;
        return;
    }
    if (m_index > m_count) return;  // already before the first pixel
    m_offset -= m_pixelStep;
    --m_index;
    if (m_position == 0) {
        m_position = m_lineLength - 1;
        m_offset -= m_lineAdjustment;
    } else {
        --m_position;
    }
}

// Takes a position along the line and a line number relative to the walk's start, not image x and
// y; nothing checks the range.
void LImageConstIterator::Seek(int column, int line) {
    m_position = column;
    m_offset = m_startOffset + int64_t(column) * m_pixelStep + int64_t(line) * m_lineStep;
    m_index = uint32_t(int64_t(column) + int64_t(line) * m_lineLength);
}

// Copies up to n colours, advancing past each one, and returns fewer than n when the walk ends.
int LImageConstIterator::Get(LPixelColour* colours, int n) {
    int read = 0;
    while (read < n && IsValid()) {
        colours[read++] = Read();
        Next();
    }
    return read;
}

LImageIterator::LImageIterator() : m_writer(WriteInvalid) {}

LImageIterator::LImageIterator(LImageBuffer& buffer, LImageScanOrder order) : LImageConstIterator(buffer, order) {
    InitWritable(buffer);
}

LImageIterator::LImageIterator(LImageBuffer& buffer, int left, int top, int width, int height, LImageScanOrder order)
    : LImageConstIterator(buffer, left, top, width, height, order) {
    InitWritable(buffer);
}

// The writable view is kept only when the buffer's data is the pointer the base walk was built on;
// otherwise the count drops to 0, so nothing can be written.
void LImageIterator::InitWritable(LImageBuffer& buffer) {
    m_writer = WriteInvalid;
    if (m_count == 0) return;
    m_writableData = buffer.GetData();
    if (m_writableData == nullptr || m_writableData != m_data) {
        m_count = 0;
        return;
    }
    SetPixelAccessorFunctionsForFormat(buffer.GetPixelFormat());
}

// Resets the reader as well, so the reader and the writer come from the same format; both 1-5-5-5
// layouts share Write1555.
void LImageIterator::SetPixelAccessorFunctionsForFormat(pixelformat_t pixelFormat) {
    LImageConstIterator::SetPixelAccessorFunctionsForFormat(pixelFormat);
    switch (pixelFormat) {
        case kPixelFormatB8G8R8A8: m_writer = WriteB8G8R8A8; break;
        case kPixelFormatR8G8B8A8: m_writer = WriteR8G8B8A8; break;
        case kPixelFormatB8G8R8: m_writer = WriteB8G8R8; break;
        case kPixelFormatR8G8B8: m_writer = WriteR8G8B8; break;
        case kPixelFormatB5G6R5: m_writer = WriteB5G6R5; break;
        case kPixelFormatB5G5R5A1:
        case kPixelFormatB5G5R5X1: m_writer = Write1555; break;
        case kPixelFormatI8: m_writer = WriteI8; break;
        default: m_writer = WriteInvalid; break;
    }
}
