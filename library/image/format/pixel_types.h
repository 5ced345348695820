#pragma once
// The seven RGB pixel types: each is exactly one pixel as it lies in an image
// row (4, 3 or 2 bytes, byte-aligned), so a row can be walked as an array of
// them, and each offers the same 8-bit view of its channels. The 16-bit
// words are kept as two little-endian bytes, so a row may start at any
// address.

#include <cstdint>
#include <cstring>

#include "library/image/format/pixel_format.h"

namespace LPixelBits {

// A 5-bit field c widened by repeating its top bits: 16 gives 132, 31 gives 255.
inline unsigned char Widen5(unsigned int c) { return static_cast<unsigned char>((c << 3) | (c >> 2)); }
// The 6-bit form: 32 gives 130, 63 gives 255.
inline unsigned char Widen6(unsigned int c) { return static_cast<unsigned char>((c << 2) | (c >> 4)); }

}  // namespace LPixelBits

// Bytes blue, green, red, alpha (0xAARRGGBB as a little-endian word).
class LPFB8G8R8A8 {
public:
    LPFB8G8R8A8() = default;  // opaque black

    static pixelformat_t Type() { return kPixelFormatB8G8R8A8; }

    unsigned char GetR() const { return m_b[2]; }
    unsigned char GetG() const { return m_b[1]; }
    unsigned char GetB() const { return m_b[0]; }
    unsigned char GetA() const { return m_b[3]; }
    void SetR(unsigned char v) { m_b[2] = v; }
    void SetG(unsigned char v) { m_b[1] = v; }
    void SetB(unsigned char v) { m_b[0] = v; }
    void SetA(unsigned char v) { m_b[3] = v; }
    void SetBGR(unsigned char blue, unsigned char green, unsigned char red) {
        m_b[0] = blue;
        m_b[1] = green;
        m_b[2] = red;
        m_b[3] = 255;
    }

    template <class Other>
    void Set(const Other& o);

    // The packed value 0xAARRGGBB.
    uint32_t GetValue() const {
        uint32_t value;
        memcpy(&value, m_b, 4);
        return value;
    }
    void SetValue(uint32_t value) { memcpy(m_b, &value, 4); }

private:
    unsigned char m_b[4] = {0, 0, 0, 255};
};

// Bytes blue, green, red; no alpha.
class LPFB8G8R8 {
public:
    static pixelformat_t Type() { return kPixelFormatB8G8R8; }

    unsigned char GetR() const { return m_b[2]; }
    unsigned char GetG() const { return m_b[1]; }
    unsigned char GetB() const { return m_b[0]; }
    unsigned char GetA() const { return 255; }
    void SetR(unsigned char v) { m_b[2] = v; }
    void SetG(unsigned char v) { m_b[1] = v; }
    void SetB(unsigned char v) { m_b[0] = v; }
    void SetA(unsigned char) {}
    void SetBGR(unsigned char blue, unsigned char green, unsigned char red) {
        m_b[0] = blue;
        m_b[1] = green;
        m_b[2] = red;
    }

    template <class Other>
    void Set(const Other& o);

    const unsigned char* GetBytes() const { return m_b; }

private:
    unsigned char m_b[3];
};

// Bytes red, green, blue, alpha.
class LPFR8G8B8A8 {
public:
    LPFR8G8B8A8() = default;  // opaque black

    static pixelformat_t Type() { return kPixelFormatR8G8B8A8; }

    unsigned char GetR() const { return m_b[0]; }
    unsigned char GetG() const { return m_b[1]; }
    unsigned char GetB() const { return m_b[2]; }
    unsigned char GetA() const { return m_b[3]; }
    void SetR(unsigned char v) { m_b[0] = v; }
    void SetG(unsigned char v) { m_b[1] = v; }
    void SetB(unsigned char v) { m_b[2] = v; }
    void SetA(unsigned char v) { m_b[3] = v; }
    void SetBGR(unsigned char blue, unsigned char green, unsigned char red) {
        m_b[0] = red;
        m_b[1] = green;
        m_b[2] = blue;
        m_b[3] = 255;
    }

    template <class Other>
    void Set(const Other& o);

private:
    unsigned char m_b[4] = {0, 0, 0, 255};
};

// Bytes red, green, blue; no alpha.
class LPFR8G8B8 {
public:
    static pixelformat_t Type() { return kPixelFormatR8G8B8; }

    unsigned char GetR() const { return m_b[0]; }
    unsigned char GetG() const { return m_b[1]; }
    unsigned char GetB() const { return m_b[2]; }
    unsigned char GetA() const { return 255; }
    void SetR(unsigned char v) { m_b[0] = v; }
    void SetG(unsigned char v) { m_b[1] = v; }
    void SetB(unsigned char v) { m_b[2] = v; }
    void SetA(unsigned char) {}
    void SetBGR(unsigned char blue, unsigned char green, unsigned char red) {
        m_b[0] = red;
        m_b[1] = green;
        m_b[2] = blue;
    }

    template <class Other>
    void Set(const Other& o);

private:
    unsigned char m_b[3];
};

// A 16-bit word held as two little-endian bytes.
class LPixelWord16 {
public:
    uint16_t Word() const { return static_cast<uint16_t>(m_b[0] | (m_b[1] << 8)); }
    void SetWord(unsigned int word) {
        m_b[0] = static_cast<unsigned char>(word);
        m_b[1] = static_cast<unsigned char>(word >> 8);
    }

private:
    unsigned char m_b[2];
};

// Word: red 15-11, green 10-5, blue 4-0; no alpha. Built as the word 0.
class LPFB5G6R5 : public LPixelWord16 {
public:
    LPFB5G6R5() { SetWord(0); }

    static pixelformat_t Type() { return kPixelFormatB5G6R5; }

