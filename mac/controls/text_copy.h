#pragma once
// Copies text into a caller's buffer of size bytes (terminator included),
// cut at a character boundary of the UTF-8 text when it is longer. A null
// buffer or a size of 0 copies nothing.

#include <cstddef>
#include <string_view>

void LControlTextCopy(std::string_view text, char* out, size_t size);
