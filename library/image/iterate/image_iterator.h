#pragma once
// Pixel iterators: visit every pixel of an image, or of a rectangle of it, in
// one of eight scan orders, reading and writing colours through a reader and
// a writer chosen once for the pixel format. The typed Read and Write hand
// over the pixel as one of the seven pixel types, unconverted.

#include <cstdint>
#include <cstring>

#include "library/image/format/pixel_colour.h"
#include "library/image/format/pixel_format.h"

class LImageBuffer;

// W x H pixels, stride S, P bytes a pixel; a line is a row or a column.
enum LImageScanOrder : int32_t {
    kLImageScanRowsTopLeftToRight = 0,       // start top left, +P, +S
    kLImageScanColumnsRightTopToBottom = 1,  // start top right, +S, -P
    kLImageScanRowsBottomRightToLeft = 2,    // start bottom right, -P, -S
    kLImageScanColumnsLeftBottomToTop = 3,   // start bottom left, -S, +P
    kLImageScanColumnsLeftTopToBottom = 4,   // start top left, +S, +P
    kLImageScanRowsBottomLeftToRight = 5,    // start bottom left, +P, -S
    kLImageScanColumnsRightBottomToTop = 6,  // start bottom right, -S, -P
    kLImageScanRowsTopRightToLeft = 7,       // start top right, -P, +S
};

class LImageConstIterator {
public:
    using Reader = LPixelColour (*)(const LImageConstIterator&);

    // An empty iterator: never valid, reads magenta.
    LImageConstIterator();
    // Empty unless the buffer has pixels, the order is one of the eight and
    // the rectangle has pixels and lies wholly inside the image.
    LImageConstIterator(const LImageBuffer& buffer, LImageScanOrder order);
    LImageConstIterator(const LImageBuffer& buffer, int left, int top, int width, int height, LImageScanOrder order);

    bool IsValid() const { return m_index < m_count; }
    void Next();
    // Before the first pixel the iterator is invalid and stays where it was.
    void Prev();
    // No range check: the caller stays inside the area.
    void Seek(int column, int line);

    LPixelColour Read() const { return m_reader(*this); }
    // Reads up to n colours while valid, advancing after each; the count read.
    int Get(LPixelColour* colours, int n);

    template <class Pixel>
    Pixel Read() const {
        Pixel pixel;
        memcpy(static_cast<void*>(&pixel), Address(), sizeof(Pixel));
        return pixel;
    }

    void Init(const unsigned char* data, pixelformat_t pixelFormat, int64_t stride, int width, int height,
              LImageScanOrder order);
    static int GetPixelSizeForFormat(pixelformat_t pixelFormat);
    void SetPixelAccessorFunctionsForFormat(pixelformat_t pixelFormat);
    // The start address minus data.
    int64_t GetInitOffset(const unsigned char* data) const { return (m_data + m_startOffset) - data; }

    const unsigned char* Address() const { return m_data + m_offset; }

protected:
    bool InitFromBuffer(const LImageBuffer& buffer, int left, int top, int width, int height, bool whole,
                        LImageScanOrder order);

    uint32_t m_count = 0;
    int32_t m_lineLength = 0;
    int64_t m_lineAdjustment = 0;
    int64_t m_pixelStep = 0;
    int64_t m_lineStep = 0;
    uint32_t m_index = 0;
    // Positions are kept as offsets from the data, so stepping before the
    // first pixel or past the last never forms an address outside the image.
    int64_t m_offset = 0;
    int32_t m_position = 0;
    Reader m_reader = nullptr;
    const unsigned char* m_data = nullptr;
    int64_t m_startOffset = 0;
};

class LImageIterator : public LImageConstIterator {
public:
    using Writer = void (*)(LImageIterator&, LPixelColour);

    // An empty iterator: never valid, writes nothing.
    LImageIterator();
    LImageIterator(LImageBuffer& buffer, LImageScanOrder order);
    LImageIterator(LImageBuffer& buffer, int left, int top, int width, int height, LImageScanOrder order);

    // Writes at the current pixel; does not advance.
    void Write(LPixelColour colour) { m_writer(*this, colour); }

    template <class Pixel>
    void Write(const Pixel& pixel) {
        memcpy(WritableAddress(), static_cast<const void*>(&pixel), sizeof(Pixel));
    }

    void SetPixelAccessorFunctionsForFormat(pixelformat_t pixelFormat);
    unsigned char* WritableAddress() const { return m_writableData + m_offset; }

private:
    void InitWritable(LImageBuffer& buffer);

    Writer m_writer = nullptr;
    unsigned char* m_writableData = nullptr;
};
