/*
 * Drives one TextLayout through a fixed order of setters (paint context, text, box, then format),
 * after which measure or draw reads the result. setText resets the style, alignment and line
 * break, so setFormat and updateFont must run after it to restore the context's font and colours
 * and the format's modes. setFormat measures to get the vertical offset that draw adds to the box
 * origin, and on layouts without container line-break modes it rewrites the text by trimming it.
 */
#include "mac/paint/cocoa_text_manager_impl.h"

#include <cfloat>
#include <cmath>
#include <string>

#include "mac/paint/paint_context.h"

namespace {

using zephon::paint::LineBreak;
using zephon::paint::TextAlignment;

TextAlignment AlignmentFor(LAlignmentX alignment) {
    switch (alignment) {
        case kLAlignLeft:
            return TextAlignment::Left;
        case kLAlignCenterX:
            return TextAlignment::Center;
        case kLAlignRight:
            return TextAlignment::Right;
    }
    return TextAlignment::Natural;
}

// For one line, character and word trimming clip at the box edge, ellipsis truncates the tail, and
// no trimming wraps at words like a fresh layout.
LineBreak SingleLineBreak(LTextTrimming trimming) {
    switch (trimming) {
        case kLTextTrimCharacter:
        case kLTextTrimWord:
            return LineBreak::Clip;
        case kLTextTrimEllipsis:
            return LineBreak::TruncateTail;
        default:
            return LineBreak::WordWrap;
    }
}

// For a wrapping format the container takes the trimming's mode; with no trimming the container
// clips.
LineBreak ContainerLineBreak(LTextTrimming trimming) {
    switch (trimming) {
        case kLTextTrimCharacter:
            return LineBreak::CharWrap;
        case kLTextTrimWord:
            return LineBreak::WordWrap;
        case kLTextTrimEllipsis:
            return LineBreak::TruncateTail;
        default:
            return LineBreak::Clip;
    }
}

zephon::paint::Rgba RgbaOf(const LGuiColorAlpha& c) { return {c.GetRedf(), c.GetGreenf(), c.GetBluef(), c.GetAlphaf()}; }

}  // namespace

LCocoaTextManagerImpl& LCocoaTextManagerImpl::sharedTextManager() {
    // Kept for the whole process, beyond the destruction of statics.
    static LCocoaTextManagerImpl* shared = new LCocoaTextManagerImpl();
    return *shared;
}

LCocoaTextManagerImpl::LCocoaTextManagerImpl(const LPaintContext* paintData) : ppd(paintData) {
    layout.SetContainerSize(CGSize{0, 0});
}

CGSize LCocoaTextManagerImpl::measureText(const char* text, const LPaintContext* paintData,
                                          const LDrawTextFormat* format, const LBoundingBox2T<float>* rect) {
    // Paint data comes first because setFormat measures, which reads the font from it; setText
    // comes before the box and format because it resets the modes that setFormat sets, and
    // setFormat reads the box.
    setPaintData(paintData);
    setText(text);
    // A null or empty box measures at (0, 0) in an unbounded container, so the result is the
    // text's natural size.
    if (rect == nullptr || rect->IsEmpty())
        setBoundingRect(zephon::paint::MakeRect(0, 0, DBL_MAX, DBL_MAX));
    else
        setBoundingRect(zephon::paint::MakeRect(rect->left, rect->top, rect->GetWidth(), rect->GetHeight()));
    setFormat(format);
    return measure();
}

void LCocoaTextManagerImpl::drawText(const char* text, const LPaintContext* paintData, const LDrawTextFormat* format,
                                     const LBoundingBox2T<float>* rect, bool transparentBackground) {
    setPaintData(paintData);
    setText(text);
    // Without a box, the origin and container of the previous call are kept.
    if (rect != nullptr)
        setBoundingRect(zephon::paint::MakeRect(rect->left, rect->top, rect->GetWidth(), rect->GetHeight()));
    setFormat(format);
    setTransparentBackground(transparentBackground);
    draw();
}

