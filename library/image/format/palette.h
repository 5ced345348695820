#pragma once
// A colour table of n pixels of one pixel type, allocated with the palette
// and freed with it (the indexed-image loaders build one of 256 B8G8R8 pixels).

#include <cstddef>
#include <memory>

template <class Pixel>
class LPalette {
public:
    explicit LPalette(size_t count) : m_pixels(new Pixel[count]()), m_count(count) {}
    LPalette(const LPalette&) = delete;
    LPalette& operator=(const LPalette&) = delete;

    size_t GetCount() const { return m_count; }
    Pixel& operator[](size_t i) { return m_pixels[i]; }
    const Pixel& operator[](size_t i) const { return m_pixels[i]; }
    Pixel* GetPixels() { return m_pixels.get(); }

private:
    std::unique_ptr<Pixel[]> m_pixels;
    size_t m_count;
};
