/*
 * Converts text between UTF-8 and byte encodings along three paths. The functions for a named set
 * go through LCopyIconvFixedLength, which runs one IconvConversion over the caller's fixed buffer
 * and stops without a word where the input turns illegal or the room runs out; their string forms
 * first grow the string to a set bound through IntoUTF8 or FromUTF8. The functions taking a
 * code-page number look it up in kCodePages and use ConvertWhole, which grows a std::string until
 * every byte is converted, so bad text fails as a whole. The ANSI functions do not use iconv:
 * bytes become UTF-16 units through the Windows-1252 table, and units go back out as Latin-1
 * bytes.
 */
#include "library/system/text/code_pages.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "library/foundation/string_helpers.h"
#include "library/system/text_encodings.h"

namespace {

// One iconv conversion, closed when it goes.
class IconvConversion {
public:
    // iconv_open reports failure with (iconv_t)-1 rather than null, so the handle is kept as given
    // and IsOpen tests for that value.
    IconvConversion(const char* to, const char* from) : handle(iconv_open(to, from)) {}
    // Only an opened handle is closed; an unknown pair of sets leaves nothing to close.
    ~IconvConversion() {
        if (IsOpen()) iconv_close(handle);
    }
    IconvConversion(const IconvConversion&) = delete;
    IconvConversion& operator=(const IconvConversion&) = delete;

    bool IsOpen() const { return handle != reinterpret_cast<iconv_t>(-1); }

