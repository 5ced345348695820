#pragma once
// Measures text without any window: a paint context of its own over a bitmap
// of one pixel, with a font from font attributes and a format that wraps at
// words (left, top, no trimming).

#include <cstdint>
#include <memory>

#include "mac/paint/draw_text_format.h"
#include "mac/paint/font_attributes.h"
#include "mac/paint/paint_context.h"

struct LPaintSurfaceAdvancedTextMeasurerSettings {
    bool antialias = true;
    bool textRenderingHint = false;
};

class LPaintSurfaceAdvancedTextMeasurer : public LPaintContext {
public:
    LPaintSurfaceAdvancedTextMeasurer(const LFontAttributes& font, bool antialias, bool renderingHint);
    LPaintSurfaceAdvancedTextMeasurer(const LFontAttributes& font, const LPaintSurfaceAdvancedTextMeasurerSettings& settings);
    ~LPaintSurfaceAdvancedTextMeasurer() override;

    // Makes the bitmap and its context; false when none could be made.
    bool Init();

    // The first `characters` characters unbounded; with 0 characters the
    // height of one line and width 0.
    void MeasureText(float& width, float& height, const char* text, unsigned long characters) const;
    float MeasureTextWidth(const char* text, unsigned long characters) const;
    // The whole text (the count is only tested for 0); 0 without the bitmap.
    float MeasureTextWidth(const unsigned short* text, unsigned long count) const;
    // Wrapped at the width, rounded up; 0 without the bitmap.
    int MeasureTextHeight(const char* text, int width) const;

private:
    LDrawTextFormat format{kLAlignLeft, kLAlignTop, kLTextWrapWords, kLTextTrimNone, false};
    uint32_t pixel = 0;
    std::unique_ptr<CGContext> bitmap;
};
