// Text drawing and measuring of the paint surface.

#include <cfloat>
#include <climits>
#include <cmath>
#include <memory>

#include "library/foundation/string_long.h"
#include "library/system/text_encodings.h"
#include "mac/paint/cocoa_text_manager_impl.h"
#include "mac/paint/paint_context.h"
#include "mac/paint/paint_surface.h"
#include "platform/runloop/main_thread.h"

namespace {

// The main thread shares one manager; any other thread makes its own.
class TextManagerFor {
public:
    explicit TextManagerFor(const LPaintContext& ctx) {
        if (zephon::runloop::IsMainThread()) {
            manager = &LCocoaTextManagerImpl::sharedTextManager();
            return;
        }
        // Off the main thread, a manager is made for this context and owned here, so it is
        // destroyed with this object, which callers hold for only one statement.
        own = std::make_unique<LCocoaTextManagerImpl>(&ctx);
        manager = own.get();
    }
    LCocoaTextManagerImpl* operator->() const { return manager; }

private:
    std::unique_ptr<LCocoaTextManagerImpl> own;
    LCocoaTextManagerImpl* manager = nullptr;
};

// Keeps the given alignment, wrapping and trimming but sets the last flag to true for drawing;
// measuring passes the caller's format unchanged.
LDrawTextFormat DrawingFormat(const LDrawTextFormat& f) {
    return LDrawTextFormat(f.GetAlignmentX(), f.GetAlignmentY(), f.GetTextWrapping(), f.GetTextTrimming(), true);
}

// A null pointer gives an empty string, which the draw and measure functions then ignore.
LStringLongTemplate<char> FromUTF16(const unsigned short* text) {
    LStringLongTemplate<char> utf8;
    if (text != nullptr) LCopyFromUnicode(utf8, text);
    return utf8;
}

// Rounds up so an integer size holds the whole text: 10.2 becomes 11.
int RoundedUp(float value) { return int(std::ceil(value)); }

}  // namespace

void LPaintSurface::DrawTextStep(LPaintContext& ctx, const char* text, float x, float y, float w, float h,
                                 const LDrawTextFormat& format, bool transparent) {
    // Draws nothing for null or empty text, or for a width or height that is not positive; NaN is
    // caught too, because the comparison fails.
    if (text == nullptr || *text == 0 || !(w > 0) || !(h > 0)) return;
    const LDrawTextFormat drawing = DrawingFormat(format);
    const LBoundingBox2T<float> box(x, y, x + w, y + h);
    // The manager is either the shared one or one made for this call, and it draws into the box
    // from x, y to x + w, y + h.
    TextManagerFor(ctx)->drawText(text, &ctx, &drawing, &box, transparent);
}

void LPaintSurface::DrawText(LPaintContext& ctx, const char* text, int x, int y) {
    // INT_MAX as the width and height sets no practical limit on the single line drawn at the
    // point.
    DrawTextStep(ctx, text, float(x), float(y), float(INT_MAX), float(INT_MAX),
                 LDrawTextFormat(kLAlignLeft, kLAlignTop, kLTextSingleLine, kLTextTrimNone, true), false);
}

void LPaintSurface::DrawText(LPaintContext& ctx, const char* text, int x, int y, int w, int h, LAlignmentX alignX,
                             LAlignmentY alignY, LTextWrapping wrapping, LTextTrimming trimming) {
    DrawTextStep(ctx, text, float(x), float(y), float(w), float(h),
                 LDrawTextFormat(alignX, alignY, wrapping, trimming, true), false);
}

void LPaintSurface::DrawTextWrap(LPaintContext& ctx, const char* text, int x, int y, int w, int h) {
    // This helper and the three below differ only in the alignment, wrapping and trimming they
    // pass.
    DrawText(ctx, text, x, y, w, h, kLAlignLeft, kLAlignTop, kLTextWrapWords, kLTextTrimNone);
}

void LPaintSurface::DrawTextCut(LPaintContext& ctx, const char* text, int x, int y, int w, int h) {
    DrawText(ctx, text, x, y, w, h, kLAlignLeft, kLAlignTop, kLTextSingleLine, kLTextTrimEllipsis);
}

void LPaintSurface::DrawTextCenter(LPaintContext& ctx, const char* text, int x, int y, int w, int h) {
    DrawText(ctx, text, x, y, w, h, kLAlignCenterX, kLAlignTop, kLTextWrapWords, kLTextTrimNone);
}

void LPaintSurface::DrawTextVertHorzCenter(LPaintContext& ctx, const char* text, int x, int y, int w, int h) {
    DrawText(ctx, text, x, y, w, h, kLAlignCenterX, kLAlignCenterY, kLTextWrapWords, kLTextTrimCharacter);
}

void LPaintSurface::DrawText(LPaintContext& ctx, const char* text, const LPointTemplate<float>& p,
                             const LGuiColorAlpha* colour) {
    // A null colour keeps the context's current text colour.
    if (colour != nullptr) ctx.SetTextColor(*colour);
    DrawTextStep(ctx, text, p.x, p.y, FLT_MAX, FLT_MAX,
                 LDrawTextFormat(kLAlignLeft, kLAlignTop, kLTextSingleLine, kLTextTrimNone, true), true);
}

