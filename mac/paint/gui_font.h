#pragma once
// LGuiFont owns a platform font made from a face name, a size in points and
// styles, or derived from a control's font or the system font. Underline and
// strike-out are flags of this object that text drawing applies; bold and
// italic live in the platform font.

#include <memory>

#include "mac/paint/cg_types.h"

class LPaintContext;

// How a CreateFrom... operation sets one style: 0 takes it from the control's
// font (off without one), 2 turns it on, any other value turns it off.
enum LFontStyleValue : int32_t {
    kLFontStyleFromControl = 0,
    kLFontStyleOff = 1,
    kLFontStyleOn = 2,
};

class LGuiFont {
public:
    LGuiFont() = default;
    LGuiFont(int pixels, bool bold, bool underline, bool italic, const char* face, bool strikeout);
    // The weight runs from 100 to 900; the third number is not used.
    LGuiFont(int pixels, int weight, int unused, bool underline, bool italic, const char* face, bool strikeout);
    LGuiFont(const LGuiFont& other) { SetFont(other); }
    LGuiFont& operator=(const LGuiFont& other);
    ~LGuiFont() = default;

    // A face that is null, empty or ".AppleSystemUIFont" gives the system font
    // (bold or not, then made italic when asked). Any other face is looked up
    // as a family, then as a full font name, with the traits; a face known by
    // neither gives the system font of the size and styles.
    void CocoaFontCreate(const char* face, float points, bool bold, bool italic, int weight);
    void CreateFromControl(LNativeView* view, float factor, const char* face, LFontStyleValue bold,
                           LFontStyleValue italic, LFontStyleValue underline, LFontStyleValue strikeout);
    void CreateFromControl(LNativeView* view, int deltaPixels, bool bold, bool underline);
    void CreateFromDialog(LNativeView* view, float factor, const char* face, LFontStyleValue bold,
                          LFontStyleValue italic, LFontStyleValue underline, LFontStyleValue strikeout);
    void CreateFromDialog(LNativeView* view, int deltaPixels, bool bold, bool underline);

    void SetFont(const LGuiFont& other);

    bool IsValid() const { return font != nullptr; }
    const NSFont* GetCocoaFont() const { return font.get(); }
    // Whether the system-font path made the font.
    bool IsSystemFontPath() const { return systemFontPath; }

    bool IsBold() const { return font != nullptr && font->IsBold(); }
    bool IsItalic() const { return font != nullptr && font->IsItalic(); }
    bool IsUnderlined() const { return underline; }
    bool IsStrikeout() const { return strikeout; }
    void SetUnderline(bool on) { underline = on; }
    void SetStrikeout(bool on) { strikeout = on; }
    bool IsRenderingHint() const { return true; }
    void SetRenderingHint(bool) {}

    // The family the font resolves to, cut to size - 1 bytes; false and an
    // empty text without a font.
    bool GetName(char* out, unsigned long size) const;

private:
    std::unique_ptr<NSFont> font;
    bool systemFontPath = true;
    bool underline = false;
    bool strikeout = false;
};

// A copy of a font that is valid, else empty.
class LGuiFontEx {
public:
    explicit LGuiFontEx(const LGuiFont& from);
    const LGuiFont& GetFont() const { return font; }

private:
    LGuiFont font;
};

// Puts the context's font back at the end of a block.
class LFontRestoreScope {
public:
    explicit LFontRestoreScope(LPaintContext& context);
    // Also sets `font` into the context when it is valid.
    LFontRestoreScope(LPaintContext& context, LGuiFont& font);
    ~LFontRestoreScope();
    LFontRestoreScope(const LFontRestoreScope&) = delete;
    LFontRestoreScope& operator=(const LFontRestoreScope&) = delete;

private:
    LPaintContext& context;
    LGuiFont saved;
};

// The weight trait the platform's font descriptor takes: 100 gives -1, 500
// gives 0, 900 gives 1.
float LGuiFontWeightTrait(int weight);
