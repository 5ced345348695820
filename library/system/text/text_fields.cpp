/*
 * Text helpers over caller buffers: a field between two markers, dropping one item of an HTTP
 * query in place, reading comma-separated items one at a time by a position the caller keeps,
 * stripping menu ampersands, random text drawn with getrandom, and printf-style formatting into a
 * buffer or onto a string.
 */
#include "library/system/text/text_fields.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "library/foundation/formatted_print.h"
#include "library/foundation/string_helpers.h"
#include "library/foundation/string_writers.h"
#include "library/system/text_encodings.h"

namespace {

void CopyCut(char* out, const char* text, size_t length, size_t size) {
    if (size == 0) return;
    const size_t n = length < size - 1 ? length : size - 1;
    memcpy(out, text, n);
    out[n] = '\0';
}

// One random byte below limit, without the bias a plain remainder has: bytes
// at or above the largest multiple of limit are drawn again.
unsigned char RandomBelow(unsigned char limit) {
    // For 26 letters, 256 % 26 is 22, so bytes 234 to 255 are drawn again and each letter comes
    // from exactly 9 of the 234 accepted bytes.
    const unsigned int accepted = 256u - 256u % limit;
    for (;;) {
        unsigned char byte = 0;
        const ssize_t got = getrandom(&byte, 1, 0);
        if (got != 1) continue;  // interrupted: draw again
        if (byte < accepted) return static_cast<unsigned char>(byte % limit);
    }
}

// out needs n + 1 bytes; each character is drawn on its own.
void RandomText(char* out, size_t n, const char* alphabet) {
    const auto count = static_cast<unsigned char>(strlen(alphabet));
    for (size_t i = 0; i < n; ++i) out[i] = alphabet[RandomBelow(count)];
    out[n] = '\0';
}

}  // namespace

bool LStringFindTextField(const char* text, const char* before, const char* after, char* out, size_t size) {
    // Takes what follows the first before up to the next after, or the rest of the text when after
    // is missing: "id=42;x" with "id=" and ";" gives "42"; true once before is found, even when
    // the field is cut.
    if (size > 0) out[0] = '\0';
    const char* start = strstr(text, before);
    if (start == nullptr) return false;
    start += strlen(before);
    const char* end = strstr(start, after);
    const size_t length = end != nullptr ? static_cast<size_t>(end - start) : strlen(start);
    CopyCut(out, start, length, size);
    return true;
}

void LRemoveHTTPItem(const char* name, char* query) {
    char key[262];
    tstrlcpy(key, name, sizeof key - 1);
    strcat(key, "=");
    char* item = strstr(query, key);
    if (item == nullptr) return;
    char* end = strchr(item, '&');
    if (end == nullptr) end = item + strlen(item);
    // The '&' ahead of the item goes with it: removing b from "a=1&b=2&c=3" moves "&c=3" up and
    // gives "a=1&c=3".
    if (item > query && item[-1] == '&') --item;
    memmove(item, end, strlen(end) + 1);
}

bool GetCSVListItem(const char* text, size_t& position, char* out, size_t size) {
    // Reads one item from position and leaves position after the comma that ended it, or on the
    // line break or terminator; quotes are dropped and make commas and spaces plain text: `  "a,
    // b" ,x` gives "a, b" with position on x.
    size_t used = 0;
    size_t kept = 0;  // the length up to the last quoted or non-space character
    bool quoted = false;
    for (;;) {
        const char c = text[position];
        if (c == '\0' || c == '\r' || c == '\n') break;
        ++position;
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && c == ',') break;
        if (!quoted && c == ' ' && used == 0) continue;
        // Characters past size - 1 are read but not stored, so position still reaches the item's
        // end.
        if (used + 1 >= size) continue;
        out[used++] = c;
        if (quoted || c != ' ') kept = used;
    }
    if (size > 0) out[kept] = '\0';
    // An item empty after trimming answers false, as the end of the text does.
    return kept > 0;
}

void LStringRemoveAmpersandAllLocalization(char* out, const char* label, size_t size) {
    LStringRemoveAmpersand(out, label, size < 2 ? 1 : size);
}

void LStringRemoveJPStyleAmpersand(char* out, const char* label, size_t size) {
    const size_t limit = size < 2 ? 0 : size - 1;
    size_t used = 0;
    for (const char* p = label; *p != '\0' && used < limit;) {
        // Each "(&" through its ")" is dropped, so "File(&F)" gives "File"; a "(&" with no ")"
        // after it stays as text.
        if (p[0] == '(' && p[1] == '&') {
            const char* close = strchr(p + 2, ')');
            if (close != nullptr) {
                p = close + 1;
                continue;
            }
        }
        out[used++] = *p++;
    }
    out[used] = '\0';
}

void LStringGenerateRandomPassword(char* out, size_t n) { RandomText(out, n, "abcdefghijklmnopqrstuvwxyz"); }

void LStringGenerateRandomPasswordAlphaNumCI(char* out, size_t n) {
    RandomText(out, n, "0123456789abcdefghijklmnopqrstuvwxyz");
}

void LStringGenerateRandomPasswordAlphaNumCS(char* out, size_t n) {
    RandomText(out, n, "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

size_t tplsnprintf(char* buffer, size_t size, const char* format, ...) {
    // The writer stops at size and TerminateString ends the text there; tplprintf's count is
    // passed back.
    LFixedLengthStringWriterTemplate<char> writer(buffer, size);
    va_list args;
    va_start(args, format);
    const size_t n = tplprintf(writer, format, args);
    va_end(args);
    writer.TerminateString();
    return n;
}

size_t tsprintfappend(LStringLongTemplate<char>& string, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const size_t n = LStringLongVPrintAppend(string, format, args);
    va_end(args);
    return n;
}
