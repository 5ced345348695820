#pragma once
// Small text functions over UTF-8 bytes: a field between two markers, one
// item of a URL query or of a comma-separated line, labels without their
// mnemonic marks, random texts, and formatted printing into a fixed buffer or
// onto the end of a heap string.

#include <cstddef>

#include "library/foundation/string_long.h"

// Copies what follows the first `before` in text up to the first `after`
// behind it (or to the end of the text when there is none), at most size - 1
// bytes. False, with out empty, when `before` does not occur.
bool LStringFindTextField(const char* text, const char* before, const char* after, char* out, size_t size);

// Removes the item "name=..." (up to the next '&') from a URL query in place,
// with the '&' in front of it. The key is found anywhere, also as the end of
// a longer key: "b" in "ab=1" leaves "a".
void LRemoveHTTPItem(const char* name, char* query);

// Reads the comma-separated item that begins at position and moves position
// past it and its comma. A zero byte, CR or LF ends the item and stays put.
// Double quotes group (they are not copied, so "" gives nothing); spaces
// outside quotes are dropped at both ends. At most size - 1 bytes are kept,
// the rest of the item is passed over. True when the item is not empty.
bool GetCSVListItem(const char* text, size_t& position, char* out, size_t size);

// The label without its single '&' marks, "&&" giving one '&'. A size below
// 2 gives the empty text.
void LStringRemoveAmpersandAllLocalization(char* out, const char* label, size_t size);
// The label without its "(&X)" groups, from "(&" to the next ')'; other '&'
// stay. A group without its ')' stays as it is.
void LStringRemoveJPStyleAmpersand(char* out, const char* label, size_t size);

// n random characters and a terminator (out holds n + 1 bytes), drawn evenly
// from the kernel's random source: 'a'..'z'; digits and 'a'..'z'; digits,
// 'a'..'z' and 'A'..'Z'.
void LStringGenerateRandomPassword(char* out, size_t n);
void LStringGenerateRandomPasswordAlphaNumCI(char* out, size_t n);
void LStringGenerateRandomPasswordAlphaNumCS(char* out, size_t n);

// The library's printf into a buffer of size bytes, cut to size - 1 and
// always terminated (nothing is written for a size of 0); answers the
// characters kept.
size_t tplsnprintf(char* buffer, size_t size, const char* format, ...);
// Appends to the string; answers its new length.
size_t tsprintfappend(LStringLongTemplate<char>& string, const char* format, ...);
