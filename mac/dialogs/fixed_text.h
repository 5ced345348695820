#pragma once
// Texts of the fixed 260-character fields: at most 259 bytes are kept, cut
// at a character boundary so that the toolkit never sees a broken UTF-8
// sequence.

constexpr int kFixedTextSize = 260;

// Copies text (null: empty) into out, which holds kFixedTextSize bytes.
void LCopyFixedText(char* out, const char* text);
