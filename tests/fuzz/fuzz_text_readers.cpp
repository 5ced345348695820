// Texts that users type or files carry: comma-separated lines, times, dates,
// levels, UTF-16 and code-page bytes. Every reader must end, keep within its
// output and terminate it, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "library/sound/db.h"
#include "library/sound/sound_time.h"
#include "library/system/info/date_time.h"
#include "library/system/text/code_pages.h"
#include "library/system/text/text_fields.h"
#include "library/system/text_encodings.h"

namespace {

// Aborting, rather than returning, turns any broken bound into a crash that the fuzzer records.
void Check(bool condition) {
    if (!condition) std::abort();
}

// Walks the text one item at a time through a 16-byte item buffer, so a long item must be cut and
// terminated, and the position must never pass the text's end. If 10000 steps go by without the
// position stalling, the walk counts as a hang and aborts.
void CsvItems(const std::string& text) {
    size_t position = 0;
    char item[16];
    for (int steps = 0; steps < 10000; ++steps) {
        const size_t before = position;
        GetCSVListItem(text.c_str(), position, item, sizeof item);
        Check(strlen(item) < sizeof item);
        Check(position <= text.size());
        // A call that leaves the position where it was is taken as the end of the list, and this
        // is the only normal way out of the loop.
        if (position == before) return;
    }
    std::abort();
}

// Before each code page is tried, the 64-byte buffer is filled with 'x', so any NUL found
// afterwards was written by the converter within the size it was given.
void CodePages(const std::string& text) {
    for (int codePage : {932, 936, 949, 950, 1252, 50220, 54936, 65001}) {
        char out[64];
        memset(out, 'x', sizeof out);
        const long result = LCopyFromSpecificCodePage(codePage, out, text.c_str(), sizeof out);
        Check(result >= 0);
        Check(memchr(out, 0, sizeof out) != nullptr);
    }
    char out[32];
    LCopyFromSHIFTJIS932(out, text.c_str(), sizeof out);
    Check(memchr(out, 0, sizeof out) != nullptr);
    LCopyFromISO2022JP(out, text.c_str(), sizeof out);
    Check(memchr(out, 0, sizeof out) != nullptr);
    LCopyUTF8FromAnsi(out, text.c_str(), sizeof out);
    Check(memchr(out, 0, sizeof out) != nullptr);
}

// Byte pairs become 16-bit units in host order, and an odd last byte is dropped. The extra zero
// unit terminates the string even when the input holds none. Each unit may yield at most three
// bytes, so 7 input bytes give 3 units and at most 9 chars.
void Utf16(const uint8_t* data, size_t size) {
    std::vector<unsigned short> units(size / 2 + 1, 0);
    if (size >= 2) memcpy(units.data(), data, size / 2 * 2);
    LStringLongTemplate<char> text;
    LCopyFromUnicode(text, units.data());
    Check(text.GetLength() <= 3 * (size / 2));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);  // read up to its first NUL
    CsvItems(text);
    LSoundTime time;
    time.SetText(text.c_str());
    LSoundTime::IsValid(text.c_str(), true);
    LdB<signed char> level;
    level.SetText(text.c_str());
    // A signed char could hold -128, but the level read from any text must stay at or above -127.
    Check(level.GetDB() >= -127);
    // iOrder is a static shared by every LDateTime, so the three orders are tried in turn. Order 2
    // stays set after this input.
    for (int order : {0, 1, 2}) {
        LDateTime::iOrder = order;
        LDateTime date(1);
        date._SetTextDate(text.c_str());
        date._SetTextTime(text.c_str());
    }
    LDateTime::ValidateDateTimeYYYYHMMHDDHHCMMCSS(text.c_str());
    CodePages(text);
    Utf16(data, size);
    return 0;
}
