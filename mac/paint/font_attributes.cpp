/*
 * Stores a font description by value; each constructor and the assignment copy the face name into
 * the record's own array, so no pointer to the caller's string is kept.
 */
#include "mac/paint/font_attributes.h"

#include "library/foundation/string_helpers.h"

LFontAttributes::LFontAttributes() { faceName[0] = 0; }

LFontAttributes::LFontAttributes(const char* face, float sizeValue, LFontSizeUnit unitValue, int style,
                                 float scaleValue)
    : size(sizeValue), unit(unitValue), scale(scaleValue), styleBits(style) {
    // A null face is stored as an empty name.
    tlstrcpy(faceName, face != nullptr ? face : "");
}

LFontAttributes::LFontAttributes(const LFontAttributes& other)
    : size(other.size), unit(other.unit), scale(other.scale), styleBits(other.styleBits) {
    tlstrcpy(faceName, other.faceName);
}

LFontAttributes& LFontAttributes::operator=(const LFontAttributes& other) {
    // Self-assignment returns before the name would be copied onto itself.
    if (this == &other) return *this;
    tlstrcpy(faceName, other.faceName);
    size = other.size;
    unit = other.unit;
    scale = other.scale;
    styleBits = other.styleBits;
    return *this;
}

void LFontAttributes::SizeSet(float sizeValue, LFontSizeUnit unitValue) {
    size = sizeValue;
    unit = unitValue;
}
