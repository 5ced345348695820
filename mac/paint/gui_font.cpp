/*
 * Builds and copies the platform font an LGuiFont owns. Every creation path ends in
 * CocoaFontCreate. It drops the held font, then takes the system font for a system face, or looks
 * the face up as a family and then as a name, falling back to the system font. The CreateFrom...
 * methods first work out a point size and styles from a control's font, the system size or the
 * backing scale. They set underline and strike-out themselves, since CocoaFontCreate never touches
 * those flags. Each copy holds its own NSFont object.
 */
#include "mac/paint/gui_font.h"

#include <cstring>

#include "library/foundation/string_helpers.h"
#include "mac/paint/font_size.h"
#include "mac/paint/paint_context.h"
#include "mac/paint/paint_window_layer.h"

namespace {

bool IsSystemFace(const char* face) {
    return face == nullptr || *face == 0 || std::strcmp(face, ".AppleSystemUIFont") == 0;
}

bool ResolveStyle(LFontStyleValue value, bool fromControl) {
    if (value == kLFontStyleFromControl) return fromControl;
    return value == kLFontStyleOn;
}

// The weight the font descriptor asks for, back from its trait.
int WeightFromTrait(float trait) { return int(100 + (trait + 1) / 2 * 800 + 0.5f); }

}  // namespace

// The mapping is linear over 800 weight units. For example, 700 gives 600 / 800 * 2 - 1 = 0.5, and
// WeightFromTrait turns 0.5 back into int(100 + 1.5 / 2 * 800 + 0.5) = 700; the + 0.5 there rounds
// float error to the nearest whole weight.
float LGuiFontWeightTrait(int weight) { return float(weight - 100) / 800.0f * 2 - 1; }

LGuiFont::LGuiFont(int pixels, bool bold, bool underlineOn, bool italic, const char* face, bool strikeoutOn)
    : underline(underlineOn), strikeout(strikeoutOn) {
    // Weight 0 is passed, so the lookups get 0 and the bold flag.
    CocoaFontCreate(face, LMacFontSizeFromPixels(pixels), bold, italic, 0);
}

LGuiFont::LGuiFont(int pixels, int weight, int, bool underlineOn, bool italic, const char* face, bool strikeoutOn)
    : underline(underlineOn), strikeout(strikeoutOn) {
    // The weight is passed instead of a bold flag.
    CocoaFontCreate(face, LMacFontSizeFromPixels(pixels), false, italic, weight);
}

LGuiFont& LGuiFont::operator=(const LGuiFont& other) {
    SetFont(other);
    return *this;
}

void LGuiFont::SetFont(const LGuiFont& other) {
    if (this == &other) return;
    // A new NSFont is copy-constructed from the other's, so the two objects never share one; a
    // fontless source leaves this one fontless too.
    font = other.font ? std::make_unique<NSFont>(*other.font) : nullptr;
    systemFontPath = other.systemFontPath;
    underline = other.underline;
    strikeout = other.strikeout;
}

void LGuiFont::CocoaFontCreate(const char* face, float points, bool bold, bool italic, int weight) {
    // The font is dropped first; each branch below, the fallback included, makes a new one.
    font.reset();
    if (IsSystemFace(face)) {
        systemFontPath = true;
        NSFont made = NSFont::System(points, bold);
        // Italic is applied to the system font afterwards; the weight argument is not used on this
        // path.
        font = std::make_unique<NSFont>(italic ? made.WithItalic() : made);
        return;
    }
    systemFontPath = false;
    // A nonzero weight goes through the descriptor trait and back; 0 stays 0.
    const int asked = weight != 0 ? WeightFromTrait(LGuiFontWeightTrait(weight)) : 0;
    std::optional<NSFont> found = NSFont::FromFamily(face, points, bold, italic, asked);
    if (!found) found = NSFont::FromName(face, points, bold, italic, asked);
    if (!found) {
        // Passing null makes the recursive call take the system branch, so it recurses at most
        // once and systemFontPath ends up true.
        CocoaFontCreate(nullptr, points, bold, italic, weight);
        return;
    }
    font = std::make_unique<NSFont>(*found);
}