void LPaintSurface::DrawTextAA(LPaintContext& ctx, LGuiColorRef colour, const char* text, float x, float y) {
    ctx.SetTextColor(colour);
    // The colour was just set, so null here avoids setting it again.
    DrawText(ctx, text, LPointTemplate<float>(x, y), nullptr);
}

void LPaintSurface::DrawText(LPaintContext& ctx, const char* text, const LBoundingBox2T<float>& box,
                             const LDrawTextFormat& format, const LGuiBrush& brush) {
    // The brush's colour becomes the context's text colour and stays set after the call.
    ctx.SetTextColor(brush.GetColor());
    DrawTextStep(ctx, text, box.left, box.top, box.GetWidth(), box.GetHeight(), format, true);
}

void LPaintSurface::DrawText(LPaintContext& ctx, const unsigned short* text, const LBoundingBox2T<float>& box,
                             const LDrawTextFormat& format, const LGuiBrush& brush) {
    // The text is converted to UTF-8 first and held in a local so the pointer stays valid for the
    // call.
    const LStringLongTemplate<char> utf8 = FromUTF16(text);
    DrawText(ctx, utf8.c_str(), box, format, brush);
}

void LPaintSurface::DrawTextGenericTypographic(LPaintContext& ctx, const char* text,
                                               const LBoundingBox2T<float>& box, const LDrawTextFormat& format,
                                               const LGuiBrush& brush) {
    // Same as DrawText; there is no separate typographic path.
    DrawText(ctx, text, box, format, brush);
}

void LPaintSurface::DrawTextGenericTypographic(LPaintContext& ctx, const unsigned short* text,
                                               const LBoundingBox2T<float>& box, const LDrawTextFormat& format,
                                               const LGuiBrush& brush) {
    DrawText(ctx, text, box, format, brush);
}

void LPaintSurface::MeasureText(const LPaintContext& ctx, float& w, float& h, const char* text,
                                const LBoundingBox2T<float>& box, const LDrawTextFormat& format) {
    // The outputs are zeroed first, so null or empty text reports 0 by 0.
    w = 0;
    h = 0;
    if (text == nullptr || *text == 0) return;
    // The text manager lays the text out in box with format, and the size it returns is narrowed
    // to float.
    const CGSize size = TextManagerFor(ctx)->measureText(text, &ctx, &format, &box);
    w = float(size.width);
    h = float(size.height);
}

void LPaintSurface::MeasureText(const LPaintContext& ctx, float& w, float& h, const unsigned short* text,
                                const LBoundingBox2T<float>& box, const LDrawTextFormat& format) {
    const LStringLongTemplate<char> utf8 = FromUTF16(text);
    MeasureText(ctx, w, h, utf8.c_str(), box, format);
}

int LPaintSurface::MeasureTextWidth(const LPaintContext& ctx, const char* text) {
    float w = 0, h = 0;
    // A default box with a single-line format gives the width of the text on one line.
    MeasureText(ctx, w, h, text, LBoundingBox2T<float>(),
                LDrawTextFormat(kLAlignLeft, kLAlignTop, kLTextSingleLine, kLTextTrimNone, false));
    return RoundedUp(w);
}

int LPaintSurface::MeasureTextHeight(const LPaintContext& ctx, const char* text, int width) {
    float w = 0, h = 0;
    // A fixed width with unbounded height wraps at words, and the rounded-up height of the result
    // is returned.
    MeasureText(ctx, w, h, text, LBoundingBox2T<float>(0, 0, float(width), FLT_MAX),
                LDrawTextFormat(kLAlignLeft, kLAlignTop, kLTextWrapWords, kLTextTrimNone, false));
    return RoundedUp(h);
}

int LPaintSurface::MeasureTextWidthBounded(const LPaintContext& ctx, const char* text, int maxWidth) {
    float w = 0, h = 0;
    // Same wrapped layout as MeasureTextHeight with maxWidth as the width, but returns the
    // measured width, rounded up.
    MeasureText(ctx, w, h, text, LBoundingBox2T<float>(0, 0, float(maxWidth), FLT_MAX),
                LDrawTextFormat(kLAlignLeft, kLAlignTop, kLTextWrapWords, kLTextTrimNone, false));
    return RoundedUp(w);
}

void LPaintSurface::MeasureTextGenericTypographic(const LPaintContext& ctx, float& w, float& h, const char* text,
                                                  const LBoundingBox2T<float>& box, const LDrawTextFormat& format) {
    MeasureText(ctx, w, h, text, box, format);
}

// These setters store the font and text colour on the context.
void LPaintSurface::SetFont(LPaintContext& ctx, const LGuiFont& font) { ctx.SetFont(font); }

void LPaintSurface::SetTextColor(LPaintContext& ctx, LGuiColorRef colour) { ctx.SetTextColor(colour); }

void LPaintSurface::SetTextColor(LPaintContext& ctx, LGuiColorAlpha colour) { ctx.SetTextColor(colour); }
