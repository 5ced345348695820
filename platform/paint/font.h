#pragma once
// A font of the drawing layer (the platform's font object): a family, a size
// in points (one point is one user unit), a weight and a slant, resolved by
// fontconfig when it is used. Copies are independent.

#include <cstdint>
#include <optional>
#include <string>

typedef struct _PangoFontDescription PangoFontDescription;

namespace zephon::paint {

struct FontMetrics {
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    // The height of one line: ascent, descent and leading.
    double lineHeight = 0;
    // Distance of the underline's top above the baseline (below it: negative).
    double underlinePosition = 0;
    double underlineThickness = 0;
    double strikethroughPosition = 0;
    double strikethroughThickness = 0;
    // Height of the capital letters above the baseline (0 when the font
    // does not say).
    double capHeight = 0;
};

class Font {
public:
    // The platform's default size of the system font.
    static constexpr double kSystemFontSize = 13.0;
    // The generic family that stands for the system font.
    static constexpr const char* kSystemFamily = "Sans";
    // Weights run from 100 (thin) to 900 (black); 400 is regular, 700 bold.
    static constexpr int kWeightRegular = 400;
    static constexpr int kWeightBold = 700;

    // The system font; a size of 0 or less is the system size.
    static Font System(double points, bool bold);
    // A font of an installed family (case does not matter), or nothing when
    // no family has the name. A weight of 0 means regular, or bold when asked.
    static std::optional<Font> FromFamily(const char* family, double points, bool bold, bool italic, int weight);
    // A font by the full name of one of its faces ("DejaVu Sans Bold",
    // "DejaVuSans-Bold"), or by a family name for its regular face; nothing
    // when no face has the name. Bold and italic are added to the face's own.
    static std::optional<Font> FromName(const char* name, double points, bool bold, bool italic, int weight);

    Font(const Font& other);
    Font& operator=(const Font& other);
    ~Font();

    // The same font with bold or italic added.
    Font WithBold() const;
    Font WithItalic() const;
    Font WithSize(double points) const;

    double PointSize() const;
    // The family fontconfig resolves the font to.
    std::string FamilyName() const;
    // What the font asks for (a missing italic face is slanted by the renderer).
    int Weight() const;
    bool IsBold() const;
    bool IsItalic() const;
    FontMetrics Metrics() const;
    // Whether the font itself (not a fallback) has a glyph for the code point.
    bool HasCharacter(uint32_t codePoint) const;

    // Same family, size, weight and slant.
    bool operator==(const Font& other) const;

    PangoFontDescription* native() const { return description_; }

private:
    explicit Font(PangoFontDescription* description) : description_(description) {}

    PangoFontDescription* description_ = nullptr;
};

}  // namespace zephon::paint
