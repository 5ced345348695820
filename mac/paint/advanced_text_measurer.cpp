/*
 * Measures text on a paint context of its own, drawn over a one-pixel bitmap that the object
 * keeps, so no window is needed. The constructor makes the bitmap and only then sets font,
 * antialiasing and rendering hint; when the bitmap can't be made, those settings are skipped.
 * MeasureTextHeight and the unsigned short overload of MeasureTextWidth then return 0. Every
 * measurement hands the member format and a bounding box to LPaintSurface::MeasureText.
 */
#include "mac/paint/advanced_text_measurer.h"

#include <cfloat>
#include <cmath>
#include <string>

#include "library/system/text_encodings.h"
#include "mac/paint/paint_surface.h"

namespace {

// Width and height of FLT_MAX, so a measured line never reaches the box edge and never wraps.
const LBoundingBox2T<float> kUnboundedBox(0, 0, FLT_MAX, FLT_MAX);

}  // namespace

LPaintSurfaceAdvancedTextMeasurer::LPaintSurfaceAdvancedTextMeasurer(const LFontAttributes& font, bool antialias,
                                                                     bool renderingHint) {
    if (!Init()) return;
    SetFont(font);
    SetAntialiasing(antialias);
    SetTextRenderingHint(renderingHint);
}

LPaintSurfaceAdvancedTextMeasurer::LPaintSurfaceAdvancedTextMeasurer(
    const LFontAttributes& font, const LPaintSurfaceAdvancedTextMeasurerSettings& settings)
    : LPaintSurfaceAdvancedTextMeasurer(font, settings.antialias, settings.textRenderingHint) {}

LPaintSurfaceAdvancedTextMeasurer::~LPaintSurfaceAdvancedTextMeasurer() {
    // The context is detached before the bitmap it points at is freed.
    SetCGContext(nullptr);
    bitmap.reset();
}

bool LPaintSurfaceAdvancedTextMeasurer::Init() {
    // One row holding one 4-byte pixel, written into the member pixel, so the bitmap needs no
    // storage of its own.
    bitmap = CGContext::CreateBitmap(reinterpret_cast<unsigned char*>(&pixel), 1, 1, sizeof(pixel));
    SetCGContext(bitmap.get());
    return bitmap != nullptr;
}

void LPaintSurfaceAdvancedTextMeasurer::MeasureText(float& width, float& height, const char* text,
                                                    unsigned long characters) const {
    if (!bitmap) {
        width = 0;
        height = 0;
    }
    if (characters == 0) {
        // A one-letter string gives the height of a line; its width is then dropped.
        LPaintSurface::MeasureText(*this, width, height, "A", kUnboundedBox, format);
        width = 0;
        return;
    }
    const char* source = text != nullptr ? text : "";
    // The count is of UTF-8 characters and is turned into a byte length, so a multi-byte character
    // is never cut in half.
    const std::string part(source, LCharsetsUTF8CharIndexToByteIndex(source, characters));
    LPaintSurface::MeasureText(*this, width, height, part.c_str(), kUnboundedBox, format);
}

float LPaintSurfaceAdvancedTextMeasurer::MeasureTextWidth(const char* text, unsigned long characters) const {
    float width = 0, height = 0;
    MeasureText(width, height, text, characters);
    return width;
}

float LPaintSurfaceAdvancedTextMeasurer::MeasureTextWidth(const unsigned short* text, unsigned long count) const {
    if (!bitmap || count == 0) return 0;
    float width = 0, height = 0;
    LPaintSurface::MeasureText(*this, width, height, text, kUnboundedBox, format);
    return width;
}

int LPaintSurfaceAdvancedTextMeasurer::MeasureTextHeight(const char* text, int width) const {
    if (!bitmap) return 0;
    float w = 0, h = 0;
    LPaintSurface::MeasureText(*this, w, h, text, LBoundingBox2T<float>(0, 0, float(width), FLT_MAX), format);
    // Rounded up so a box of this height holds the text: a measured 31.2 gives 32.
    return int(std::ceil(h));
}
