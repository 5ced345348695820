/*
 * Each Font owns a PangoFontDescription, which copies duplicate and the destructor frees. The
 * factories build a description from a family name or a full face name, matched against the
 * families that the thread's font map lists; size and weight go through shared clamping helpers.
 * Queries that need a real font (the resolved family, metrics, character coverage) load one from
 * the thread's font map and context. They fall back to the requested family, zero metrics or false
 * when loading fails.
 */
#include "platform/paint/font.h"

#include <hb-ot.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/paint/pango_setup.h"

namespace zephon::paint {

namespace {

// Beyond this Pango's integer units overflow.
constexpr double kLargestSize = 100000.0;

// Zero, negative and NaN sizes become the system size, because !(points > 0) is also true for NaN.
// Large sizes are capped at kLargestSize.
double UsableSize(double points) {
    if (!(points > 0)) return Font::kSystemFontSize;
    return std::min(points, kLargestSize);
}

int WeightFor(bool bold, int weight) {
    // Zero means regular. Any other weight is clamped to 100 through 1000, so 50 becomes 100 and
    // 2000 becomes 1000, and bold then raises the result to at least kWeightBold.
    const int asked = weight != 0 ? std::clamp(weight, 100, 1000) : Font::kWeightRegular;
    return bold ? std::max(asked, Font::kWeightBold) : asked;
}

void ApplyStyle(PangoFontDescription* d, double points, bool bold, bool italic, int weight) {
    pango_font_description_set_size(d, ToPango(UsableSize(points)));
    // The weight is set only when one is asked for, so otherwise the description leaves it unset.
    if (weight != 0 || bold) pango_font_description_set_weight(d, PangoWeight(WeightFor(bold, weight)));
    if (italic) pango_font_description_set_style(d, PANGO_STYLE_ITALIC);
}

// Lower case without spaces and hyphens, so "DejaVuSans-Bold" meets
// "DejaVu Sans Bold".
std::string Normalized(const char* name) {
    std::string out;
    for (const char* p = name; *p != 0; ++p) {
        // Underscores are dropped as well.
        if (*p == ' ' || *p == '-' || *p == '_') continue;
        out.push_back(char(std::tolower(static_cast<unsigned char>(*p))));
    }
    return out;
}

struct Families {
    // The array is allocated by Pango and freed with g_free in the destructor, while the family
    // objects belong to the font map.
    Families() { pango_font_map_list_families(ThreadFontMap(), &list, &count); }
    ~Families() { g_free(list); }
    Families(const Families&) = delete;
    Families& operator=(const Families&) = delete;

    PangoFontFamily** list = nullptr;
    int count = 0;
};

// Returns a new reference or null, and each caller unrefs it.
PangoFont* LoadFont(const PangoFontDescription* description) {
    return pango_font_map_load_font(ThreadFontMap(), ThreadPangoContext(), description);
}

}  // namespace

Font Font::System(double points, bool bold) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, kSystemFamily);
    ApplyStyle(d, points, bold, false, 0);
    return Font(d);
}

std::optional<Font> Font::FromFamily(const char* family, double points, bool bold, bool italic, int weight) {
    if (family == nullptr || *family == 0) return std::nullopt;
    Families families;
    for (int i = 0; i < families.count; ++i) {
        const char* name = pango_font_family_get_name(families.list[i]);
        // The match ignores ASCII case, and the family's own spelling is stored, so "dejavu sans"
        // yields "DejaVu Sans".
        if (g_ascii_strcasecmp(name, family) != 0) continue;
        PangoFontDescription* d = pango_font_description_new();
        pango_font_description_set_family(d, name);
        ApplyStyle(d, points, bold, italic, weight);
        return Font(d);
    }
    return std::nullopt;
}

std::optional<Font> Font::FromName(const char* name, double points, bool bold, bool italic, int weight) {
    if (name == nullptr || *name == 0) return std::nullopt;
    const std::string wanted = Normalized(name);
    Families families;
    for (int i = 0; i < families.count; ++i) {
        const char* familyName = pango_font_family_get_name(families.list[i]);
        // A match on the family name wins before any faces are scanned, and the font is then built
        // through FromFamily.
        if (Normalized(familyName) == wanted) return FromFamily(familyName, points, bold, italic, weight);
        PangoFontFace** faces = nullptr;
        int faceCount = 0;
        pango_font_family_list_faces(families.list[i], &faces, &faceCount);
        PangoFontDescription* found = nullptr;
        for (int j = 0; j < faceCount && found == nullptr; ++j) {
            // Faces that the renderer synthesizes from another face are skipped, so only real
            // faces can match.
            if (pango_font_face_is_synthesized(faces[j])) continue;
            // Family plus face, for example "DejaVu Sans" and "Bold", gives "DejaVu Sans Bold",
            // which normalizes to "dejavusansbold".
            const std::string full = std::string(familyName) + " " + pango_font_face_get_face_name(faces[j]);
            if (Normalized(full.c_str()) == wanted) found = pango_font_face_describe(faces[j]);
        }
        g_free(faces);
        if (found == nullptr) continue;
        // The face description's size is replaced, while its own weight and style are kept.
        pango_font_description_unset_fields(found, PANGO_FONT_MASK_SIZE);
        pango_font_description_set_size(found, ToPango(UsableSize(points)));
        if (bold || weight != 0) {
            const int own = int(pango_font_description_get_weight(found));
            // The weight never drops below the face's own, so asking a Bold face for weight 400
            // leaves it bold.
            pango_font_description_set_weight(found, PangoWeight(std::max(own, WeightFor(bold, weight))));
        }
        if (italic) pango_font_description_set_style(found, PANGO_STYLE_ITALIC);
        return Font(found);
    }
    return std::nullopt;
}