void LCocoaTextManagerImpl::setText(const char* text) {
    // A plain text: the attributes come back with updateFont and setFormat.
    layout.SetText(text != nullptr ? text : "");
    layout.SetStyle(zephon::paint::TextStyle());
    layout.SetAlignment(TextAlignment::Natural);
    layout.SetLineBreak(LineBreak::WordWrap);
}

void LCocoaTextManagerImpl::setBoundingRect(const CGRect& rect) {
    nsSizeContainer = rect.size;
    layout.SetContainerSize(rect.size);
    originPoint = rect.origin;
}

void LCocoaTextManagerImpl::setFormat(const LDrawTextFormat* format) {
    // A null format uses the defaults: left, top, word wrapping, no trimming.
    const LDrawTextFormat defaults;
    const LDrawTextFormat& f = format != nullptr ? *format : defaults;
    layout.SetAlignment(AlignmentFor(f.GetAlignmentX()));
    // Single-line formats break by the trimming and wrap the container at words; wrapping formats
    // hand the trimming to the container or, where containers have no mode, wrap at words and trim
    // the text here.
    if (f.GetTextWrapping() == kLTextSingleLine) {
        layout.SetLineBreak(SingleLineBreak(f.GetTextTrimming()));
        layout.SetContainerLineBreak(LineBreak::WordWrap);
    } else if (containerLineBreakModes) {
        layout.SetLineBreak(LineBreak::WordWrap);
        layout.SetContainerLineBreak(ContainerLineBreak(f.GetTextTrimming()));
    } else {
        // The font goes in first so the glyph positions trimText reads come from the context's
        // font.
        updateFont();
        layout.SetLineBreak(LineBreak::WordWrap);
        layout.SetContainerLineBreak(LineBreak::WordWrap);
        trimText(f.GetTextTrimming());
    }
    // When the default line height is under one point the whole text height is added first.
    // Centring then adds half the spare height and bottom alignment all of it: a 100-point box
    // holding 20 points of text gives 40 or 80.
    const double h = measure().height;
    dOriginPointOffset = layout.DefaultLineHeight() < 1.0 ? h : 0;
    if (f.GetAlignmentY() == kLAlignCenterY) dOriginPointOffset += (nsSizeContainer.height - h) / 2;
    if (f.GetAlignmentY() == kLAlignBottom) dOriginPointOffset += nsSizeContainer.height - h;
}

CGSize LCocoaTextManagerImpl::measure() {
    updateFont();
    CGSize size = layout.UsedSize();
    const NSFont* font = getTextStorageFont();
    if (font == nullptr || font->PointSize() >= 1.0 || size.height >= 1.0) return size;
    // Fonts below one point: the text system reports no height of its own.
    const int lines = layout.LineCount();
    // With no laid-out lines the reported size is kept.
    if (lines < 1) return size;
    const double points = font->PointSize();
    // For a positive size under one point the floor term is 0, so 3 lines at 0.5 points measure
    // 1.5.
    size.height = lines * points + (lines + 1) * std::floor(points / 3);
    return size;
}

void LCocoaTextManagerImpl::draw() {
    updateFont();
    // Without paint data or a graphics context nothing is drawn.
    CGContext* cg = ppd != nullptr ? ppd->GetCGContext() : nullptr;
    if (cg == nullptr) return;
    // Saving the state keeps the antialiasing change out of the caller's later drawing.
    cg->SaveGState();
    cg->SetShouldAntialias(true);
    // The text carries no background colour, so an opaque background adds
    // nothing to draw before the glyphs.
    layout.Draw(*cg, CGPoint{originPoint.x, originPoint.y + dOriginPointOffset});
    cg->RestoreGState();
}

