/*
 * Points row iterators at the main plane or at a U or V plane of a buffer; each Reset goes through
 * Set, which turns unusable input into a walk with no rows, so IsValid is false from the start.
 */
#include "library/image/iterate/image_scanline_iterator.h"

#include "library/image/buffer/image_buffer.h"

namespace {

// Negative heights become 0 rows instead of wrapping to a huge unsigned count.
uint64_t Rows(int n) { return n <= 0 ? 0 : uint64_t(n); }

}  // namespace

void LImageScanlineIteratorBase::Set(unsigned char* first, uint64_t rows, uint64_t step, uint64_t offset) {
    // offset < step keeps the start inside the first row's stride: with step 400, an offset of 400
    // would begin on the next row and is refused.
    const bool usable = first != nullptr && step != 0 && offset < step;
    m_first = usable ? first + offset : nullptr;
    m_rows = usable ? rows : 0;
    m_row = 0;
    m_step = usable ? step : 0;
}

void LImageScanlineConstIterator::Reset(const LImageBuffer& buffer, uint64_t offset) {
    if (!buffer.IsValid() || !buffer.EnsureDataValid()) {
        Set(nullptr, 0, 0, 0);
        return;
    }
    const unsigned char* data = buffer.GetData();
    // The rows are only read through this iterator.
    Set(const_cast<unsigned char*>(data), Rows(buffer.GetHeightPixels()), buffer.GetWidthBytes(), offset);
}

void LImageScanlineIterator::Reset(LImageBuffer& buffer, uint64_t offset) {
    if (!buffer.IsValid() || !buffer.EnsureDataValid()) {
        Set(nullptr, 0, 0, 0);
        return;
    }
    Set(buffer.GetData(), Rows(buffer.GetHeightPixels()), buffer.GetWidthBytes(), offset);
}

void LImageScanlineIteratorUVBase::ResetPlane(const LImageBuffer& buffer, uint64_t offset, bool planeU) {
    if (!buffer.IsValid()) {
        Set(nullptr, 0, 0, 0);
        return;
    }
    if (planeU) {
        Set(buffer.GetFirstScanLineU(), Rows(buffer.GetHeightPixelsPlanarU()), buffer.GetWidthBytesPlanarU(), offset);
    } else {
        Set(buffer.GetFirstScanLineV(), Rows(buffer.GetHeightPixelsPlanarV()), buffer.GetWidthBytesPlanarV(), offset);
    }
}