Font::Font(const Font& other) : description_(pango_font_description_copy(other.description_)) {}

Font& Font::operator=(const Font& other) {
    if (this == &other) return *this;
    PangoFontDescription* copy = pango_font_description_copy(other.description_);
    pango_font_description_free(description_);
    description_ = copy;
    return *this;
}

Font::~Font() { pango_font_description_free(description_); }

Font Font::WithBold() const {
    Font copy(*this);
    // Bold never lowers a weight that is already heavier.
    pango_font_description_set_weight(copy.description_, PangoWeight(std::max(Weight(), kWeightBold)));
    return copy;
}

Font Font::WithItalic() const {
    Font copy(*this);
    pango_font_description_set_style(copy.description_, PANGO_STYLE_ITALIC);
    return copy;
}

Font Font::WithSize(double points) const {
    Font copy(*this);
    pango_font_description_set_size(copy.description_, ToPango(UsableSize(points)));
    return copy;
}

double Font::PointSize() const { return FromPango(pango_font_description_get_size(description_)); }

std::string Font::FamilyName() const {
    PangoFont* font = LoadFont(description_);
    // Without a loaded font the family is returned as requested; otherwise it is the family Pango
    // actually matched, which can differ.
    if (font == nullptr) return pango_font_description_get_family(description_);
    PangoFontDescription* resolved = pango_font_describe(font);
    std::string family = pango_font_description_get_family(resolved);
    pango_font_description_free(resolved);
    g_object_unref(font);
    return family;
}

bool Font::operator==(const Font& other) const {
    return pango_font_description_equal(description_, other.description_);
}

int Font::Weight() const { return int(pango_font_description_get_weight(description_)); }

// Semibold (600) and heavier count as bold.
bool Font::IsBold() const { return Weight() >= PANGO_WEIGHT_SEMIBOLD; }

// Oblique also counts as italic.
bool Font::IsItalic() const { return pango_font_description_get_style(description_) != PANGO_STYLE_NORMAL; }

FontMetrics Font::Metrics() const {
    FontMetrics metrics;
    PangoFont* font = LoadFont(description_);
    if (font == nullptr) return metrics;
    // A null language asks for metrics of the whole font rather than of one script.
    PangoFontMetrics* m = pango_font_get_metrics(font, nullptr);
    metrics.ascent = FromPango(pango_font_metrics_get_ascent(m));
    metrics.descent = FromPango(pango_font_metrics_get_descent(m));
    metrics.lineHeight = FromPango(pango_font_metrics_get_height(m));
    // When no height is given, it falls back to ascent plus descent, and leading is then 0.
    if (metrics.lineHeight <= 0) metrics.lineHeight = metrics.ascent + metrics.descent;
    // With height 14, ascent 10 and descent 3, leading is 1; it is never negative.
    metrics.leading = std::max(0.0, metrics.lineHeight - metrics.ascent - metrics.descent);
    metrics.underlinePosition = FromPango(pango_font_metrics_get_underline_position(m));
    metrics.underlineThickness = FromPango(pango_font_metrics_get_underline_thickness(m));
    metrics.strikethroughPosition = FromPango(pango_font_metrics_get_strikethrough_position(m));
    metrics.strikethroughThickness = FromPango(pango_font_metrics_get_strikethrough_thickness(m));
    pango_font_metrics_unref(m);
    if (hb_font_t* hb = pango_font_get_hb_font(font); hb != nullptr) {
        // Fonts whose tables do not give it (older OS/2 tables) measure their "H".
        hb_position_t capHeight = 0;
        hb_ot_metrics_get_position_with_fallback(hb, HB_OT_METRICS_TAG_CAP_HEIGHT, &capHeight);
        // HarfBuzz scales the font to Pango units.
        metrics.capHeight = FromPango(capHeight);
    }
    g_object_unref(font);
    return metrics;
}

bool Font::HasCharacter(uint32_t codePoint) const {
    PangoFont* font = LoadFont(description_);
    if (font == nullptr) return false;
    // Only this one font's coverage is checked, with no fallback to other fonts.
    const bool has = pango_font_has_char(font, gunichar(codePoint));
    g_object_unref(font);
    return has;
}

}  // namespace zephon::paint
