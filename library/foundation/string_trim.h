#pragma once
// In-place edits of a NUL-terminated text: trimming spaces (code 32 only),
// white space (codes 0 to 32) or formatting characters (codes 0 to 31) from
// either end, cutting at the first tab, and replacing a character. Leading
// trimmers move the rest left; trailing trimmers write one terminator.

#include <cstddef>

void LStringRemoveLeadingSpaces(char* text);
void LStringRemoveLeadingSpaces(unsigned short* text);
void LStringRemoveTrailingSpaces(char* text);
void LStringRemoveTrailingSpaces(unsigned short* text);
void LStringTrim(char* text);  // trailing, then leading

void LStringRemoveLeadingWhiteSpace(char* text);
void LStringRemoveTrailingWhiteSpace(char* text);
void LStringTrimWhiteSpace(char* text);  // trailing, then leading

void LStringRemoveLeadingFormatting(char* text);
void LStringRemoveTrailingFormatting(char* text);
void LStringTrimFormatting(char* text);  // leading, then trailing

void LStripFromFirstTabToEnd(char* text);

// Replaces every from (never 0) by to; answers text.
char* LStringReplaceChar(char* text, char from, char to);

// The text without its menu-mnemonic ampersands, for display; dst holds 260
// bytes.
void LPrepareForDisplay(char* dst, const char* src);
