#pragma once
// Conversions between UTF-8 (the native text) and the fixed set of code pages
// the library reads and writes, through the C library's iconv, by Windows
// code-page number, and for the ANSI code page.
//
// LCopyFrom<set> turns text of that code page into UTF-8, LCopyTo<set> turns
// UTF-8 into the code page. The buffer forms take the output's size in bytes
// (terminator included) and always terminate within it; a conversion stops at
// the first byte that is illegal in the source set or at the last whole
// character that fits, and reports neither. An unknown set leaves the output
// empty.
//
// The string forms grow the string first: into UTF-8 to six times the input's
// bytes + 1, into a code page to the input's bytes + 1, so a code-page text
// that is longer than its UTF-8 source (the escape sequences of ISO-2022-JP)
// is cut there.

#include <cstddef>

#include "library/foundation/string_long.h"

// Converts text (up to its terminator) from the iconv set `from` to the set
// `to` into out, at most size bytes with the terminator; answers the bytes
// written before it.
size_t LCopyIconvFixedLength(char* out, const char* text, size_t size, const char* to, const char* from);
// The output is taken to be as long as the input with its terminator: only for
// conversions whose output is never longer than the input.
size_t LCopyIconvFixedLength(char* out, const char* text, const char* to, const char* from);

// "ISO-8859-1". The form without a size holds the input's length + 1 bytes,
// which always suffices for UTF-8 into Latin-1; the other way round needs a
// size, since accented letters take two bytes in UTF-8.
void LCopyFromISO88591(char* out, const char* text, size_t size);
void LCopyToISO88591(char* out, const char* text, size_t size);
void LCopyToISO88591(char* out, const char* text);
// "WINDOWS-1251"
void LCopyFromWIN1251(char* out, const char* text, size_t size);
void LCopyToWIN1251(char* out, const char* text, size_t size);
// "WINDOWS-1252"; the ANSI code page is Windows-1252 too.
void LCopyFromWIN1252(char* out, const char* text, size_t size);
void LCopyToWIN1252(char* out, const char* text, size_t size);
void LCharsetsCopyFromACP(char* out, const char* text, size_t size);
void LCharsetsCopyToACP(char* out, const char* text, size_t size);
// "SHIFT-JIS"
void LCopyFromSHIFTJIS932(char* out, const char* text, size_t size);
void LCopyToSHIFTJIS932(char* out, const char* text, size_t size);
// "ISO-2022-JP"
void LCopyFromISO2022JP(char* out, const char* text, size_t size);
void LCopyToISO2022JP(char* out, const char* text, size_t size);
// "EUC-KR"
void LCopyFromEUCKR(char* out, const char* text, size_t size);
void LCopyToEUCKR(char* out, const char* text, size_t size);
// "ISO-8859-5"
void LCopyFromISO88595(char* out, const char* text, size_t size);
void LCopyToISO88595(char* out, const char* text, size_t size);
// "GB18030"
void LCopyFromGB18030(char* out, const char* text, size_t size);
void LCopyToGB18030(char* out, const char* text, size_t size);
// "KOI8-R"
void LCopyFromKOI8R(char* out, const char* text, size_t size);
void LCopyToKOI8R(char* out, const char* text, size_t size);
// "BIG5"
void LCopyFromBIG5(char* out, const char* text, size_t size);
void LCopyToBIG5(char* out, const char* text, size_t size);
// "GBK"
void LCopyFromGBK(char* out, const char* text, size_t size);
void LCopyToGBK(char* out, const char* text, size_t size);
// "WINDOWS-1256"
void LCopyFromWIN1256(char* out, const char* text, size_t size);
void LCopyToWIN1256(char* out, const char* text, size_t size);
// "ISO-8859-2"
void LCopyFromISO88592(char* out, const char* text, size_t size);
void LCopyToISO88592(char* out, const char* text, size_t size);
// "macintosh" (Mac OS Roman)
void LCopyFromMacRoman(char* out, const char* text, size_t size);
void LCopyToMacRoman(char* out, const char* text, size_t size);

