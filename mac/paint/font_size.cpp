/*
 * Converts font sizes between pixels, points and millimetres. Pixel conversions use
 * LMacFontSizeGetRatio, which measures the system font's cell height once and caches the ratio in
 * an atomic shared by all threads.
 */
#include "mac/paint/font_size.h"

#include <atomic>

#include "library/foundation/number_helpers.h"
#include "mac/paint/gui_font.h"
#include "mac/paint/paint_context.h"
#include "platform/paint/system_font.h"

namespace {

// Every thread computes the same value, so a plain atomic store suffices.
std::atomic<float> gFontSizeRatio{-1.0f};

}  // namespace

float LMacSystemFontSize() { return float(NSFont::kSystemFontSize); }

CGSize LMacCharacterSize() {
    // The one measurement of the system font, which the windows' character
    // cell comes from too.
    const zephon::paint::CharacterCell cell = zephon::paint::SystemFontCell();
    return CGSize{cell.width, cell.height};
}

float LMacFontSizeRatioFrom(double cellHeight, float systemFontSize) {
    if (LFloatEquals(systemFontSize, 0.0f)) return kLFontSizeRatioFallback;
    const float ratio = float(cellHeight) / systemFontSize;
    return LFloatEquals(ratio, 0.0f) ? kLFontSizeRatioFallback : ratio;
}

float LMacFontSizeGetRatio() {
    const float cached = gFontSizeRatio.load(std::memory_order_relaxed);
    // The starting -1 means not yet measured; any positive value is a cached result.
    if (cached > 0) return cached;
    const float systemSize = LMacSystemFontSize();
    // The fallback is returned without being stored, so a failed measurement is tried again on the
    // next call.
    if (LFloatEquals(systemSize, 0.0f)) return kLFontSizeRatioFallback;
    const float ratio = float(LMacCharacterSize().height) / systemSize;
    if (LFloatEquals(ratio, 0.0f)) return kLFontSizeRatioFallback;
    gFontSizeRatio.store(ratio, std::memory_order_relaxed);
    return ratio;
}

float LMacFontSizeFromPixels(int pixels) { return float(pixels) / LMacFontSizeGetRatio(); }

// Rounds half up: 13 points at the fallback ratio give 16.99 plus 0.5, so 17 pixels.
int LMacFontPixelsFromSize(float points) { return int(points * LMacFontSizeGetRatio() + 0.5f); }

// 25.4 millimetres make 72 points.
double LUnitsMillimetersToPoints(double millimeters) { return millimeters / 25.4 * 72; }

double LUnitsPointsToMillimeters(double points) { return points / 72 * 25.4; }

void SetFontSize(LPaintContext& context, bool larger) {
    LGuiFont font;
    font.CreateFromControl(context.GetView(), larger ? 1.25f : 0.85f, nullptr, kLFontStyleFromControl,
                           kLFontStyleFromControl, kLFontStyleFromControl, kLFontStyleFromControl);
    context.SetFont(font);
}
