#pragma once
// Whole files loaded as text, waiting up to 5000 ms for a shared lock.

#include "library/foundation/string_long.h"

// The file's bytes as they are (files above 3,000,000,000 bytes are refused).
bool LLoadText(const char* path, LStringLongTemplate<char>& text);

// The file converted to UTF-8 by its byte-order mark: UTF-16 big- or
// little-endian, or UTF-8 with its mark dropped; without a mark the bytes as
// they are. True when the file could be loaded.
bool LLoadTextAutoChar(const char* path, LStringLongTemplate<char>& text);

// LLoadText under the name that says what it gives.
bool LLoadTextAsUTF8(const char* path, LStringLongTemplate<char>& text);

// The file's bytes (its size rounded down to even) as UTF-16 units in the
// machine's order, converted to UTF-8 up to the first 0 unit. The first takes
// every unit as it is, a byte-order mark included; the second drops a
// little-endian mark (FF FE) and reads the rest big-endian after a big-endian
// one (FE FF). False, with text unchanged, when the file cannot be opened or
// its shared lock is not had within 5000 ms.
bool LLoadTextAsUTF16(const char* path, LStringLongTemplate<char>& text);
bool LLoadTextUnicode(const char* path, LStringLongTemplate<char>& text);

// The file's bytes without taking a lock, so also while another process
// writes it; after a short read the text holds the bytes that were read.
// False when the file cannot be opened.
bool LLoadSharedText(const char* path, LStringLongTemplate<char>& text);
bool LLoadSharedTextAsUTF8(const char* path, LStringLongTemplate<char>& text);