    // Converts as much of the input as fits into the output, then returns a
    // stateful set (ISO-2022-JP) to its first state when room is left. True
    // when every input byte was converted and the state closed.
    bool Convert(const char*& input, size_t& inputLeft, char*& output, size_t& outputLeft) {
        // iconv only reads the input but takes it as char**; the advanced pointer is written back
        // to input so the caller sees where conversion stopped.
        char* in = const_cast<char*>(input);
        // iconv moves both pointers forward and lowers both counts as it goes; on failure it
        // answers (size_t)-1 and errno tells why: E2BIG for a full output, EILSEQ for an illegal
        // byte, EINVAL for a sequence cut at the end.
        const size_t converted = iconv(handle, &in, &inputLeft, &output, &outputLeft);
        input = in;
        const bool whole = converted != static_cast<size_t>(-1);
        // With a null input iconv only writes the shift sequence that brings a stateful set back
        // to its initial state, and nothing for a stateless set; this call runs whether or not the
        // first one succeeded.
        const bool closed = iconv(handle, nullptr, nullptr, &output, &outputLeft) != static_cast<size_t>(-1);
        return whole && closed;
    }

private:
    iconv_t handle;
};

// The whole text in the set `to`, or false when a byte is illegal in `from`,
// a character has no place in `to`, or a set is unknown.
bool ConvertWhole(const char* text, const char* to, const char* from, std::string& result) {
    IconvConversion conversion(to, from);
    if (!conversion.IsOpen()) return false;
    const char* input = text;
    size_t inputLeft = strlen(text);
    // The first guess is four output bytes per input byte plus 16, so 10 input bytes start with 56
    // bytes of room.
    result.assign(4 * inputLeft + 16, '\0');
    char* output = result.data();
    size_t outputLeft = result.size();
    for (;;) {
        if (conversion.Convert(input, inputLeft, output, outputLeft)) break;
        // Only a full output is retried; an illegal byte (EILSEQ) or a sequence cut at the end
        // (EINVAL) fails the whole conversion.
        if (errno != E2BIG) return false;
        // Grow and go on from where the conversion stopped.
        const size_t used = result.size() - outputLeft;
        // Resizing may move the bytes, so output is rebuilt from the offset in used: with 56 bytes
        // and 6 left, used is 50 and the new 112-byte string gives 62 bytes of room.
        result.resize(2 * result.size());
        output = result.data() + used;
        outputLeft = result.size() - used;
    }
    // Trims the unused zero padding so result holds exactly the converted bytes.
    result.resize(result.size() - outputLeft);
    return true;
}

// Windows-1252 puts these characters at 0x80 to 0x9F; its five unassigned
// bytes stand for the control characters of the same number.
constexpr unsigned short kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Outside 0x80 to 0x9F Windows-1252 agrees with Latin-1, so the byte is its own code point (0xE9
// gives 0x00E9); 0x80 takes the table's first entry, 0x20AC.
unsigned short Windows1252ToUnit(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kWindows1252High[byte - 0x80];
    return byte;
}

// Up to size - 1 units of ANSI text into UTF-16; answers the units written.
size_t AnsiToUnicode(unsigned short* out, const char* text, size_t size) {
    if (size == 0) return 0;
    size_t used = 0;
    // One unit per byte, stopping one short of size for the terminator: "abcdef" with size 4 gives
    // "abc" and answers 3.
    for (const char* p = text; *p != '\0' && used + 1 < size; ++p) {
        out[used++] = Windows1252ToUnit(static_cast<unsigned char>(*p));
    }
    out[used] = 0;
    return used;
}

// Up to size - 1 units into Latin-1; false, with the output empty, when a
// unit has no Latin-1 byte.
bool UnicodeToLatin1(char* out, const unsigned short* text, size_t size) {
    if (size == 0) return false;
    size_t used = 0;
    for (const unsigned short* p = text; *p != 0 && used + 1 < size; ++p) {
        // The whole output is dropped rather than cut at the first unit above 0xFF, so "caf"
        // followed by 0x20AC gives the empty text.
        if (*p > 0xFF) {
            out[0] = '\0';
            return false;
        }
        out[used++] = static_cast<char>(*p);
    }
    out[used] = '\0';
    return true;
}

// A temporary UTF-16 buffer of a conversion: 4100 units on the stack for
// outputs of up to 4096 bytes, else on the heap.
class UnitBuffer {
public:
    // Above 4096 units the buffer moves to a zeroed vector; below that the member array serves, so
    // short conversions never allocate.
    explicit UnitBuffer(size_t units) {
        if (units > 4096) {
            heap.assign(units, 0);
            data = heap.data();
        }
    }
    unsigned short* get() { return data; }

private:
    // The array is part of every UnitBuffer, even one whose data lives in the vector.
    unsigned short stack[4100] = {};
    std::vector<unsigned short> heap;
    unsigned short* data = stack;
};

struct CodePageName {
    int codePage;
    const char* name;
};

// The Windows code pages that are byte encodings, with their iconv names.
constexpr CodePageName kCodePages[] = {
    {437, "IBM437"},          {737, "CP737"},           {775, "IBM775"},          {850, "IBM850"},
    {852, "IBM852"},          {855, "IBM855"},          {857, "IBM857"},          {860, "IBM860"},
    {861, "IBM861"},          {862, "IBM862"},          {863, "IBM863"},          {864, "IBM864"},
    {865, "IBM865"},          {866, "IBM866"},          {869, "IBM869"},          {874, "CP874"},
    {932, "CP932"},           {936, "GBK"},             {949, "CP949"},           {950, "BIG5"},
    {1250, "WINDOWS-1250"},   {1251, "WINDOWS-1251"},   {1252, "WINDOWS-1252"},   {1253, "WINDOWS-1253"},
    {1254, "WINDOWS-1254"},   {1255, "WINDOWS-1255"},   {1256, "WINDOWS-1256"},   {1257, "WINDOWS-1257"},
    {1258, "WINDOWS-1258"},   {10000, "MACINTOSH"},     {10007, "MAC-CYRILLIC"},  {20127, "ASCII"},
    {20866, "KOI8-R"},        {21866, "KOI8-U"},        {28591, "ISO-8859-1"},    {28592, "ISO-8859-2"},
    {28593, "ISO-8859-3"},    {28594, "ISO-8859-4"},    {28595, "ISO-8859-5"},    {28596, "ISO-8859-6"},
    {28597, "ISO-8859-7"},    {28598, "ISO-8859-8"},    {28599, "ISO-8859-9"},    {28603, "ISO-8859-13"},
    {28605, "ISO-8859-15"},   {50220, "ISO-2022-JP"},   {51932, "EUC-JP"},        {51936, "EUC-CN"},
    {51949, "EUC-KR"},        {54936, "GB18030"},       {65001, "UTF-8"},
};

// Six bytes per input byte plus one, so 10 input bytes ask for 61; a failed GrowToSize answers 0,
// and an unknown set makes LCopyIconvFixedLength answer 0, which becomes the length.
size_t IntoUTF8(LStringLongTemplate<char>& out, const char* text, const char* from) {
    const size_t size = 6 * strlen(text) + 1;
    if (!out.GrowToSize(size)) return 0;
    out.SetLength(LCopyIconvFixedLength(out.get(), text, size, "UTF-8", from));
    return out.GetLength();
}

// Room for only the input's bytes plus one: a code-page text longer than its UTF-8 source is cut
// there by LCopyIconvFixedLength without notice.
size_t FromUTF8(LStringLongTemplate<char>& out, const char* text, const char* to) {
    const size_t size = strlen(text) + 1;
    if (!out.GrowToSize(size)) return 0;
    out.SetLength(LCopyIconvFixedLength(out.get(), text, size, to, "UTF-8"));
    return out.GetLength();
}

}  // namespace

size_t LCopyIconvFixedLength(char* out, const char* text, size_t size, const char* to, const char* from) {
    if (size == 0) return 0;
    // Emptied before the conversion is opened, so an unknown set leaves the empty text and answers
    // 0.
    out[0] = '\0';
    IconvConversion conversion(to, from);
    if (!conversion.IsOpen()) return 0;
    const char* input = text;
    size_t inputLeft = strlen(text);
    char* output = out;
    // One byte is held back for the terminator written afterwards: size 8 lets at most 7 bytes
    // through.
    size_t outputLeft = size - 1;
    // Illegal input and a full output both end the text where it stopped;
    // iconv leaves only whole characters behind.
    conversion.Convert(input, inputLeft, output, outputLeft);
    *output = '\0';
    return static_cast<size_t>(output - out);
}

// The limit is the input's length plus one, so 5 bytes of text give 6; any longer output is cut at
// that limit.
size_t LCopyIconvFixedLength(char* out, const char* text, const char* to, const char* from) {
    return LCopyIconvFixedLength(out, text, strlen(text) + 1, to, from);
}

void LCopyFromISO88591(char* out, const char* text, size_t size) { LCopyIconvFixedLength(out, text, size, "UTF-8", "ISO-8859-1"); }
void LCopyToISO88591(char* out, const char* text, size_t size) { LCopyIconvFixedLength(out, text, size, "ISO-8859-1", "UTF-8"); }
void LCopyToISO88591(char* out, const char* text) { LCopyIconvFixedLength(out, text, "ISO-8859-1", "UTF-8"); }
void LCopyFromWIN1251(char* out, const char* text, size_t size) { LCopyIconvFixedLength(out, text, size, "UTF-8", "WINDOWS-1251"); }
void LCopyToWIN1251(char* out, const char* text, size_t size) { LCopyIconvFixedLength(out, text, size, "WINDOWS-1251", "UTF-8"); }
void LCopyFromWIN1252(char* out, const char* text, size_t size) { LCopyIconvFixedLength(out, text, size, "UTF-8", "WINDOWS-1252"); }
void LCopyToWIN1252(char* out, const char* text, size_t size) { LCopyIconvFixedLength(out, text, size, "WINDOWS-1252", "UTF-8"); }
// The ANSI buffer forms go through iconv's Windows-1252 both ways, unlike the Ansi functions
// below, which read Windows-1252 by table and write Latin-1.
void LCharsetsCopyFromACP(char* out, const char* text, size_t size) { LCopyFromWIN1252(out, text, size); }
void LCharsetsCopyToACP(char* out, const char* text, size_t size) { LCopyToWIN1252(out, text, size); }
// 932 is named "SHIFT-JIS" here while kCodePages names it "CP932", so these forms and
// LCopyFromSpecificCodePage(932, ...) go through different iconv sets.
void LCopyFromSHIFTJIS932(char* out, const char* text, size_t size) { LCopyIconvFixedLength(out, text, size, "UTF-8", "SHIFT-JIS"); }
void LCopyToSHIFTJIS932(char* out, const char* text, size_t size) { LCopyIconvFixedLength(out, text, size, "SHIFT-JIS", "UTF-8"); }
void LCopyFromISO2022JP(char* out, const char* text, size_t size) { LCopyIconvFixedLength(out, text, size, "UTF-8", "ISO-2022-JP"); }
void LCopyToISO2022JP(char* out, const char* text, size_t size) { LCopyIconvFixedLength(out, text, size, "ISO-2022-JP", "UTF-8"); }
void LCopyFromEUCKR(char* out, const char* text, size_t size) { LCopyIconvFixedLength(out, text, size, "UTF-8", "EUC-KR"); }
void LCopyToEUCKR(char* out, const char* text, size_t size) { LCopyIconvFixedLength(out, text, size, "EUC-KR", "UTF-8"); }
void LCopyFromISO88595(char* out, const char* text, size_t size) { LCopyIconvFixedLength(out, text, size, "UTF-8", "ISO-8859-5"); }
void LCopyToISO88595(char* out, const char* text, size_t size) { LCopyIconvFixedLength(out, text, size, "ISO-8859-5", "UTF-8"); }
void LCopyFromGB18030(char* out, const char* text, size_t size) { LCopyIconvFixedLength(out, text, size, "UTF-8", "GB18030"); }
void LCopyToGB18030(char* out, const char* text, size_t size) { LCopyIconvFixedLength(out, text, size, "GB18030", "UTF-8"); }
void LCopyFromKOI8R(char* out, const char* text, size_t size) { LCopyIconvFixedLength(out, text, size, "UTF-8", "KOI8-R"); }
void LCopyToKOI8R(char* out, const char* text, size_t size) { LCopyIconvFixedLength(out, text, size, "KOI8-R", "UTF-8"); }
void LCopyFromBIG5(char* out, const char* text, size_t size) { LCopyIconvFixedLength(out, text, size, "UTF-8", "BIG5"); }
void LCopyToBIG5(char* out, const char* text, size_t size) { LCopyIconvFixedLength(out, text, size, "BIG5", "UTF-8"); }
void LCopyFromGBK(char* out, const char* text, size_t size) { LCopyIconvFixedLength(out, text, size, "UTF-8", "GBK"); }
void LCopyToGBK(char* out, const char* text, size_t size) { LCopyIconvFixedLength(out, text, size, "GBK", "UTF-8"); }
void LCopyFromWIN1256(char* out, const char* text, size_t size) { LCopyIconvFixedLength(out, text, size, "UTF-8", "WINDOWS-1256"); }
void LCopyToWIN1256(char* out, const char* text, size_t size) { LCopyIconvFixedLength(out, text, size, "WINDOWS-1256", "UTF-8"); }
void LCopyFromISO88592(char* out, const char* text, size_t size) { LCopyIconvFixedLength(out, text, size, "UTF-8", "ISO-8859-2"); }
void LCopyToISO88592(char* out, const char* text, size_t size) { LCopyIconvFixedLength(out, text, size, "ISO-8859-2", "UTF-8"); }
void LCopyFromMacRoman(char* out, const char* text, size_t size) { LCopyIconvFixedLength(out, text, size, "UTF-8", "macintosh"); }
void LCopyToMacRoman(char* out, const char* text, size_t size) { LCopyIconvFixedLength(out, text, size, "macintosh", "UTF-8"); }

size_t LCopyFromISO88591(LStringLongTemplate<char>& out, const char* text) { return IntoUTF8(out, text, "ISO-8859-1"); }
size_t LCopyToISO88591(LStringLongTemplate<char>& out, const char* text) { return FromUTF8(out, text, "ISO-8859-1"); }
size_t LCopyFromWIN1252(LStringLongTemplate<char>& out, const char* text) { return IntoUTF8(out, text, "WINDOWS-1252"); }
size_t LCopyToWIN1252(LStringLongTemplate<char>& out, const char* text) { return FromUTF8(out, text, "WINDOWS-1252"); }
size_t LCopyFromSHIFTJIS932(LStringLongTemplate<char>& out, const char* text) { return IntoUTF8(out, text, "SHIFT-JIS"); }
size_t LCopyToSHIFTJIS932(LStringLongTemplate<char>& out, const char* text) { return FromUTF8(out, text, "SHIFT-JIS"); }
size_t LCopyFromISO2022JP(LStringLongTemplate<char>& out, const char* text) { return IntoUTF8(out, text, "ISO-2022-JP"); }
size_t LCopyToISO2022JP(LStringLongTemplate<char>& out, const char* text) { return FromUTF8(out, text, "ISO-2022-JP"); }
size_t LCopyFromEUCKR(LStringLongTemplate<char>& out, const char* text) { return IntoUTF8(out, text, "EUC-KR"); }
size_t LCopyToEUCKR(LStringLongTemplate<char>& out, const char* text) { return FromUTF8(out, text, "EUC-KR"); }
size_t LCopyFromISO88595(LStringLongTemplate<char>& out, const char* text) { return IntoUTF8(out, text, "ISO-8859-5"); }
size_t LCopyToISO88595(LStringLongTemplate<char>& out, const char* text) { return FromUTF8(out, text, "ISO-8859-5"); }
size_t LCopyFromGB18030(LStringLongTemplate<char>& out, const char* text) { return IntoUTF8(out, text, "GB18030"); }
size_t LCopyToGB18030(LStringLongTemplate<char>& out, const char* text) { return FromUTF8(out, text, "GB18030"); }
size_t LCopyFromKOI8R(LStringLongTemplate<char>& out, const char* text) { return IntoUTF8(out, text, "KOI8-R"); }
size_t LCopyToKOI8R(LStringLongTemplate<char>& out, const char* text) { return FromUTF8(out, text, "KOI8-R"); }
size_t LCopyFromISO88592(LStringLongTemplate<char>& out, const char* text) { return IntoUTF8(out, text, "ISO-8859-2"); }
size_t LCopyToISO88592(LStringLongTemplate<char>& out, const char* text) { return FromUTF8(out, text, "ISO-8859-2"); }
size_t LCopyFromWIN1256(LStringLongTemplate<char>& out, const char* text) { return IntoUTF8(out, text, "WINDOWS-1256"); }
size_t LCopyToWIN1256(LStringLongTemplate<char>& out, const char* text) { return FromUTF8(out, text, "WINDOWS-1256"); }
size_t LCopyFromMacRoman(LStringLongTemplate<char>& out, const char* text) { return IntoUTF8(out, text, "macintosh"); }
size_t LCopyToMacRoman(LStringLongTemplate<char>& out, const char* text) { return FromUTF8(out, text, "macintosh"); }
size_t LCopyFromIBM437(LStringLongTemplate<char>& out, const char* text) { return IntoUTF8(out, text, "IBM437"); }
size_t LCopyToIBM437(LStringLongTemplate<char>& out, const char* text) { return FromUTF8(out, text, "IBM437"); }

// A linear scan of kCodePages; a number it lacks, such as 0, answers null.
const char* LCodePageToIconvName(int codePage) {
    for (const CodePageName& entry : kCodePages) {
        if (entry.codePage == codePage) return entry.name;
    }
    return nullptr;
}

long LCopyFromSpecificCodePage(int codePage, char* out, const char* text, size_t size) {
    // Emptied before the lookup, so every failure, -1 included, leaves the empty text when size
    // allows.
    if (size > 0) out[0] = '\0';
    const char* name = LCodePageToIconvName(codePage);
    if (name == nullptr) return -1;
    std::string decoded;
    // The whole text is decoded before anything is copied, so one illegal byte anywhere answers 0
    // with out empty, even when the part that would fit was valid.
    if (!ConvertWhole(text, "UTF-8", name, decoded)) return 0;
    // utf8strlcpy does the cutting to size; its result is passed back unchanged.
    return static_cast<long>(utf8strlcpy(out, decoded.c_str(), size));
}

bool LCopyToSpecificCodePage(int codePage, char* out, const char* text, size_t size) {
    if (size == 0) return false;
    out[0] = '\0';
    const char* name = LCodePageToIconvName(codePage);
    if (name == nullptr) return false;
    std::string encoded;
    // The encoded bytes plus the terminator must fit: "é" into 1252 is one byte and needs size 2;
    // with less the answer is false and out stays empty, never a cut text.
    if (!ConvertWhole(text, name, "UTF-8", encoded) || encoded.size() + 1 > size) return false;
    memcpy(out, encoded.data(), encoded.size());
    out[encoded.size()] = '\0';
    return true;
}

size_t LCopyFromSpecificCodePage(int codePage, LStringLongTemplate<char>& result,
                                 const LStringLongTemplate<char>& source) {
    const size_t size = 6 * source.GetLength() + 1;
    if (!result.GrowToSize(size)) return 0;
    // The answer is not checked; each failure path has already written a terminator at the start
    // of result's buffer before UpdateLength runs.
    LCopyFromSpecificCodePage(codePage, result.get(), source.c_str(), size);
    result.UpdateLength();
    return result.GetLength();
}

size_t LCopyUnicodeFromAnsi(LStringLongTemplate<unsigned short>& out, const LStringLongTemplate<char>& text) {
    // Input length plus one units, so the whole text fits with its terminator and nothing is cut.
    const size_t size = text.GetLength() + 1;
    if (!out.GrowToSize(size)) return 0;
    out.SetLength(AnsiToUnicode(out.get(), text.c_str(), size));
    return out.GetLength();
}

size_t LCopyAnsiFromUnicode(LStringLongTemplate<char>& out, const unsigned short* text) {
    // One byte per unit plus the terminator; a unit above 0xFF leaves the output as the empty
    // text.
    const size_t size = lstrlen(text) + 1;
    if (!out.GrowToSize(size)) return 0;
    UnicodeToLatin1(out.get(), text, size);
    out.UpdateLength();
    return out.GetLength();
}

size_t LCopyAnsiFromUnicode(LStringLongTemplate<char>& out, const LStringLongTemplate<unsigned short>& text) {
    return LCopyAnsiFromUnicode(out, text.c_str());
}

void LCopyAnsiFromUTF8(char* out, const char* text, size_t size) {
    if (size == 0) return;
    // The UTF-16 stage gets as many units as out has bytes, so a text is cut at size - 1 units
    // before Latin-1 cuts it at size - 1 bytes; any character above 0xFF empties out.
    UnitBuffer units(size);
    LCopyUnicodeFromUTF8(units.get(), text, size);
    UnicodeToLatin1(out, units.get(), size);
}

void LCopyUTF8FromAnsi(char* out, const char* text, size_t size) {
    if (size == 0) return;
    UnitBuffer units(size);
    // Each ANSI byte becomes one unit, cut at size - 1, and LCopyUTF8FromUnicode then gets the
    // same size as its limit for the UTF-8 bytes.
    AnsiToUnicode(units.get(), text, size);
    LCopyUTF8FromUnicode(out, units.get(), size);
}
