#pragma once
// Nearest-neighbour scaling as a per-pixel image process: each destination
// pixel takes, unchanged, the source pixel under its centre. Column and row
// tables are computed once per call; the rows are walked with pointer steps.

#include <algorithm>
#include <cstring>
#include <vector>

#include "library/image/buffer/image_buffer.h"
#include "library/image/iterate/image_scanline_iterator.h"
#include "library/system/threads/process_interface.h"

class LImgProScaleNe {
public:
    // The source rectangle mapped onto the whole destination; the scaling
    // cuts it to the source image.
    LImgProScaleNe(double left, double top, double width, double height) { SrcRect(left, top, width, height); }

    void SrcRect(double left, double top, double width, double height) {
        m_left = left;
        m_top = top;
        m_width = width;
        m_height = height;
    }

    // Asks once whether to stop, before it starts; reports progress 1 at the end.
    template <class Pixel>
    LProcessResult ProcessImage(LProcessInterface& interface, LImageBuffer& destination,
                                const LImageBuffer& source) const {
        if (interface.IsToStop()) return 1;
        const LProcessResult result = ProcessImage<Pixel>(destination, source);
        interface.SetProgress(1.0);
        return result;
    }

    // Writes the destination's existing pixels; allocates nothing. 2 for an
    // invalid image, a destination of another pixel format, or a column
    // beyond the source's rows.
    template <class Pixel>
    LProcessResult ProcessImage(LImageBuffer& destination, const LImageBuffer& source) const;

private:
    // An origin outside the image is moved onto its nearest edge.
    static double ClampOrigin(double origin, int size) { return std::clamp(origin, 0.0, double(size)); }

    static std::vector<int> Table(int count, double span, double origin) {
        std::vector<int> table(static_cast<size_t>(std::max(count, 0)));
        for (int i = 0; i < count; ++i) table[size_t(i)] = int((i + 0.5) * span / count + origin);
        return table;
    }

    double m_left = 0;
    double m_top = 0;
    double m_width = 0;
    double m_height = 0;
};

template <class Pixel>
LProcessResult LImgProScaleNe::ProcessImage(LImageBuffer& destination, const LImageBuffer& source) const {
    if (!destination.IsValid() || !source.IsValid()) return 2;
    if (!destination.GetFormat().IsSamePixelFormat(source.GetFormat())) return 2;
    const int sourceWidth = source.GetWidthPixels();
    const int sourceHeight = source.GetHeightPixels();
    const double left = ClampOrigin(m_left, sourceWidth);
    const double top = ClampOrigin(m_top, sourceHeight);
    const double width = left + m_width > sourceWidth ? sourceWidth - left : m_width;
    const double height = top + m_height > sourceHeight ? sourceHeight - top : m_height;
    const std::vector<int> columns = Table(destination.GetWidthPixels(), width, left);
    const std::vector<int> rows = Table(destination.GetHeightPixels(), height, top);

    LImageScanlineConstIterator from(source, 0);
    LImageScanlineIterator to(destination, 0);
    if (!from.IsValid() || !to.IsValid()) return 2;
    from.AdvanceN(uint64_t(std::max(rows[0], 0)));
    for (size_t j = 0; to.IsValid() && j < rows.size(); ++j, to.Next()) {
        if (j > 0) from.AdvanceN(uint64_t(std::max(rows[j] - rows[j - 1], 0)));
        if (!from.IsValid()) return 0;
        const unsigned char* in = from.Get();
        unsigned char* out = to.Get();
        for (size_t i = 0; i < columns.size(); ++i) {
            const int column = columns[i];
            if (column < 0 || column >= sourceWidth) return 2;
            memcpy(out + i * sizeof(Pixel), in + size_t(column) * sizeof(Pixel), sizeof(Pixel));
        }
    }
    return 0;
}
