#pragma once
// Turns colours into grey: red, green and blue all become the luminance
// (76 R + 155 G + 25 B) >> 8, whose weights add up to 256 so white stays
// white; alpha is kept. B8G8R8A8 images try the GPU first.

#include <type_traits>

#include "library/image/process/image_process.h"

class LImageProcessBlackAndWhite {
public:
    static unsigned char GetLuminance8(unsigned char red, unsigned char green, unsigned char blue) {
        return static_cast<unsigned char>((76u * red + 155u * green + 25u * blue) >> 8);
    }

    void LPixApplyEffect(const LPFB8G8R8A8& source, LPFB8G8R8A8& destination) const { Grey(source, destination); }
    void LPixApplyEffect(const LPFR8G8B8A8& source, LPFR8G8B8A8& destination) const { Grey(source, destination); }
    void LPixApplyEffect(const LPFB8G8R8& source, LPFB8G8R8& destination) const {
        const unsigned char l = GetLuminance8(source.GetR(), source.GetG(), source.GetB());
        destination.SetBGR(l, l, l);
    }
    // The 16-bit types go through B8G8R8 and back: a B5G5R5A1 pixel comes
    // back opaque, a B5G5R5X1 pixel keeps its own bit 15.
    template <class Pixel16>
    void LPixApplyEffect(const Pixel16& source, Pixel16& destination) const {
        LPFB8G8R8 wide;
        wide.Set(source);
        LPixApplyEffect(wide, wide);
        destination.Set(wide);
    }

    template <class Pixel>
    LProcessResult ProcessImage(LImageBuffer& image) const;
    template <class Pixel>
    LProcessResult ProcessImage(LImageBuffer& destination, const LImageBuffer& source) const;

private:
    template <class Pixel32>
    static void Grey(const Pixel32& source, Pixel32& destination) {
        const unsigned char l = GetLuminance8(source.GetR(), source.GetG(), source.GetB());
        const unsigned char alpha = source.GetA();
        destination.SetR(l);
        destination.SetG(l);
        destination.SetB(l);
        destination.SetA(alpha);
    }
};

// The GPU pixel function, when a GPU takes the work.
bool LImageBlackAndWhiteOnGPU(LImageBuffer& image);
bool LImageBlackAndWhiteOnGPU(LImageBuffer& destination, const LImageBuffer& source);

template <class Pixel>
LProcessResult LImageProcessBlackAndWhite::ProcessImage(LImageBuffer& image) const {
    if constexpr (std::is_same_v<Pixel, LPFB8G8R8A8>) {
        if (LImageBlackAndWhiteOnGPU(image)) return 0;
    }
    return ProcessImagePixelEffect<Pixel>(*this, image);
}

template <class Pixel>
LProcessResult LImageProcessBlackAndWhite::ProcessImage(LImageBuffer& destination, const LImageBuffer& source) const {
    if constexpr (std::is_same_v<Pixel, LPFB8G8R8A8>) {
        if (LImageBlackAndWhiteOnGPU(destination, source)) return 0;
    }
    return ProcessImagePixelEffect<Pixel>(*this, destination, source);
}
