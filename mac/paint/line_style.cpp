/*
 * Copying and custom-dash setting for LLineStyle. The copy constructor and assignment both copy
 * every scalar field, then fill the dash lengths element by element through one helper into the
 * target's own array.
 */
#include "mac/paint/line_style.h"

namespace {

// Resets the target first, so an empty source leaves it empty instead of keeping old lengths.
// Otherwise it sizes the target to the source count and copies each float.
void CopyLengths(LSizedArray<float>& to, const LSizedArrayRef<float>& from) {
    to.reset();
    if (from.GetSize() == 0) return;
    to.SetArrayCapacity(from.GetSize());
    to.SetSize(from.GetSize());
    for (uint64_t i = 0; i < from.GetSize(); ++i) to.get()[i] = from.get()[i];
}

}  // namespace

LLineStyle::LLineStyle(const LLineStyle& other)
    : startCapStyle(other.startCapStyle),
      dashCapStyle(other.dashCapStyle),
      joinStyle(other.joinStyle),
      dashStyle(other.dashStyle),
      miterLimit(other.miterLimit),
      dashOffset(other.dashOffset) {
    CopyLengths(customDash, other.customDash);
}

LLineStyle& LLineStyle::operator=(const LLineStyle& other) {
    // Without this check, CopyLengths would reset customDash, which is also the source, before
    // reading it, and would leave it empty.
    if (this == &other) return *this;
    startCapStyle = other.startCapStyle;
    dashCapStyle = other.dashCapStyle;
    joinStyle = other.joinStyle;
    dashStyle = other.dashStyle;
    miterLimit = other.miterLimit;
    dashOffset = other.dashOffset;
    CopyLengths(customDash, other.customDash);
    return *this;
}

void LLineStyle::SetCustomDash(const LSizedArray<float>& lengths) {
    CopyLengths(customDash, lengths);
    if (lengths.GetSize() != 0) dashStyle = kLLineDashCustom;
}
