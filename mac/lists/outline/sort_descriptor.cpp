/*
 * Natural ordering of texts. LCompareNatural walks two texts side by side: it folds letters with
 * std::tolower and weighs each pair of digit runs by their value. LNaturalSortKey encodes a single
 * text as a byte string that is compared by plain byte order. LSortDescriptor::ordersValues
 * applies a descriptor's comparator, or plain string order when it has none, and its direction to
 * two optional texts.
 */
#include "mac/lists/outline/sort_descriptor.h"

#include <cctype>


namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

unsigned char folded(char c) { return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c))); }

// Compares the runs starting at i and j, then moves both indexes past their runs whether or not
// they are equal. Leading zeros are skipped, but one digit always remains, so "000" compares as
// "0". A longer stripped run is larger: "0012" against "9" gives lengths 2 and 1, so the result is
// 1. Runs of equal length are compared digit by digit.
int compareDigitRuns(const std::string& a, size_t& i, const std::string& b, size_t& j) {
    size_t aEnd = i, bEnd = j;
    while (aEnd < a.size() && isDigit(a[aEnd])) ++aEnd;
    while (bEnd < b.size() && isDigit(b[bEnd])) ++bEnd;
    size_t aStart = i, bStart = j;
    while (aStart + 1 < aEnd && a[aStart] == '0') ++aStart;
    while (bStart + 1 < bEnd && b[bStart] == '0') ++bStart;
    int result = 0;
    if (aEnd - aStart != bEnd - bStart) {
        result = aEnd - aStart < bEnd - bStart ? -1 : 1;
    } else {
        for (size_t k = 0; k < aEnd - aStart && result == 0; ++k)
            if (a[aStart + k] != b[bStart + k]) result = a[aStart + k] < b[bStart + k] ? -1 : 1;
    }
    i = aEnd;
    j = bEnd;
    return result;
}

}  // namespace

int LCompareNatural(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Equal runs such as "07" and "7" let the loop go on after both runs, even though i
            // and j now stand at different offsets.
            if (int order = compareDigitRuns(a, i, b, j)) return order;
            continue;
        }
        unsigned char x = folded(a[i]), y = folded(b[j]);
        if (x != y) return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    // When one text runs out first, the longer one sorts after, so "ab" comes before "abc".
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

// A digit run becomes '0' (every other character is below or above all
// digits alike, so it orders against them as any digit would), its length
// without leading zeros in two bytes, then those digits; letters are
// folded to lower case.
std::string LNaturalSortKey(const std::string& text) {
    std::string key;
    key.reserve(text.size() + 4);
    for (size_t i = 0; i < text.size();) {
        if (!isDigit(text[i])) {
            key.push_back(static_cast<char>(folded(text[i])));
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && isDigit(text[end])) ++end;
        size_t start = i;
        while (start + 1 < end && text[start] == '0') ++start;
        const size_t length = end - start;
        key.push_back('0');
        // The high byte comes first, so byte order puts a shorter stripped run, which is a smaller
        // value, before a longer one.
        key.push_back(static_cast<char>((length >> 8) & 0xFF));
        key.push_back(static_cast<char>(length & 0xFF));
        key.append(text, start, length);
        i = end;
    }
    return key;
}

bool LSortDescriptor::ordersValues(const std::optional<std::string>& x, const std::optional<std::string>& y) const {
    int order;
    if (!x || !y) {
        // An absent text counts as smaller. With x absent and y present the order is 0 - 1 = -1;
        // with both absent it is 0.
        order = int(bool(x)) - int(bool(y));
    } else {
        order = comparator ? comparator(*x, *y) : x->compare(*y);
    }
    // Equal texts give false in either direction, so a stable sort keeps their order. When
    // descending, an absent x gives -1, which is not > 0, so it does not come first.
    return ascending ? order < 0 : order > 0;
}