// String forms; each answers the converted text's length.
size_t LCopyFromISO88591(LStringLongTemplate<char>& out, const char* text);
size_t LCopyToISO88591(LStringLongTemplate<char>& out, const char* text);
size_t LCopyFromWIN1252(LStringLongTemplate<char>& out, const char* text);
size_t LCopyToWIN1252(LStringLongTemplate<char>& out, const char* text);
size_t LCopyFromSHIFTJIS932(LStringLongTemplate<char>& out, const char* text);
size_t LCopyToSHIFTJIS932(LStringLongTemplate<char>& out, const char* text);
size_t LCopyFromISO2022JP(LStringLongTemplate<char>& out, const char* text);
size_t LCopyToISO2022JP(LStringLongTemplate<char>& out, const char* text);
size_t LCopyFromEUCKR(LStringLongTemplate<char>& out, const char* text);
size_t LCopyToEUCKR(LStringLongTemplate<char>& out, const char* text);
size_t LCopyFromISO88595(LStringLongTemplate<char>& out, const char* text);
size_t LCopyToISO88595(LStringLongTemplate<char>& out, const char* text);
size_t LCopyFromGB18030(LStringLongTemplate<char>& out, const char* text);
size_t LCopyToGB18030(LStringLongTemplate<char>& out, const char* text);
size_t LCopyFromKOI8R(LStringLongTemplate<char>& out, const char* text);
size_t LCopyToKOI8R(LStringLongTemplate<char>& out, const char* text);
size_t LCopyFromISO88592(LStringLongTemplate<char>& out, const char* text);
size_t LCopyToISO88592(LStringLongTemplate<char>& out, const char* text);
size_t LCopyFromWIN1256(LStringLongTemplate<char>& out, const char* text);
size_t LCopyToWIN1256(LStringLongTemplate<char>& out, const char* text);
size_t LCopyFromMacRoman(LStringLongTemplate<char>& out, const char* text);
size_t LCopyToMacRoman(LStringLongTemplate<char>& out, const char* text);
// Code page 437, the PC's original set with its box-drawing characters.
size_t LCopyFromIBM437(LStringLongTemplate<char>& out, const char* text);
size_t LCopyToIBM437(LStringLongTemplate<char>& out, const char* text);

// By Windows code-page number (1252, 932, 65001, ...). Decodes the whole text
// in that code page and copies its UTF-8 form into out with utf8strlcpy;
// answers utf8strlcpy's result, 0 when the text is not valid in that code
// page, -1 for a code page the library does not know. out is emptied first.
long LCopyFromSpecificCodePage(int codePage, char* out, const char* text, size_t size);
// Writes the UTF-8 text into out in that code page, at most size bytes with
// the terminator. False, with out empty, for an unknown code page, a
// character the code page lacks, or an output that does not fit.
bool LCopyToSpecificCodePage(int codePage, char* out, const char* text, size_t size);
// The string form: makes room for six times the source's length + 1 and
// converts as above; answers the converted length.
size_t LCopyFromSpecificCodePage(int codePage, LStringLongTemplate<char>& result,
                                 const LStringLongTemplate<char>& source);
// The iconv name of a Windows code page, or null when it is unknown.
const char* LCodePageToIconvName(int codePage);

// The ANSI text is read as Windows-1252 and written as ISO-8859-1, so the
// characters Windows-1252 puts at 0x80 to 0x9F (the euro sign, curly quotes)
// are read but cannot be written. A text that holds a character Latin-1
// lacks is written as the empty text.
size_t LCopyUnicodeFromAnsi(LStringLongTemplate<unsigned short>& out, const LStringLongTemplate<char>& text);
size_t LCopyAnsiFromUnicode(LStringLongTemplate<char>& out, const unsigned short* text);
size_t LCopyAnsiFromUnicode(LStringLongTemplate<char>& out, const LStringLongTemplate<unsigned short>& text);
void LCopyAnsiFromUTF8(char* out, const char* text, size_t size);
void LCopyUTF8FromAnsi(char* out, const char* text, size_t size);
