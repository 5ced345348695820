#pragma once
// Whole files loaded as text, waiting up to 5000 ms for a shared lock.

#include "library/foundation/string_long.h"

// The file's bytes as they are (files above 3,000,000,000 bytes are refused).
bool LLoadText(const char* path, LStringLongTemplate<char>& text);

// The file converted to UTF-8 by its byte-order mark: UTF-16 big- or
// little-endian, or UTF-8 with its mark dropped; without a mark the bytes as
// they are. True when the file could be loaded.
bool LLoadTextAutoChar(const char* path, LStringLongTemplate<char>& text);
