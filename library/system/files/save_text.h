#pragma once
// Whole texts saved to files. A writer opens the file (created when missing)
// and waits up to 500 ms for an exclusive lock; when it cannot have the file
// nothing is written. The UTF-8 savers then mark the file as UTF-8 text in its
// extended attribute "user.com.apple.TextEncoding" (value "utf-8;134217984"),
// also when the file could not be written, wherever the file system takes
// user attributes. Each answers true when the whole text was written.

#include "library/foundation/string_long.h"

// Replaces the file's contents with the text's bytes (no terminator).
bool LSaveText(const char* path, const char* text);
bool LSaveText(const char* path, const LStringLongTemplate<char>& text);
bool LSaveTextAsUTF8(const char* path, const char* text);
bool LSaveTextAsUTF8(const char* path, const LStringLongTemplate<char>& text);

// Adds the text's bytes at the file's end.
bool LSaveAppendText(const char* path, const char* text);
bool LSaveAppendText(const char* path, const LStringLongTemplate<char>& text);
bool LSaveAppendTextAsUTF8(const char* path, const LStringLongTemplate<char>& text);

// Replaces the contents with the byte-order mark and the text in UTF-16, in
// the machine's order, without a terminating unit; sets no mark. 0 when the
// file was written and closed, else the error number.
int LSaveTextAsUnicodeBOM(const char* path, const LStringLongTemplate<char>& text);
