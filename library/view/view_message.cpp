/*
 * Reads the value out of a set message and writes the answer into the sender's buffer for a get
 * message. Each accessor first calls Check, which on a kind or direction mismatch sets result to 3
 * and refuses. Those that follow a pointer also refuse a null data word, returning 0, an empty
 * string or a cleared container, or writing nothing. Texts pass as UTF-8 and are cut to
 * kViewTextSize bytes with utf8strlcpy, while long texts are converted to or from UTF-16 whole.
 */
#include "library/view/view_message.h"

#include <cstring>

#include "library/system/text_encodings.h"

bool LViewMessage::BoolGet() {
    Check(kKindBool, kDirectionSet);
    return data != 0;
}

int LViewMessage::IntGet() {
    Check(kKindInt, kDirectionSet);
    return static_cast<int>(data);
}

// The float travels inline in the low 32 bits of data and is copied bit for bit, so data
// 0x3F800000 gives 1.0f.
float LViewMessage::FloatGet() {
    Check(kKindFloat, kDirectionSet);
    const uint32_t bits = static_cast<uint32_t>(data);
    float value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

// Unlike FloatGet, the view position comes through a pointer to a float in the sender's memory.
float LViewMessage::ViewPosGet() {
    if (!Check(kKindViewPos, kDirectionSet) || data == 0) return 0;
    return *LViewWordPointer<const float>(data);
}

double LViewMessage::DoubleGet() {
    if (!Check(kKindDouble, kDirectionSet) || data == 0) return 0;
    return *LViewWordPointer<const double>(data);
}

const char* LViewMessage::StringGet() {
    if (!Check(kKindText, kDirectionSet) || data == 0) return "";
    return LViewWordPointer<const char>(data);
}

// buffer must hold kViewTextSize bytes; a refused message copies the empty string.
void LViewMessage::StringGet(char* buffer) {
    utf8strlcpy(buffer, StringGet(), kViewTextSize);
}

void LViewMessage::StringLongGet(LStringLongTemplate<unsigned short>& text) {
    if (!Check(kKindLongText, kDirectionSet) || data == 0) {
        text.Clear();
        return;
    }
    LCopyToUnicode(text, LViewWordPointer<const char>(data));
}

// texts is emptied first, so a refused message or empty list leaves it empty; source is a
// null-terminated list of C strings, and each is cut to 259 bytes through a stack buffer before it
// is stored.
int LViewMessage::StringArrNullTermGet(LArray<LStringShortTemplate<char>>& texts) {
    texts.reset();
    if (!Check(kKindTextArray, kDirectionSet) || data == 0) return 0;
    const char* const* source = LViewWordPointer<const char* const>(data);
    int count = 0;
    while (source[count] != nullptr) ++count;
    if (count == 0) return 0;
    texts.SetArraySize(static_cast<uint64_t>(count));
    char cut[kViewTextSize];
    for (int i = 0; i < count; ++i) {
        utf8strlcpy(cut, source[i], sizeof(cut));
        texts[static_cast<uint64_t>(i)] = cut;
    }
    return count;
}

int LViewMessage::Int2Get() const {
    if (data2 == 0) return -1;
    return *LViewWordPointer<const int>(data2);
}

void LViewMessage::BoolSet(bool value) {
    if (!Check(kKindBool, kDirectionGet) || data == 0) return;
    *LViewWordPointer<bool>(data) = value;
}

void LViewMessage::IntSet(int value) {
    if (!Check(kKindInt, kDirectionGet)) return;
    _IntSet(value);
}

// Checks only for a null pointer, not kind or direction, so a caller coming straight here must
// already have matched the id.
void LViewMessage::_IntSet(int value) {
    if (data == 0) return;
    *LViewWordPointer<int>(data) = value;
}

void LViewMessage::FloatSet(float value) {
    if (!Check(kKindFloat, kDirectionGet) || data == 0) return;
    *LViewWordPointer<float>(data) = value;
}

void LViewMessage::ViewPosSet(float value) {
    if (!Check(kKindViewPos, kDirectionGet) || data == 0) return;
    *LViewWordPointer<float>(data) = value;
}

void LViewMessage::DoubleSet(double value) {
    if (!Check(kKindDouble, kDirectionGet) || data == 0) return;
    *LViewWordPointer<double>(data) = value;
}

void LViewMessage::StringSet(const char* text) {
    if (!Check(kKindText, kDirectionGet) || data == 0) return;
    utf8strlcpy(LViewWordPointer<char>(data), text != nullptr ? text : "", kViewTextSize);
}

void LViewMessage::StringSet(const LStringLongTemplate<char>& text) { StringSet(text.c_str()); }

// Converts to UTF-8, then goes through the char overload, which checks the message again and cuts
// the result to kViewTextSize.
void LViewMessage::StringSet(const LStringLongTemplate<unsigned short>& text) {
    if (!Check(kKindText, kDirectionGet) || data == 0) return;
    LStringLongTemplate<char> utf8;
    LCopyFromUnicode(utf8, text.c_str());
    StringSet(utf8.c_str());
}

// data points to the sender's char long string, which receives the whole converted text with no
// cut, unlike StringSet.
void LViewMessage::StringLongSet(const LStringLongTemplate<unsigned short>& text) {
    if (!Check(kKindLongText, kDirectionGet) || data == 0) return;
    LCopyFromUnicode(*LViewWordPointer<LStringLongTemplate<char>>(data), text.c_str());
}