void LCocoaTextManagerImpl::updateFont() {
    // Without paint data the style stays as it is.
    if (ppd == nullptr) return;
    zephon::paint::TextStyle style = layout.GetStyle();
    const LGuiFont& font = ppd->GetFont();
    // An invalid context font keeps the layout's current font.
    if (font.IsValid()) style.font = *font.GetCocoaFont();
    style.color = RgbaOf(ppd->GetTextColor());
    style.underline = font.IsUnderlined();
    style.strikethrough = font.IsStrikeout();
    style.outline = ppd->IsTextOutline();
    // Outline colour and width change only while outlining is on; otherwise the earlier values
    // stay.
    if (style.outline) {
        style.outlineColor = RgbaOf(ppd->GetTextOutlineColor());
        style.outlineWidth = ppd->GetTextOutlineWidth();
    }
    layout.SetStyle(style);
}

void LCocoaTextManagerImpl::trimText(LTextTrimming trimming) {
    if (trimming == kLTextTrimNone) return;
    const std::vector<zephon::paint::CharacterLocation> glyphs = layout.CharacterLocations();
    const double width = nsSizeContainer.width;
    // A glyph counts as overflowing when it was not laid out, sits at y 0, or starts at or past
    // the box width.
    auto overflows = [&](size_t i) { return !glyphs[i].laidOut || glyphs[i].y == 0 || glyphs[i].x >= width; };
    bool overflowed = false;
    bool letter = false;
    long cut = -1;
    // Scanning from the end: if the last glyph fits, the text is left alone; otherwise cut becomes
    // the last fitting glyph. For word trimming whose first overflowing glyph is a letter, cut
    // moves back to the start of that word: in "ab cde" with only e overflowing, word trimming
    // cuts at 3 and keeps "ab ", character trimming cuts at 4 and keeps "ab c". A word starting at
    // glyph 0 leaves cut at -1.
    for (long i = long(glyphs.size()) - 1; i >= 0; --i) {
        if (overflows(size_t(i))) {
            overflowed = true;
            if (trimming == kLTextTrimWord) letter = zephon::paint::IsLetter(glyphs[size_t(i)].character);
            continue;
        }
        if (!overflowed) return;
        cut = i;
        if (trimming != kLTextTrimWord || !letter) break;
        if (i == 0) {
            cut = -1;
            break;
        }
        if (!zephon::paint::IsLetter(glyphs[size_t(i) - 1].character)) break;
    }
    if (!overflowed) return;
    const std::string& text = layout.GetText();
    // Keeps the bytes before glyph n's byte offset: nothing for n at most 0, the whole text past
    // the last glyph.
    auto prefix = [&](long characters) {
        if (characters <= 0) return std::string();
        if (size_t(characters) >= glyphs.size()) return text;
        return text.substr(0, glyphs[size_t(characters)].byteOffset);
    };
    if (trimming == kLTextTrimEllipsis) {
        // Three more glyphs make room for the dots: a cut at 10 keeps the bytes before glyph 7
        // plus "..."; a cut under 3, including no fitting glyph, leaves only the dots.
        const long kept = cut - 3;
        layout.SetText(kept < 0 ? std::string("...") : prefix(kept) + "...");
        return;
    }
    layout.SetText(prefix(cut));
}

const NSFont* LCocoaTextManagerImpl::getTextStorageFont() const {
    const auto& font = layout.GetStyle().font;
    // Null while the style carries no font.
    return font ? &*font : nullptr;
}

void LCocoaTextManagerImpl::setTextStorageFont(const NSFont& font) {
    zephon::paint::TextStyle style = layout.GetStyle();
    style.font = font;
    layout.SetStyle(style);
}

// The argument is ignored; the font comes from the paint context, or null when there is none or it
// is invalid.
const NSFont* LCocoaTextManagerImpl::getCocoaFont(const LGuiFont*) const {
    if (ppd == nullptr || !ppd->GetFont().IsValid()) return nullptr;
    return ppd->GetFont().GetCocoaFont();
}

void LCocoaTextManagerImpl::setTextStorageForegroundColor(const LGuiColorAlpha* colour) {
    // A null colour leaves the style unchanged.
    if (colour == nullptr) return;
    zephon::paint::TextStyle style = layout.GetStyle();
    style.color = RgbaOf(*colour);
    layout.SetStyle(style);
}
