#pragma once
// Reads the part of an RTF document that a rich edit view shows: its text
// (\par, \line, \tab, \uN, \'hh in Windows-1252, the named punctuation) with
// bold, italic, underline, strike-through, font family and size, text and
// background colour, alignment, first-line indent and the space around
// paragraphs. Ignorable (\*) groups and the tables, pictures and document
// information are skipped, other control words ignored. Any bytes are read
// to an end; too deep groups are skipped whole.

#include <string_view>

#include "library/foundation/text/rich_text.h"

// False, with `out` untouched, when the bytes do not begin with "{\rtf".
bool LReadRTF(std::string_view bytes, LRichText& out);