void LGuiFont::CreateFromControl(LNativeView* view, float factor, const char* face, LFontStyleValue bold,
                                 LFontStyleValue italic, LFontStyleValue underlineValue,
                                 LFontStyleValue strikeoutValue) {
    // The control font stays invalid without a view or a font from LPaintGetControlFont; then
    // every from-control style resolves to off and the size starts from the system size.
    LGuiFont control;
    if (view != nullptr) LPaintGetControlFont(view, control);
    const bool boldOn = ResolveStyle(bold, control.IsValid() && control.IsBold());
    const bool italicOn = ResolveStyle(italic, control.IsValid() && control.IsItalic());
    // Underline and strike-out are set here, before CocoaFontCreate, which leaves them as they
    // are.
    underline = ResolveStyle(underlineValue, control.IsValid() && control.IsUnderlined());
    strikeout = ResolveStyle(strikeoutValue, control.IsValid() && control.IsStrikeout());
    const float base = control.IsValid() ? float(control.GetCocoaFont()->PointSize()) : LMacSystemFontSize();
    // Example: a 13-point control font with factor 1.5 asks for 19.5 points.
    CocoaFontCreate(face, base * factor, boldOn, italicOn, 0);
}

void LGuiFont::CreateFromControl(LNativeView* view, int deltaPixels, bool bold, bool underlineOn) {
    underline = underlineOn;
    LGuiFont control;
    if (view != nullptr) LPaintGetControlFont(view, control);
    const float base = control.IsValid() ? float(control.GetCocoaFont()->PointSize()) : LMacSystemFontSize();
    char face[260];
    // Without a control font the face is empty, which CocoaFontCreate takes as the system font.
    if (!control.GetName(face, sizeof(face))) face[0] = 0;
    // The delta is converted to points before it is added; italic is always off on this path.
    CocoaFontCreate(face, base + LMacFontSizeFromPixels(deltaPixels), bold, false, 0);
}

void LGuiFont::CreateFromDialog(LNativeView* view, float factor, const char* face, LFontStyleValue bold,
                                LFontStyleValue italic, LFontStyleValue underlineValue,
                                LFontStyleValue strikeoutValue) {
    // The view is asked only for its backing scale. The null view below means there is no control
    // font, so the base is the system size and from-control styles resolve off. Example: scale 2
    // and factor 1 give twice the system size.
    const float scale = float(LPaintGetBackingScaleFactor(view));
    CreateFromControl(nullptr, factor * scale, face, bold, italic, underlineValue, strikeoutValue);
}

void LGuiFont::CreateFromDialog(LNativeView* view, int deltaPixels, bool bold, bool underlineOn) {
    underline = underlineOn;
    const float size =
        LMacFontSizeFromPixels(deltaPixels) + LMacSystemFontSize() * float(LPaintGetBackingScaleFactor(view));
    // This path always gives the system font, at the scaled system size plus the delta in points.
    CocoaFontCreate(nullptr, size, bold, false, 0);
}

bool LGuiFont::GetName(char* out, unsigned long size) const {
    // Nothing is written for a null buffer or a zero size.
    if (out == nullptr || size == 0) return false;
    out[0] = 0;
    if (!font) return false;
    tstrlcpy(out, font->FamilyName().c_str(), size);
    return true;
}

LGuiFontEx::LGuiFontEx(const LGuiFont& from) {
    if (from.IsValid()) font.SetFont(from);
}

// saved owns its own font object, so later changes to the context's font leave it as it was.
LFontRestoreScope::LFontRestoreScope(LPaintContext& ctx) : context(ctx), saved(ctx.GetFont()) {}

LFontRestoreScope::LFontRestoreScope(LPaintContext& ctx, LGuiFont& font) : context(ctx), saved(ctx.GetFont()) {
    // An invalid font leaves the context's font alone, but the destructor still writes saved back.
    if (font.IsValid()) context.SetFont(font);
}

// saved is written back unconditionally, also when it holds no font.
LFontRestoreScope::~LFontRestoreScope() { context.SetFont(saved); }
