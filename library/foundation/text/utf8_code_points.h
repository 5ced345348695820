#pragma once
// Code points of UTF-8 text, and the UTF-16 units that other interfaces
// count positions in. Invalid bytes read as U+FFFD, one byte each.

#include <cstddef>
#include <string>
#include <string_view>

void LAppendUTF8(std::string& out, char32_t codePoint);
// The code point at `pos`, which moves past it; `pos` must be before the end.
char32_t LNextCodePoint(std::string_view text, size_t& pos);
// No byte of the text reads as U+FFFD but an encoded U+FFFD itself.
bool LIsWellFormedUTF8(std::string_view text);
// UTF-16 units of the text (two for a code point above U+FFFF).
size_t LUTF16Length(std::string_view text);
// The code points before the UTF-16 index; an index inside a pair counts the
// pair's code point as before it, an index past the end answers them all.
size_t LUTF16ToCodePointIndex(std::string_view text, size_t utf16Index);
size_t LCodePointToUTF16Index(std::string_view text, size_t codePointIndex);