    unsigned char GetR() const { return LPixelBits::Widen5((Word() >> 11) & 0x1F); }
    unsigned char GetG() const { return LPixelBits::Widen6((Word() >> 5) & 0x3F); }
    unsigned char GetB() const { return LPixelBits::Widen5(Word() & 0x1F); }
    unsigned char GetA() const { return 255; }
    void SetR(unsigned char v) { SetWord((Word() & 0x07FF) | ((v & 0xF8u) << 8)); }
    void SetG(unsigned char v) { SetWord((Word() & 0xF81F) | ((v & 0xFCu) << 3)); }
    void SetB(unsigned char v) { SetWord((Word() & 0xFFE0) | (v >> 3)); }
    void SetA(unsigned char) {}
    void SetBGR(unsigned char blue, unsigned char green, unsigned char red) {
        SetWord(((red & 0xF8u) << 8) | ((green & 0xFCu) << 3) | (blue >> 3));
    }

    template <class Other>
    void Set(const Other& o);
};

// The 1-5-5-5 layouts: bit 15, red 14-10, green 9-5, blue 4-0.
class LPixelWord1555 : public LPixelWord16 {
public:
    unsigned char GetR() const { return LPixelBits::Widen5((Word() >> 10) & 0x1F); }
    unsigned char GetG() const { return LPixelBits::Widen5((Word() >> 5) & 0x1F); }
    unsigned char GetB() const { return LPixelBits::Widen5(Word() & 0x1F); }
    void SetR(unsigned char v) { SetWord((Word() & 0x83FF) | ((v & 0xF8u) << 7)); }
    void SetG(unsigned char v) { SetWord((Word() & 0xFC1F) | ((v & 0xF8u) << 2)); }
    void SetB(unsigned char v) { SetWord((Word() & 0xFFE0) | (v >> 3)); }
    // Bit 15 becomes 1: the pixel is made whole, no old bit survives.
    void SetBGR(unsigned char blue, unsigned char green, unsigned char red) {
        SetWord(0x8000u | ((red & 0xF8u) << 7) | ((green & 0xF8u) << 2) | (blue >> 3));
    }

    uint16_t Get_Raw1555() const { return Word(); }
    void Set_Raw1555(uint16_t word) { SetWord(word); }
};

// Bit 15 is a 1-bit alpha: 128 and above set it.
class LPFB5G5R5A1 : public LPixelWord1555 {
public:
    static pixelformat_t Type() { return kPixelFormatB5G5R5A1; }

    unsigned char GetA() const { return (Word() & 0x8000) != 0 ? 255 : 0; }
    void SetA(unsigned char v) { SetWord((Word() & 0x7FFF) | ((v & 0x80u) << 8)); }

    template <class Other>
    void Set(const Other& o);
};

// Bit 15 is stored and copied but is no alpha.
class LPFB5G5R5X1 : public LPixelWord1555 {
public:
    static pixelformat_t Type() { return kPixelFormatB5G5R5X1; }

    unsigned char GetA() const { return 255; }
    void SetA(unsigned char) {}

    template <class Other>
    void Set(const Other& o);
};

static_assert(sizeof(LPFB8G8R8A8) == 4 && sizeof(LPFR8G8B8A8) == 4);
static_assert(sizeof(LPFB8G8R8) == 3 && sizeof(LPFR8G8B8) == 3);
static_assert(sizeof(LPFB5G6R5) == 2 && sizeof(LPFB5G5R5A1) == 2 && sizeof(LPFB5G5R5X1) == 2);
static_assert(alignof(LPFB8G8R8A8) == 1 && alignof(LPFB5G6R5) == 1);

// The common rule of every Set: red, green, blue in this order, then alpha,
// which a destination without alpha ignores (a source without alpha reads 255).
template <class Destination, class Source>
inline void LPixelSetChannels(Destination& d, const Source& s) {
    d.SetR(s.GetR());
    d.SetG(s.GetG());
    d.SetB(s.GetB());
    d.SetA(s.GetA());
}

template <class Other>
inline void LPFB8G8R8A8::Set(const Other& o) {
    LPixelSetChannels(*this, o);
}

// The three colour bytes and alpha 255 in one 32-bit store.
template <>
inline void LPFB8G8R8A8::Set<LPFB8G8R8>(const LPFB8G8R8& o) {
    const unsigned char* s = o.GetBytes();
    SetValue(0xFF000000u | uint32_t(s[2]) << 16 | uint32_t(s[1]) << 8 | s[0]);
}

template <class Other>
inline void LPFB8G8R8::Set(const Other& o) {
    LPixelSetChannels(*this, o);
}

template <class Other>
inline void LPFR8G8B8A8::Set(const Other& o) {
    LPixelSetChannels(*this, o);
}

template <class Other>
inline void LPFR8G8B8::Set(const Other& o) {
    LPixelSetChannels(*this, o);
}

template <class Other>
inline void LPFB5G6R5::Set(const Other& o) {
    LPixelSetChannels(*this, o);
}

template <class Other>
inline void LPFB5G5R5A1::Set(const Other& o) {
    LPixelSetChannels(*this, o);
}

// The two 1-5-5-5 layouts copy the raw word, bit 15 included.
template <>
inline void LPFB5G5R5A1::Set<LPFB5G5R5X1>(const LPFB5G5R5X1& o) {
    Set_Raw1555(o.Get_Raw1555());
}

template <class Other>
inline void LPFB5G5R5X1::Set(const Other& o) {
    LPixelSetChannels(*this, o);
}

template <>
inline void LPFB5G5R5X1::Set<LPFB5G5R5A1>(const LPFB5G5R5A1& o) {
    Set_Raw1555(o.Get_Raw1555());
}
