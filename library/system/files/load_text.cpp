/*
 * Reads whole files into a long string, either as their raw bytes or converted to UTF-8 from
 * UTF-16 or from marked UTF-8. LLoadText and LLoadSharedText use the same loop, which repeats
 * reads until the size reported by the file is reached or a read returns nothing. LoadUnits runs
 * that loop into a zero-filled vector of 16-bit units for the UTF-16 loaders. Every loader checks
 * the size against kLargestText before it reserves any memory.
 */
#include "library/system/files/load_text.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "library/foundation/byte_order.h"
#include "library/system/files/file_ref.h"
#include "library/system/text_encodings.h"

namespace {

constexpr unsigned int kLockWaitMs = 5000;
constexpr uint64_t kLargestText = 3000000000ull;

// False for a text shorter than n, so memcmp never reads past its end.
bool StartsWith(const LStringLongTemplate<char>& text, const unsigned char* mark, size_t n) {
    return text.GetLength() >= n && memcmp(text.c_str(), mark, n) == 0;
}

// The UTF-16 units after the two-byte mark, in native order and ending in a
// zero unit; an odd last byte becomes a unit of its own.
std::vector<unsigned short> UnitsAfterMark(const LStringLongTemplate<char>& text, bool bigEndian) {
    // Callers reach here only after StartsWith saw two bytes, so this cannot wrap; a 5-byte file
    // gives 3 bytes and 3 units (2 data units plus the terminator).
    const size_t bytes = text.GetLength() - 2;
    std::vector<unsigned short> units((bytes + 1) / 2 + 1, 0);
    // The vector is zero-filled first, so an odd trailing byte lands in the first byte of its unit
    // and the other byte stays 0.
    memcpy(units.data(), text.c_str() + 2, bytes);
    // The i + 1 bound leaves the terminating zero unit unswapped.
    for (size_t i = 0; i + 1 < units.size(); ++i) {
        if (bigEndian) LBigEndianToNative(units[i]);
        else LLittleEndianToNative(units[i]);
    }
    return units;
}

}  // namespace

bool LLoadText(const char* path, LStringLongTemplate<char>& text) {
    LReadFile file(path, kLockWaitMs);
    if (!file.IsOpen()) return false;
    const uint64_t size = file.GetFileSizeBytes();
    if (size > kLargestText) return false;
    if (!text.GrowToSize(size_t(size) + 1)) return false;
    // One read stops short of large sizes (about 2 GB on Linux): go on until
    // the size is read or the file ends.
    size_t total = 0;
    while (total < size) {
        const size_t n = file.Read(text.get() + total, size_t(size) - total);
        if (n == 0) break;
        total += n;
    }
    // After a short read the length is the count actually read, not the size reported earlier.
    text.SetLength(total);
    return true;
}

bool LLoadTextAutoChar(const char* path, LStringLongTemplate<char>& text) {
    LStringLongTemplate<char> work;
    // Loaded into a separate string, so text is written only after a successful load.
    if (!LLoadText(path, work)) return false;

    static const unsigned char kUTF16BE[] = {0xFE, 0xFF};
    static const unsigned char kUTF16LE[] = {0xFF, 0xFE};
    static const unsigned char kUTF8[] = {0xEF, 0xBB, 0xBF};
    // The UTF-16 marks are tested first, so a file starting FE FF or FF FE never reaches the
    // three-byte test.
    const bool bigEndian = StartsWith(work, kUTF16BE, 2);
    if (bigEndian || StartsWith(work, kUTF16LE, 2)) {
        const std::vector<unsigned short> units = UnitsAfterMark(work, bigEndian);
        LCopyFromUnicode(text, units.data());
        return true;
    }
    if (StartsWith(work, kUTF8, 3)) {
        LCopyFromUTF8(text, work.c_str() + 3);
        return true;
    }
    text.Assign(work);
    return true;
}

bool LLoadTextAsUTF8(const char* path, LStringLongTemplate<char>& text) { return LLoadText(path, text); }

namespace {

// The file's even part as UTF-16 units with a 0 unit after them.
bool LoadUnits(const char* path, std::vector<unsigned short>& units) {
    LReadFile file(path, kLockWaitMs);
    if (!file.IsOpen()) return false;
    const uint64_t size = file.GetFileSizeBytes();
    if (size > kLargestText) return false;
    // An odd last byte is left out: a 7-byte file gives 3 units plus the zero unit, 4 elements in
    // all.
    const size_t count = size_t(size) / 2;
    units.assign(count + 1, 0);
    size_t total = 0;
    auto* bytes = reinterpret_cast<char*>(units.data());
    while (total < count * 2) {
        const size_t n = file.Read(bytes + total, count * 2 - total);
        if (n == 0) break;
        total += n;
    }
    // A short read still returns true; units not filled stay 0 and so end the text early at
    // conversion.
    return true;
}

}  // namespace

bool LLoadTextAsUTF16(const char* path, LStringLongTemplate<char>& text) {
    std::vector<unsigned short> units;
    if (!LoadUnits(path, units)) return false;
    LCopyFromUnicode(text, units.data());
    return true;
}

bool LLoadTextUnicode(const char* path, LStringLongTemplate<char>& text) {
    std::vector<unsigned short> units;
    if (!LoadUnits(path, units)) return false;
    const unsigned short* start = units.data();
    // Units are in the machine's order, so the mark reads 0xFEFF when its bytes match that order
    // and 0xFFFE when they are reversed.
    if (units[0] == 0xFEFF) {
        ++start;
    } else if (units[0] == 0xFFFE) {
        ++start;
        // Byte pairs are swapped from index 1 up to, but not including, the terminator; the mark
        // at index 0 is passed over by start.
        for (size_t i = 1; i + 1 < units.size(); ++i) units[i] = static_cast<unsigned short>((units[i] >> 8) | (units[i] << 8));
    }
    LCopyFromUnicode(text, start);
    return true;
}

// The same loop as LLoadText, but on an LSharedReadFile opened with no lock wait.
bool LLoadSharedText(const char* path, LStringLongTemplate<char>& text) {
    LSharedReadFile file(path);
    if (!file.IsOpen()) return false;
    const uint64_t size = file.GetFileSizeBytes();
    if (size > kLargestText) return false;
    if (!text.GrowToSize(size_t(size) + 1)) return false;
    size_t total = 0;
    while (total < size) {
        const size_t n = file.Read(text.get() + total, size_t(size) - total);
        if (n == 0) break;
        total += n;
    }
    text.SetLength(total);
    return true;
}

bool LLoadSharedTextAsUTF8(const char* path, LStringLongTemplate<char>& text) { return LLoadSharedText(path, text); }
