/*
 * Splits UTF-8 text into lines measured in UTF-16 units, walking code points one by one and
 * closing a line after each break.
 */
#include "mac/lists/edit/edit_text_lines.h"

#include "library/foundation/text/utf8_code_points.h"

std::vector<LEditTextLine> LEditTextLines(std::string_view utf8) {
    std::vector<LEditTextLine> lines;
    size_t unit = 0, lineStart = 0;
    for (size_t pos = 0; pos < utf8.size();) {
        const char32_t c = LNextCodePoint(utf8, pos);
        unit += c > 0xFFFF ? 2 : 1;
        bool lineEnd = c == '\n' || c == 0x2028 || c == 0x2029;
        if (c == '\r') {
            lineEnd = true;
            // CR LF is one break: a, CR, LF, b gives lines {0, 3} and {3, 1}, the LF adding one
            // unit.
            if (pos < utf8.size() && utf8[pos] == '\n') {
                ++pos;
                ++unit;
            }
        }
        if (lineEnd) {
            lines.push_back({lineStart, unit - lineStart});
            lineStart = unit;
        }
    }
    if (unit > lineStart) lines.push_back({lineStart, unit - lineStart});
    return lines;
}
