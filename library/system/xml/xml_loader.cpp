/*
 * Provides the reading side of the XML parser. A cursor walks a terminated UTF-8 text through
 * GetChar, folding line breaks and counting lines and columns. It keeps only the first error,
 * prefixed with the position where it was found. XMLLoadTag and XMLLoadAttribute pull characters
 * through that cursor, treat quotes as grouping, and hand each '&' to XMLAmpChar. XMLAmpChar reads
 * up to ';' and decodes a named or numeric reference. EnterElement and LeaveElement let the
 * element parser bound its nesting; the refusal sets the aborted flag that every level checks.
 */
#include "library/system/xml/xml_loader.h"

#include <cstdarg>
#include <cstring>

#include "library/foundation/formatted_print.h"
#include "library/foundation/number_conversions.h"
#include "library/foundation/string_parser.h"
#include "library/foundation/string_writers.h"
#include "library/system/text_encodings.h"

namespace {

// SetErrorF formats into a buffer this large before SetError adds the position prefix and writes
// into the smaller kErrorSize buffer.
constexpr size_t kMessageSize = 780;
// Matches the caller's name buffer, so NameBuffer keeps at most 259 characters plus the
// terminator.
constexpr size_t kNameSize = 260;
// The most characters an entity may have between '&' and ';'; the local buffer in XMLAmpChar adds
// one byte for the terminator.
constexpr size_t kEntityNameLength = 23;

const char kSemicolonError[] =
    "Strings starting with an ampersand (&) must end with a semicolon (;). Either replace the '&' with '&amp;' or "
    "add a ';' at the end of the control string.";

// '\r' is absent because GetChar already turns every CR into LF.
bool IsTokenEnd(char c) { return c == '\t' || c == '\n' || c == ' ' || c == '/' || c == '=' || c == '>'; }

bool IsQuote(char c) { return c == '"' || c == '\''; }

// Opens a quote when none is open and closes the open quote of the same kind;
// answers whether c was taken that way (and so is not stored).
bool TakeQuote(char c, char& quote) {
    if (!IsQuote(c)) return false;
    if (quote == 0) {
        quote = c;
        return true;
    }
    if (quote == c) {
        quote = 0;
        return true;
    }
    // A quote of the other kind inside an open quote is an ordinary character, so the apostrophe
    // in "it's" is kept.
    return false;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A character reference after its '#': decimal, or hexadecimal after a
// lower-case x, where characters other than hexadecimal digits are passed over.
unsigned int CharacterReference(const char* digits) {
    if (digits[0] != 'x') return static_cast<unsigned int>(ttoi(digits));
    unsigned int code = 0;
    // Example: "x4A" gives 4*16+10 = 74; "x4G1" skips the G and gives 0x41. Large values wrap in
    // unsigned arithmetic.
    for (const char* p = digits + 1; *p != 0; ++p) {
        const int digit = HexDigit(*p);
        if (digit >= 0) code = code * 16 + static_cast<unsigned int>(digit);
    }
    return code;
}

// Writes the entity's character into out (4 bytes) and answers its length.
size_t DecodeEntityName(const char* name, char* out) {
    struct Named {
        const char* name;
        char character;
    };
    static const Named kNamed[] = {{"amp", '&'}, {"gt", '>'}, {"lt", '<'}, {"quot", '"'}, {"apos", '\''}};
    for (const Named& entity : kNamed) {
        if (strcmp(name, entity.name) != 0) continue;
        out[0] = entity.character;
        out[1] = 0;
        return 1;
    }
    if (name[0] == '#') {
        // One UTF-16 unit: references above U+FFFF keep their low 16 bits.
        const unsigned short unit[2] = {static_cast<unsigned short>(CharacterReference(name + 1) & 0xFFFF), 0};
        LCopyFromUnicode(out, unit, 4);
        return strlen(out);
    }
    // An unknown name such as "&foo;" yields only a literal '&'; the name itself is dropped.
    out[0] = '&';
    out[1] = 0;
    return 1;
}

// Stores name characters up to the buffer's last byte, dropping the rest.
class NameBuffer {
public:
    explicit NameBuffer(char* buffer) : buffer(buffer) { buffer[0] = 0; }

    void Add(char c) {
        // Once 259 characters are stored, further characters are still consumed by the caller but
        // discarded here.
        if (length >= kNameSize - 1) return;
        buffer[length++] = c;
        buffer[length] = 0;
    }

    // True when the stored name is one that ends on its own: "!--" after
    // three characters, "!DOCTYPE" or "![CDATA[" after eight.
    bool IsCompleteSpecialName() const {
        // Tested after every stored character, so "<!--x" stops right after the second '-' and the
        // comment body is left for the caller.
        if (length == 3) return memcmp(buffer, "!--", 3) == 0;
        if (length == 8) return memcmp(buffer, "!DOCTYPE", 8) == 0 || memcmp(buffer, "![CDATA[", 8) == 0;
        return false;
    }

private:
    char* buffer;
    size_t length = 0;
};

}  // namespace

LXMLLoaderTemplate<char>::LXMLLoaderTemplate(const char* text, char* error, LProcessInterface& process)
    : error(error), position(text), process(&process) {
    // HasError reads only the first byte, so it must start empty or a stale message would block
    // every later error.
    error[0] = 0;
}

LXMLLoaderTemplate<char>::LXMLLoaderTemplate(const char* text, char* error)
    : error(error), position(text), process(nullptr) {
    error[0] = 0;
}

char LXMLLoaderTemplate<char>::GetChar() {
    const char c = *position;
    // At the end the position is not advanced, so repeated calls keep answering 0.
    if (c == 0) return 0;
    ++position;
    if (c == '\r' || c == '\n') {
        // Only a CR LF or LF CR pair is merged; "\r\r" counts as two lines.
        const char pair = c == '\r' ? '\n' : '\r';
        if (*position == pair) ++position;
        ++line;
        column = 1;
        return '\n';
    }
    // Counts bytes, so a multi-byte UTF-8 character advances the column by more than one.
    ++column;
    return c;
}

void LXMLLoaderTemplate<char>::SetError(const char* message) {
    // The first error wins; later calls are ignored.
    if (HasError()) return;
    LFixedLengthStringWriterTemplate<char> writer(error, kErrorSize);
    tplwprintf(writer, "Ln %d, Col %d: %s", line, column, message);
}

void LXMLLoaderTemplate<char>::SetErrorF(const char* format, ...) {
    // Checked before formatting so that repeated errors cost no printf work.
    if (HasError()) return;
    char message[kMessageSize];
    {
        LFixedLengthStringWriterTemplate<char> writer(message, sizeof message);
        va_list args;
        va_start(args, format);
        tplprintf(writer, format, args);
        va_end(args);
    }
    SetError(message);
}

bool LXMLLoaderTemplate<char>::IsToStop() { return process != nullptr && process->IsToStop(); }

bool LXMLLoaderTemplate<char>::EnterElement() {
    // Depth starts at 0, so 256 nested elements are accepted and the 257th is refused. A refused
    // call does not increment, so only successful calls must be paired with LeaveElement.
    if (depth >= kMaxDepth) {
        SetErrorF("Elements are nested more than %d levels deep.", kMaxDepth);
        aborted = true;
        return false;
    }
    ++depth;
    return true;
}

char XMLLoadTag(LXMLLoaderTemplate<char>& loader, char* name) {
    NameBuffer stored(name);
    char quote = 0;
    for (;;) {
        const char c = loader.GetChar();
        if (c == 0) return 0;
        // Inside quotes, spaces, '=' and '>' are stored as part of the name.
        if (quote == 0 && IsTokenEnd(c)) return c;
        if (TakeQuote(c, quote)) continue;
        if (c == '&') {
            char decoded[4];
            const size_t n = XMLAmpChar(loader, decoded);
            for (size_t k = 0; k < n; ++k) stored.Add(decoded[k]);
        } else {
            stored.Add(c);
        }
        // Returns the special name's last character ('-' or '[' or 'E') so the caller can tell
        // which one ended the name.
        if (stored.IsCompleteSpecialName()) return c;
    }
}

char XMLLoadAttribute(LXMLLoaderTemplate<char>& loader, LStringLongTemplate<char>& value) {
    // Only one leading space is skipped; a second one ends the value at once with an empty result.
    if (loader.PeekChar() == ' ') loader.GetChar();
    char quote = 0;
    for (;;) {
        const char c = loader.GetChar();
        if (c == 0) return 0;
        // An unquoted '=' or '/' ends the value just as a space does.
        if (quote == 0 && IsTokenEnd(c)) return c;
        if (TakeQuote(c, quote)) continue;
        if (c == '&') {
            char decoded[4];
            const size_t n = XMLAmpChar(loader, decoded);
            value.Append(decoded, n);
            continue;
        }
        value.Append(c);
    }
}

size_t XMLAmpChar(LXMLLoaderTemplate<char>& loader, char* out) {
    char name[kEntityNameLength + 1];
    size_t n = 0;
    for (;;) {
        const char c = loader.GetChar();
        if (c == ';') break;
        // Example: '&' followed by 23 letters and ';' decodes, but a 24th letter fails. Characters
        // read so far are not put back.
        if (c == 0 || XMLIsWhiteSpace(c) || n == kEntityNameLength) {
            loader.SetError(kSemicolonError);
            out[0] = 0;
            return 0;
        }
        name[n++] = c;
    }
    name[n] = 0;
    return DecodeEntityName(name, out);
}
