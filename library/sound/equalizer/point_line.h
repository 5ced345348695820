#pragma once
// L2DPointLine: a growable line of (x, y) points kept in ascending x; points
// with equal x keep the order they were inserted in. The visual equalizer
// keeps its curve in one (x in Hz, y in dB), the compressors their transfer
// curves. The storage grows by a fixed step and never shrinks.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "library/foundation/point.h"
#include "library/foundation/vector.h"

template <class T>
class L2DPointLine {
public:
    using Point = LPointTemplate<T>;

    // A growth step of 0 counts as 1, so the storage can always grow.
    explicit L2DPointLine(unsigned long growth) : m_growth(growth == 0 ? 1 : growth) { m_points.SetSize(m_growth); }
    L2DPointLine(const L2DPointLine& other) { *this = other; }

    // Copies the growth step, the count and every stored point.
    L2DPointLine& operator=(const L2DPointLine& other) {
        if (&other == this) return *this;
        m_growth = other.m_growth;
        m_count = other.m_count;
        m_points.SetSizeNoCopy(other.m_points.GetSize());
        for (uint64_t i = 0; i < other.m_points.GetSize(); ++i) m_points[i] = other.m_points[i];
        return *this;
    }

    // No points; the storage stays.
    void Clear() { m_count = 0; }

    // Puts the point after every point whose x is not greater; returns its index.
    unsigned long InsertPoint(const Point& point) {
        if (m_points.GetSize() <= m_count) m_points.SetSize(m_points.GetSize() + m_growth);
        uint64_t index = m_count;
        while (index > 0 && m_points[index - 1].x > point.x) {
            m_points[index] = m_points[index - 1];
            --index;
        }
        m_points[index] = point;
        ++m_count;
        return static_cast<unsigned long>(index);
    }
    unsigned long InsertPoint(T x, T y) { return InsertPoint(Point(x, y)); }

    // Replaces the points with these, in ascending x, in O(n log n): points
    // with equal x keep their order, as inserting them one by one would
    // leave them (a point whose x is no number goes last).
    void SetPoints(const Point* points, unsigned long count) {
        const uint64_t needed = (uint64_t(count) + m_growth - 1) / m_growth * m_growth;
        if (m_points.GetSize() < needed) m_points.SetSize(needed);
        for (uint64_t i = 0; i < count; ++i) m_points[i] = points[i];
        const auto key = [](const Point& point) {
            return std::isnan(point.x) ? std::numeric_limits<T>::infinity() : point.x;
        };
        std::stable_sort(&m_points[0], &m_points[0] + count,
                         [&key](const Point& a, const Point& b) { return key(a) < key(b); });
        m_count = count;
    }

    unsigned long GetPointCount() const { return static_cast<unsigned long>(m_count); }
    // The point at index, or the last one for an index past it; with no
    // points, storage entry 0.
    Point& GetPoint(unsigned long index) { return m_points[Clamped(index)]; }
    const Point& GetPoint(unsigned long index) const { return m_points[Clamped(index)]; }

    unsigned long GetGrowthStep() const { return static_cast<unsigned long>(m_growth); }
    // The number of points the storage holds.
    unsigned long GetStorageSize() const { return static_cast<unsigned long>(m_points.GetSize()); }

private:
    uint64_t Clamped(unsigned long index) const {
        if (m_count == 0) return 0;
        return index < m_count ? index : m_count - 1;
    }

    uint64_t m_growth = 1;
    uint64_t m_count = 0;
    LVector<Point> m_points;
};
