#pragma once
// The lines of an edit view's text as its line helpers count them: a line
// ends after a line break (LF, CR, CR LF, U+2028, U+2029); a text ending in
// a break has no empty line after it. Positions and lengths in UTF-16 units.

#include <cstddef>
#include <string_view>
#include <vector>

struct LEditTextLine {
    size_t start = 0;
    size_t length = 0;  // its line break included
};

std::vector<LEditTextLine> LEditTextLines(std::string_view utf8);
