#pragma once
// One colour: the components blue, green, red, alpha, held as the packed
// value 0xAARRGGBB (which lies in memory as the bytes blue, green, red, alpha
// on this little-endian machine).

#include <cstdint>

class LPixelColour {
public:
    // Opaque black, not transparent.
    LPixelColour() = default;
    LPixelColour(unsigned char red, unsigned char green, unsigned char blue) : LPixelColour(red, green, blue, 255) {}
    LPixelColour(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha)
        : m_value(uint32_t(alpha) << 24 | uint32_t(red) << 16 | uint32_t(green) << 8 | blue) {}
    explicit LPixelColour(uint32_t value) : m_value(value) {}

    uint32_t GetValue() const { return m_value; }
    void SetValue(uint32_t value) { m_value = value; }

    // For routines that take a pointer to a 32-bit colour.
    operator unsigned int*() { return &m_value; }

    unsigned char GetRed() const { return static_cast<unsigned char>(m_value >> 16); }
    unsigned char GetGreen() const { return static_cast<unsigned char>(m_value >> 8); }
    unsigned char GetBlue() const { return static_cast<unsigned char>(m_value); }
    unsigned char GetAlpha() const { return static_cast<unsigned char>(m_value >> 24); }

private:
    uint32_t m_value = 0xFF000000u;
};

static_assert(sizeof(LPixelColour) == 4);
