#pragma once
// Row iterators: one row address after the other, from the first row, for
// the main plane of an image or for the U or V plane of a planar YUV image
// (for NV12 the U iterator walks the interleaved U, V plane). Each is built
// with a byte offset into every row (0 for the first column).

#include <cstdint>

class LImageBuffer;

class LImageScanlineIteratorBase {
public:
    // The current row lies between the first and the last, both included.
    bool IsValid() const { return m_first != nullptr && m_row < m_rows; }
    // One stride on; whether the new row is not past the last.
    bool Next() { return AdvanceN(1); }
    bool AdvanceN(uint64_t n) {
        m_row = n < m_rows - m_row ? m_row + n : m_rows;
        return m_row < m_rows;
    }
    uint64_t GetStride() const { return m_step; }

protected:
    // An invalid walk when the first row is null, the step 0 or the offset
    // not inside a row.
    void Set(unsigned char* first, uint64_t rows, uint64_t step, uint64_t offset);
    unsigned char* Row() const { return m_first + m_row * m_step; }

private:
    unsigned char* m_first = nullptr;
    uint64_t m_rows = 0;
    uint64_t m_row = 0;
    uint64_t m_step = 0;
};

class LImageScanlineConstIterator : public LImageScanlineIteratorBase {
public:
    LImageScanlineConstIterator() = default;
    LImageScanlineConstIterator(const LImageBuffer& buffer, uint64_t offset) { Reset(buffer, offset); }
    void Reset(const LImageBuffer& buffer, uint64_t offset);
    const unsigned char* Get() const { return Row(); }
};

class LImageScanlineIterator : public LImageScanlineIteratorBase {
public:
    LImageScanlineIterator() = default;
    LImageScanlineIterator(LImageBuffer& buffer, uint64_t offset) { Reset(buffer, offset); }
    void Reset(LImageBuffer& buffer, uint64_t offset);
    unsigned char* Get() const { return Row(); }
};

class LImageScanlineIteratorUVBase : public LImageScanlineIteratorBase {
public:
    unsigned char* Get() const { return Row(); }

protected:
    void ResetPlane(const LImageBuffer& buffer, uint64_t offset, bool planeU);
};

class LImageScanlineIteratorU : public LImageScanlineIteratorUVBase {
public:
    LImageScanlineIteratorU() = default;
    LImageScanlineIteratorU(const LImageBuffer& buffer, uint64_t offset) { Reset(buffer, offset); }
    void Reset(const LImageBuffer& buffer, uint64_t offset) { ResetPlane(buffer, offset, true); }
};

class LImageScanlineIteratorV : public LImageScanlineIteratorUVBase {
public:
    LImageScanlineIteratorV() = default;
    LImageScanlineIteratorV(const LImageBuffer& buffer, uint64_t offset) { Reset(buffer, offset); }
    void Reset(const LImageBuffer& buffer, uint64_t offset) { ResetPlane(buffer, offset, false); }
};
