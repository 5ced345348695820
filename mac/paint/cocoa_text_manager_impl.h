#pragma once
// Lays out, measures and draws the text of the paint surface in a box: the
// paint context's font, text colour, underline and strike-out, and the
// alignment, wrapping and trimming of an LDrawTextFormat. One shared manager
// serves the main thread; any other thread makes its own for each call, so no
// layout object is shared between threads.
//
// A single-line format without trimming lays out like a fresh manager (word
// wrapping in the box) rather than by the modes a previous call left, and the
// vertical offset is measured with the format's own line breaking, so a call
// never depends on the ones before it.

#include "library/foundation/bounding_box.h"
#include "mac/paint/cg_types.h"
#include "mac/paint/draw_text_format.h"
#include "platform/paint/text_layout.h"

class LGuiColorAlpha;
class LGuiFont;
class LPaintContext;

class LCocoaTextManagerImpl {
public:
    // The main thread's manager, made on first use and kept for the process.
    static LCocoaTextManagerImpl& sharedTextManager();

    LCocoaTextManagerImpl() : LCocoaTextManagerImpl(nullptr) {}
    explicit LCocoaTextManagerImpl(const LPaintContext* paintData);
    LCocoaTextManagerImpl(const LCocoaTextManagerImpl&) = delete;
    LCocoaTextManagerImpl& operator=(const LCocoaTextManagerImpl&) = delete;

    // The size of the laid-out text; an empty box measures without bounds.
    CGSize measureText(const char* text, const LPaintContext* paintData, const LDrawTextFormat* format,
                       const LBoundingBox2T<float>* rect);
    void drawText(const char* text, const LPaintContext* paintData, const LDrawTextFormat* format,
                  const LBoundingBox2T<float>* rect, bool transparentBackground);

    void setText(const char* text);
    void setPaintData(const LPaintContext* paintData) { ppd = paintData; }
    // Left, top, width and height; the padding at line ends is 0.
    void setBoundingRect(const CGRect& rect);
    void setFormat(const LDrawTextFormat* format);
    void setTransparentBackground(bool transparent) { bIsTransparent = transparent; }
    CGSize measure();
    void draw();
    void updateFont();
    // The trimming of systems whose text containers have no line-break mode.
    void trimText(LTextTrimming trimming);

    const NSFont* getTextStorageFont() const;
    void setTextStorageFont(const NSFont& font);
    const NSFont* getCocoaFont(const LGuiFont* unused) const;
    void setTextStorageForegroundColor(const LGuiColorAlpha* colour);
    CGSize getTextContainerSize() const { return layout.GetContainerSize(); }
    void setTextContainerSize(CGSize size) { layout.SetContainerSize(size); }
    NSFont createFontFromFont(const NSFont& font, double size) const { return font.WithSize(size); }

    // Whether text containers take a line-break mode of their own (they do on
    // this platform); without, wrapping formats trim with trimText.
    void setContainerLineBreakModesAvailable(bool available) { containerLineBreakModes = available; }
    const std::string& getText() const { return layout.GetText(); }
    double getOriginPointOffset() const { return dOriginPointOffset; }

private:
    zephon::paint::TextLayout layout;
    CGPoint originPoint;
    double dOriginPointOffset = 0;
    CGSize nsSizeContainer;
    const LPaintContext* ppd = nullptr;
    bool bIsTransparent = false;
    bool containerLineBreakModes = true;
};
